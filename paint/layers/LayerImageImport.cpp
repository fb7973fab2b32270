// Images into layers: a new layer made from an image, and the current
// paint layer's cells replaced by an image placed by a fit mode.

#include <algorithm>
#include <cmath>
#include <new>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/Layer.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerXFormState.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/layers/LayerKinds.h"
#include "paint/layers/LayerManager.h"

using namespace layer_kinds;

namespace {

// PlaceImage reads these when image and layer differ in size: stretch ignores the proportions,
// whole and fill keep them, centre copies without scaling, and tile hands the full image and layer
// to TileImage. Any other value leaves the layer as the first fill left it and still returns
// success.
constexpr int kFitStretch = 0;
constexpr int kFitWhole = 1;
constexpr int kFitFill = 2;
constexpr int kFitCentre = 3;
constexpr int kFitTile = 4;
// The paint height that imported paint is raised to.
constexpr int kImportedDepth = 60;

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3.
int Round(float value) { return static_cast<int>(std::lround(value)); }

// A rectangle of the size centred on the centre of another.
tCRect CentredOn(const tCRect& frame, int width, int height) {
  const tCPoint centre = frame.Centre();
  // The right and bottom edges are exclusive. An odd size puts its extra cell after the centre:
  // width 5 round centre 10 spans 8 to 13.
  const int left = centre.x - (width >> 1);
  const int top = centre.y - (height >> 1);
  return tCRect(left, top, left + width, top + height);
}

tCRect Clipped(const tCRect& rect, int width, int height) {
  // A rectangle wholly outside would come out inverted; the callers pass ones centred on the
  // layer, which overlap it.
  return tCRect(std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, width),
                std::min(rect.bottom, height));
}

// Scales the image's source rectangle (all of it when none) onto the
// cells' target rectangle: 0, or 5 when the source cannot be locked.
int CopyScaled(CPaintCellMap* map, const tCRect& target, CImageBase* image, const tCRect* source) {
  CImNav pixels(image, source);
  if (!pixels.IsValid()) return kResultOutOfMemory;
  CPaintCellNav cells(map, &target);
  // A very thin image can round to an empty band, which counts as success with nothing drawn. A
  // 1000x1 image fitted whole into 100x100 gets top Round(49.95) = 50 and bottom Round(50.05) =
  // 50.
  if (cells.GetWidth() <= 0 || cells.GetHeight() <= 0) return kResultSuccess;
  const int result = cells.ResampleImage(pixels);
  cells.ReleaseTiles();
  return result;
}

}  // namespace

int CLayerManager::PlaceImage(CLayer* layer, CImageBase* image, int fitMode) {
  CPaintCellMap* map = layer->GetPaintCellMap();
  const int W = layer->GetWidth();
  const int H = layer->GetHeight();
  const int w = image->GetWidth();
  const int h = image->GetHeight();
  const tCRect whole(0, 0, W, H);
  // With equal sizes the fit mode is not consulted and the fill below is skipped, as a direct copy
  // already reaches the whole layer.
  if (w == W && h == H) {
    CImNav pixels(image);
    CPaintCellNav cells(map);
    const int result = cells.CopyImage(pixels);
    cells.ReleaseTiles();
    return result;
  }
  {
    // The whole and centre modes can leave cells uncovered, so the old paint is replaced across
    // the layer first. The block ends this navigator before the placement opens its own on the
    // same map.
    CPaintCellNav cells(map);
    cells.FillCells(nullptr);
    cells.ReleaseTiles();
  }
  const float sx = static_cast<float>(W) / static_cast<float>(w);
  const float sy = static_cast<float>(H) / static_cast<float>(h);
  // The image's width fitted to the layer's height, and its height to the
  // layer's width: a band across the layer.
  const tCRect upright(Round((W - sy * w) / 2), 0, Round((sy * w + W) / 2), H);
  // For a 400x300 layer and a 200x100 image, sx is 2 and sy is 3: upright runs from x = -100 to
  // 500, across from y = 50 to 250.
  const tCRect across(0, Round((H - sx * h) / 2), W, Round((sx * h + H) / 2));
  switch (fitMode) {
    case kFitStretch:
      return CopyScaled(map, whole, image, nullptr);
    case kFitWhole:
      // The smaller scale wins, so no side leaves the layer; the 200x100 image above takes across.
      return CopyScaled(map, sy < sx ? upright : across, image, nullptr);
    case kFitFill: {
      // The larger scale wins and the image is cropped to match the clipped target, so the
      // proportions hold. In the same example the source is x = 33 to 167 at full height, and the
      // target is the whole 400x300 layer.
      const tCRect source =
          sy < sx ? tCRect(0, Round((h - H / sx) / 2), w, Round((H / sx + h) / 2))
                  : tCRect(Round((w - W / sy) / 2), 0, Round((W / sy + w) / 2), h);
      return CopyScaled(map, Clipped(sy < sx ? across : upright, W, H), image, &source);
    }
    case kFitCentre: {
      // Target and source are cut to the same size, which keeps the copy one to one. A 500x100
      // image on a 400x300 layer lands on x = 0 to 400 and is read from x = 50 to 450.
      const tCRect target = Clipped(CentredOn(whole, w, h), W, H);
      const tCPoint size = target.Size();
      const tCRect source = CentredOn(tCRect(0, 0, w, h), size.x, size.y);
      CImNav pixels(image, &source);
      if (!pixels.IsValid()) return kResultOutOfMemory;
      CPaintCellNav cells(map, &target);
      const int result = cells.CopyImage(pixels);
      cells.ReleaseTiles();
      return result;
    }
    case kFitTile: {
      CImNav pixels(image);
      CPaintCellNav cells(map);
      const int result = cells.TileImage(pixels, 4);
      cells.ReleaseTiles();
      return result;
    }
    default:
      return kResultSuccess;
  }
}

