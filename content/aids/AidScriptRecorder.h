#pragma once
#include <cstdint>

#include "content/references/ReferenceRecorder.h"
#include "framework/base/Geometry.h"

class CFrisketWidget;
class tCStream;
struct StickerPlacement;

// What the drawing aids hand to the script recorder while it records: the
// stencils, rulers and guides, the reference pictures (through the base)
// and the tracing image. The script system sits above the aids, so it
// registers itself here; each caller asks ActiveAidScriptRecorder first and
// calls nothing without one.
class CAidScriptRecorder : public IReferenceRecorder {
 public:
  // The stencil just made; the stream its mask picture was read from, or
  // null for a generated shape. 0, 6 for a stencil of no shape, or the
  // block writer's failure.
  virtual int RecordFrisketLoaded(const CFrisketWidget& stencil, tCStream* image) = 0;
  // The stencil's values after the change. 0.
  virtual int RecordFrisketXForm(const CFrisketWidget& stencil) = 0;
  // The visibility the stencil now has. 0.
  virtual int RecordShowFrisket(uint32_t id, int visible) = 0;
  // The tracing image's rounded offset from the canvas centre and scale. 0.
  virtual int RecordTracingXForm(tCPoint offset, float scale) = 0;
  // The stream the tracing image was just loaded from: 0 or the block
  // writer's failure.
  virtual int RecordLoadTraceImage(tCStream* image) = 0;
  // A placement request the sticker manager carried out, as it came (a
  // chosen position keeps its request's x), with the id of the sheet it
  // found (16 bytes). 0.
  virtual int RecordStickerAdded(const StickerPlacement& request, const uint8_t* sheetId) {
    (void)request;
    (void)sheetId;
    return 0;
  }

 protected:
  ~CAidScriptRecorder() = default;
};

// Not owned; null for none.
void SetAidScriptRecorder(CAidScriptRecorder* recorder);
CAidScriptRecorder* GetAidScriptRecorder();
// The recorder while it records, else null.
CAidScriptRecorder* ActiveAidScriptRecorder();
