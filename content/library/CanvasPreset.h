#pragma once
#include <cstdint>
#include <memory>

#include "framework/base/CmdTarget.h"
#include "framework/imaging/ImageImport.h"
#include "paint/CanvasInfo.h"

class CImage8;
class tCFRef;
class tCStream;
class tCString;

// A saved paper: colour, opacity, the surface reals and the preset's own
// copy of a paper grain image, read and written as a ".cpr" file (an
// immutable signature line, then tagged chunks 0 to 10, the grain as PNG in
// 10). Whenever the preset hands its settings out, their grain pointer is
// the preset's own image or null: never an image someone else owns.
class CTN3CanvasPreset : public tCCmdTarget {
 public:
  // Immutable, so that a language switch never makes presets unreadable.
  static constexpr int kSignatureString = 282;
  static constexpr int32_t kFormatVersion = 2;
  enum Tag : int32_t {
    kTagVersion = 0,
    kTagName = 1,
    kTagGrainName = 2,
    kTagColour = 3,
    kTagOpacity = 4,
    kTagScale = 5,
    kTagUnused = 6,
    kTagDepth = 7,
    kTagShine = 8,
    kTagReflect = 9,
    kTagGrainImage = 10,
  };
  // A grain outside these sides is refused from its header, before its
  // pixels are decoded.
  static constexpr ImageSideBounds kGrainSides{1, 4096};

  CTN3CanvasPreset();
  ~CTN3CanvasPreset() override;
  CTN3CanvasPreset(const CTN3CanvasPreset&) = delete;
  CTN3CanvasPreset& operator=(const CTN3CanvasPreset&) = delete;

  // The settings, their grain pointed at the own image; owned by the preset.
  CCanvasInfo* GetCanvasInfo();
  CImage8* GetGrainImage() const { return m_grain.get(); }
  int32_t GetFormatVersion() const { return m_version; }

  // Copies the seven values and duplicates the grain (a grain that cannot
  // be copied leaves none, still 0). 6 for null.
  int CopyFrom(CTN3CanvasPreset* other);
  int SetCanvasInfo(const CCanvasInfo* info);

  // Decodes the stream as the grain: 0, or 24 with no grain left.
  int LoadGrainImage(tCStream* stream);
  // 6 for null or a missing file, 24 when it cannot be opened or is no
  // image, else as LoadGrainImage.
  int LoadGrainImageFromFile(const tCFRef* file);

  // Writes the file through a temporary one renamed over it, so that a
  // failed write leaves an old preset whole. 6 for an unset reference.
  int SaveToFile(const tCFRef* file);
  // 6 null or missing, 16 when it cannot be opened, else ReadFromStream.
  int LoadFromFile(const tCFRef* file);
  // 6 null, 16 no preset stream; else 0 whatever the chunks gave: what was
  // read before a failure stays.
  int ReadFromStream(tCStream* stream);
  // The chunk pass alone; a preset without a grain image is a failure (24).
  int ReloadFromStream(tCStream* stream);
  // Rewinds, checks the signature and reads every chunk: 0 with a grain,
  // 24 without; 6 for another signature, 17 for a chunk length below 1,
  // past the end or beyond 32 bits; a failing read's code.
  int ReadChunks(tCStream* stream);
  int ReadChunk(tCStream* stream, int32_t tag, int64_t length);
  // A grain named by chunk 2: a base name only, found as an 8-bit image of
  // the resource file or in the paper grain library. A path, "..", or text
  // that is not valid UTF-16 names no grain. 0, or 24 when a found image
  // cannot be loaded.
  int ResolveGrainName(const tCString& name);

 private:
  void AdoptGrain(std::unique_ptr<CImage8> grain);
  int ResetSettings();

  int32_t m_version = -1;
  std::unique_ptr<CCanvasInfo> m_settings;
  std::unique_ptr<CImage8> m_grain;
};

// The preset file of the settings from the stream's start: 0; 6 for null;
// 24 when the signature text is unset; a failing write's code. A grain the
// PNG encoder refuses is left out.
int WriteCanvasPreset(tCStream* stream, const CCanvasInfo* info);
// 1 when the stream's first line is the signature exactly; the stream is
// rewound either way.
int IsCanvasPresetStream(tCStream* stream);
// 1 for a name that can only be a grain's base name.
int IsGrainBaseName(const tCString& name);
// One UTF-16 line up to its line feed, kept with a CR: 0, 17 past 256
// units, or the stream's code.
int ReadTextLine(tCStream* stream, tCString& line);
