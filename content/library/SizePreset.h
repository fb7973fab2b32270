#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/CmdTarget.h"
#include "framework/base/WideString.h"

class tCFRef;
class tCStream;

// A saved painting size, one small file each: a signature line (the text
// of an immutable string and the format version "2"), then a 4-byte chunk
// for each of width, height, resolution, size unit and the size pane's
// layout. The file's name is the preset's name. The size dialogs list the
// presets beside the program and in the user's folder, and save new ones
// in the user's folder only.
class CTN3SizePreset : public tCCmdTarget {
 public:
  static constexpr int kSignatureString = 267;
  static constexpr tChar kVersion[] = u"2";
  // Listing and saving: the folder beside the program is only ever read.
  static constexpr uint32_t kKindBuiltIn = 0xFF00410Au;
  static constexpr uint32_t kKindUser = 0xFF00410Bu;
  static constexpr int kTagUnits = static_cast<int>(0xFF003400u);
  static constexpr int kTagWidth = static_cast<int>(0xFF003401u);
  static constexpr int kTagHeight = static_cast<int>(0xFF003402u);
  static constexpr int kTagPaneMode = static_cast<int>(0xFF003404u);
  static constexpr int kTagResolution = static_cast<int>(0xFF003101u);
  // Shown with the failure when a preset cannot be saved.
  static constexpr int kNotSavedString = static_cast<int>(0xB2D05EF3u);

  // The size dialogs' limits; a file's values are brought into them.
  static constexpr float kMinSide = 1.0f;
  static constexpr float kMaxSide = 32000.0f;
  static constexpr float kMinResolution = 10.0f;
  static constexpr float kMaxResolution = 6000.0f;
  static constexpr int kMaxUnits = 5;
  // Width, height and resolution not given; units -1 likewise.
  static constexpr float kUnset = -1.0f;

  CTN3SizePreset();
  ~CTN3SizePreset() override;

  // Width, height and resolution set and a unit given: 1, else 0.
  int IsComplete() const;

  // Reads the file (asking for one when the reference is unset); the name
  // becomes the file's name. 0, 6 for a wrong signature, 17 for a chunk
  // length below 1 or beyond the file, 16 for a cut file, or the open's
  // code. What was read before a failure stays set.
  int LoadFromFile(tCFRef* file);
  // The same from the stream's position; the name is left alone.
  int LoadFromStream(tCStream* stream);
  // Asks for a file in the user's folder and writes the preset there in
  // one step, so that a failed save leaves an old file whole. Failures are
  // reported: 0, except 24 when the signature text is unset (not shown).
  int SaveToFile();
  // The file's bytes.
  int WriteToStream(tCStream* stream) const;

  float width = kUnset;
  float height = kUnset;
  float resolution = kUnset;
  int32_t units = -1;
  tCString name;
  int32_t paneMode = 1;
};

// For a stream just opened: 1 when its first line, as it stands, begins
// with the signature (the stream is then rewound), else 0.
int IsSizePresetStream(tCStream* stream);

// The presets that read, those beside the program first, then the user's;
// each folder's files in their listing's order. 0, or 5 out of memory.
int ListSizePresets(std::vector<std::unique_ptr<CTN3SizePreset>>& presets);