// Works on the current layer only, and refuses one that is not a paint layer. An empty stack, a
// null image or an unsized cell map counts as success with no paint changed.
int CLayerManager::ImportImage(CImageBase* image, int fitMode, int giveDepth) {
  const int count = layers.GetCount();
  if (count == 0 || currentIndex >= count) return kResultSuccess;
  CLayerBase* current = GetLayer(ClampCurrentIndex());
  auto* layer = dynamic_cast<CLayer*>(current);
  if (!layer || current->GetKind() != CLayerBase::kKindPaint) return kResultBadParameter;
  layer->SetFresh(0);
  CPaintCellMap* map = layer->GetPaintCellMap();
  if (!image || !map->IsSized()) return kResultSuccess;
  {
    // A trial lock: an image that cannot be read is refused here, before PlaceImage overwrites the
    // old paint. The block releases it before PlaceImage takes its own.
    CImNav lock(image);
    if (!lock.IsValid()) return kResultOutOfMemory;
  }
  SendToBackdrop(kMessageStackChanging, nullptr, 0);
  if (const int result = PlaceImage(layer, image, fitMode)) return result;
  if (giveDepth) {
    if (const int result = layer->GiveImportedPaintDepth(kImportedDepth)) return result;
  }
  map->FreeEmptyTiles();
  layer->SetVisible(1);
  layer->AddDirtyRect(tCRect(0, 0, layer->GetWidth(), layer->GetHeight()));
  // SetVisible changes an input of the derived group states, so they are computed again.
  RefreshLayerStates();
  return kResultSuccess;
}

// Puts the image in a new layer of its own size directly above the current one, then lets
// ImportImage fill it. The image is consumed on failure as well as on success.
int CLayerManager::AddImageLayer(CImageBase* image) {
  // The image is the stack's to delete unless a resource pool owns it.
  struct SImageOwner {
    CImageBase* image;
    ~SImageOwner() {
      if (image && !image->IsPooled()) delete image;
    }
  } owner{image};
  if (!image || !image->HasPixels()) return kResultBadParameter;
  // A picture or paste still being placed is placed before this one takes
  // the placement over.
  if (const int placed = CommitPendingTransform()) return placed;
  SendToBackdrop(kMessageStackChanging, nullptr, 0);
  const int count = layers.GetCount();
  // An empty stack gives -1, so the layer goes in at 0 and there is no neighbour to take grain
  // from. With 3 layers and a current index of 7, below is 2 and the new layer lands at 3.
  const int below = count == 0 ? -1 : ClampUnsigned(currentIndex, count);
  auto* layer = new (std::nothrow) CLayer();
  if (!layer) return kResultOutOfMemory;
  if (const int result = layer->Resize(image->GetWidth(), image->GetHeight())) {
    delete layer;
    return result;
  }
  if (const auto* paint = dynamic_cast<const CLayer*>(GetLayer(below));
      paint && paint->GetKind() == CLayerBase::kKindPaint) {
    layer->SetGrainImage(paint->GetGrainImage());
    layer->SetGrainDepth(paint->GetGrainDepth());
    layer->SetGrainScale(paint->GetGrainScale());
  }
  // Until the insertion succeeds nothing else holds the layer, so each failure up to here deletes
  // it.
  if (layers.InsertAt(below + 1, layer) != kResultSuccess) {
    delete layer;
    return kResultOutOfMemory;
  }
  layer->RefreshPreview(static_cast<float>(layer->GetWidth()),
                        static_cast<float>(layer->GetHeight()));
  // ImportImage has no layer argument and paints into the current one, so the new layer must be
  // current first.
  currentIndex = below + 1;
  CLayerBackbone* backbone = GetLayerBackbone();
  if (SLayerXFormState* live = backbone ? backbone->GetLiveLayerXForm() : nullptr) live->Reset();
  if (const int result = ImportImage(image, kFitCentre, 0)) return result;
  // A negative left edge marks empty bounds. The layer is then taken out again, and the caller
  // gets kResultHandled instead of success.
  if (layer->GetContentBounds(nullptr).left < 0) {
    delete layer;
    layers.RemoveAt(below + 1, 1);
    return kResultHandled;
  }
  return kResultSuccess;
}
