#pragma once
#include <cstdint>

#include "framework/base/Array.h"
#include "framework/base/Geometry.h"
#include "framework/imaging/PixelARGB.h"
#include "paint/layers/StickerParams.h"

class CImage;
class CImageBase;
class CImNav;
class CImNav16;
class CSticker;
class CStickerScratch;
class CStickerSheet;
class tCChunkWalker;
class tCStream;

// The records of the render's parallel passes, kept in the placed sticker
// so that they outlive the loop that posts them.
struct SStickerDrawJob {
  CImageBase* target = nullptr;
  CSticker* sticker = nullptr;
  int planeIndex = 0;
  tCPointF centre;
  float angle = 0.0f;
  tCPointF drawnSize;
  int firstRow = 0;
  int endRow = 0;
};
struct SStickerColourJob {
  CImNav* destination = nullptr;
  CImNav* colour = nullptr;
  int firstRow = 0;
  int endRow = 0;
  const SStickerParams* params = nullptr;
};
struct SStickerComposeJob {
  CSticker* sticker = nullptr;
  CImNav* destination = nullptr;
  CImageBase** planes = nullptr;
  const SStickerParams* params = nullptr;
  float depthFactor = 0.0f;
  CImNav* glow = nullptr;
  int firstRow = 0;
  int endRow = 0;
};
struct SStickerGlowJob {
  CImNav* glow = nullptr;
  int firstRow = 0;
  int endRow = 0;
};
struct SStickerShadowJob {
  CImNav* image = nullptr;
  CImNav16* shadow = nullptr;
  int firstRow = 0;
  int endRow = 0;
};

// A placed sticker: how it is drawn, the image its last render produced
// and where that image lies on the layer.
struct StickerInstance {
  // A render never makes an image larger than this a side.
  static constexpr int kMaxImageSide = 16384;

  StickerInstance();
  ~StickerInstance();
  StickerInstance(const StickerInstance&) = delete;
  // Takes the parameters, grid cell and job lists; never the image, which
  // the target gets by rendering.
  StickerInstance& operator=(const StickerInstance& source);

  tCPointF GetPosition() const { return {params.x, params.y}; }
  // The record as given, its turn brought into [0, 1); renders when asked.
  int SetParams(const SStickerParams& record, int render, int compress);
  int SetPosition(float x, float y, int render);
  int SetFlipVertical(int on, int render);
  int SetFlipHorizontal(int on, int render);
  // Kept within 0.001 to 1000.
  int SetScale(float scale, int render);
  // Kept in [0, 1): 1.25 gives 0.25, -0.25 gives 0.75.
  int SetRotation(float turns, int render);
  // 1 when the image is visible (alpha 17 or more) at the layer pixel.
  int HitTest(tCPoint point) const;

  // The sticker's record in a layer's sticker list: its field chunks, the
  // sheet named by its 16-byte id (of the sheet, given one now when it was
  // never saved, or the one the number kept after the sheet went). Nothing
  // at all for a sticker without any sheet id; the first error.
  int WriteRecord(tCStream* stream) const;
  // Reads the fields of one record, whose payload the walker is on, into
  // this blank sticker: the sheet id into sheetId (the sheet is found
  // later), the index, when one came, into params.stickerIndex (-1 when
  // none), every value within its range; a value that is no number keeps
  // its default. 16 for a field that overruns the record.
  int ReadRecord(tCChunkWalker& record);
  // One field; the walker is on its payload. A field too short for its
  // value, or of an unknown tag, is passed over.
  void ReadField(tCChunkWalker& field);

  // Renders through the installed sheet table: 0, also when there is
  // nothing to draw; 5 when an image cannot be had (or would be larger than
  // kMaxImageSide); 25 for a missing pyramid level.
  int Render(int compress);
  // The same from the sheet given (a sheet drawing its own previews).
  int RenderFrom(CStickerSheet* sheet, int compress);

  // The parts of a render, public for its jobs. DrawPlane writes every
  // pixel of its target's rows firstRow..endRow (exclusive): 0 where it
  // sees no source, and all of them 0 when it cannot draw.
  int DrawPlane(CImageBase* target, CSticker* sticker, int planeIndex, tCPointF centre,
                float angle, tCPointF drawnSize, int firstRow, int endRow) const;
  int ComposePlanes(CSticker* sticker, CImNav* destination, CImageBase** planes,
                    const SStickerParams* record, float depthFactor, CImNav* glow);
  static void ComposeColourRows(CImNav* destination, CImNav* colour, int firstRow, int endRow,
                                const SStickerParams* record);
  void ComposeLitRows(CSticker* sticker, CImNav* destination, CImageBase** planes,
                      const SStickerParams* record, float depthFactor, CImNav* glow,
                      int firstRow, int endRow) const;
  void CompositeShadowRows(CImNav* image, CImNav16* shadow, int firstRow, int endRow) const;
  int AddGlowRows(CImNav* glow, int firstRow, int endRow);
  int AddGlow(CImage* glowImage);

  CImage* image = nullptr;
  tCRect bounds;
  SStickerParams params;
  int gridRow = 0;
  int gridColumn = 0;
  // The id a record read named, until the sheet is looked up; zero else.
  uint8_t sheetId[16] = {};
  // A record whose index could not be had as it stood (negative).
  int indexMended = 0;
  tCArray<SStickerDrawJob> renderJobs;
  tCArray<SStickerColourJob> colourJobs;
  tCArray<SStickerComposeJob> composeJobs;
  tCArray<SStickerGlowJob> glowJobs;
  tCArray<SStickerShadowJob> shadowJobs;

 private:
  // Draws the existing planes of a group into the scratch's plane images.
  int DrawGroup(int group, CSticker* sticker, CImageBase* (&planes)[4], CStickerScratch& scratch,
                tCPoint size, tCPointF centre, float angle, tCPointF drawnSize);
  int SetAndRender(int render, int compress);
};

// A turn in [0, 1), non-finite ones as they are.
float NormalisedTurn(float turns);
