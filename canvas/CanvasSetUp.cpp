/*
 * Prepares the canvas for a painting of a given size and replaces everything allocated by that
 * size: composite, mask, two glow images and the row spans. SetUpForSize first ends what was being
 * transformed, then centres the view, resets the layers, replaces the stores and drops the
 * selection. A canvas that is no proxy then loads or clears its tracing image before the redraw.
 * The stores are replaced all or none: after a failure none of them is left, neither old nor new.
 */
#include <new>

#include "canvas/Canvas.h"
#include "document/project/ProjectInfo.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "framework/widgets/Backdrop.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerXFormState.h"

namespace {

// Null when either the object or its pixels could not be allocated, so callers have one thing to
// test.
template <class Image>
std::unique_ptr<Image> NewImage(int width, int height) {
  std::unique_ptr<Image> image(new (std::nothrow) Image(width, height, 0));
  if (image && !image->HasPixels()) image.reset();
  return image;
}

bool ClearedSpans(CMemBlockT<int>& block, int rows, int value) {
  if (!block.Resize(rows, 0)) return false;
  int* entries = block.GetBuffer();
  for (int y = 0; y < rows; ++y) entries[y] = value;
  return true;
}

}  // namespace

// A first of INT_MAX with a last of -1 is an empty range, which the first min and max against a
// real row or column replace.
void CCanvas::DropSizedStores() {
  compositeImage.reset();
  maskImage.reset();
  glowImageA.reset();
  glowImageB.reset();
  rowSpanFirst.Resize(0, 0);
  rowSpanLast.Resize(0, 0);
  dirtyRowFirst = INT_MAX;
  dirtyRowLast = -1;
  dirtyColFirst = INT_MAX;
  dirtyColLast = -1;
}

// The old stores are freed before the new ones are made, so the two sizes are not held in memory
// together; the old content cannot be kept when an allocation fails.
int CCanvas::ReplaceSizedStores() {
  DropSizedStores();
  // Half the canvas with two cells to spare: a width of 1001 gives 500 + 2 = 502.
  const int glowWidth = width / 2 + 2;
  const int glowHeight = height / 2 + 2;
  compositeImage = NewImage<CImage>(width, height);
  maskImage = NewImage<CImage16>(width, height);
  glowImageA = NewImage<CImage>(glowWidth, glowHeight);
  glowImageB = NewImage<CImage>(glowWidth, glowHeight);
  if (!compositeImage || !maskImage || !glowImageA || !glowImageB) {
    DropSizedStores();
    return kResultCreateFailed;
  }
  if (!ClearedSpans(rowSpanFirst, height, INT_MAX) || !ClearedSpans(rowSpanLast, height, -1)) {
    DropSizedStores();
    return kResultOutOfMemory;
  }
  return kResultSuccess;
}

int CCanvas::SetUpForSize(const CProjectInfo& description) {
  const int w = description.width;
  const int h = description.height;
  // A preview's set-up leaves the painter's transform alone.
  if (CLayerBackbone* backbone = isProxy ? nullptr : GetLayerBackbone()) {
    // What was still being placed goes with the old painting: left live, the
    // next commit would land it on whichever layer of the new one has its
    // index.
    if (SLayerXFormState* live = backbone->GetLiveLayerXForm()) live->Reset();
    if (tCCmdTarget* target = backbone->GetTransformTarget()) backbone->EndTransform(target, 0);
  }
  // Invalidates the area of the old view while viewRect still holds it; the update after the new
  // rectangle does the same for the new area.
  UpdateShadow(0);
  viewRect = tCRect(0, 0, w, h);
  CBackdrop* backdrop = GetMainBackdrop();
  if (CWidget* shown = backdrop ? backdrop->FindChildById(kCanvasWidgetId) : nullptr) {
    const tCRect frame = shown->GetFrame();
    // Taken relative to the frame's own corner. With the middle at 400 and a width of 300 the view
    // runs from 250 to 550.
    const tCPoint middle = frame.Centre() - frame.TopLeft();
    viewRect.left = middle.x - (w >> 1);
    viewRect.right = viewRect.left + w;
    viewRect.top = middle.y - (h >> 1);
    viewRect.bottom = viewRect.top + h;
  }
  // The profiles are as long as the shadow rectangle, which has just changed with the view, so the
  // next update must rebuild them.
  shadowProfileDirty = 1;
  UpdateShadow(0);
  zoom = 1.0f;
  rotation = 0.0f;
  if (w < 1 && h < 1) return kResultBadParameter;
  width = w;
  height = h;
  if (const int result = layers.ResetForNewPainting({w, h, description.canvasInfo})) {
    // Stores of the old size must not outlive it.
    DropSizedStores();
    return result;
  }

  const int stores = ReplaceSizedStores();
  // The old mask went with the old stores, and its selection with it.
  const int hadSelection = selectionMode;
  stencilMaskActive = 0;
  selectionMode = 0;
  if (hadSelection) SendToBackbone(kMessageSelectionModeChanged, this, 0);
  // Returned only now, because the old mask is gone whether or not the new stores could be made,
  // and the selection state has to follow it.
  if (stores) return stores;

  if (!isProxy) {
    if (tracing) tracing->SetScaleMode(CCanvasTracing::kScaleInsideFit);
    if (description.tracingPath.IsEmpty()) {
      const int cleared = SendToBackbone(CCanvasTracing::kMessageClear, this, 0);
      if (Failed(cleared)) return cleared;
    } else {
      const tCFRef reference(description.tracingPath);
      tCFile file;
      // A tracing image that is missing or unreadable is passed over.
      if (file.OpenExisting(&reference, kFileRead) == kResultSuccess) {
        // The message carries the address of a local file, good only until this block ends.
        const int loaded = SendToBackbone(CCanvasTracing::kMessageLoad, this, PayloadOf(&file));
        if (Failed(loaded)) return loaded;
        const int shown = SendToBackbone(CCanvasTracing::kMessageShow, this, 1);
        if (Failed(shown)) return shown;
      }
    }
  }
  return OnMessage(kMessageRedraw, this, 0, 1);
}
