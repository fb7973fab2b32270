/*
 * Ties a layer's paint cells, grain copy and preview together so that a change to the paint or
 * paper reaches the preview. Copying and moving both resize the target first, which drops its
 * tiles, then hand over properties, paint and grain, and render its preview last. The grain key
 * travels beside the grain image and has to be set after SetGrainImage, which zeroes it whenever
 * the image changes. Canvas settings arrive by message and go through ExchangeCanvasInfo.
 */
#include "paint/Layer.h"

#include <new>

#include "framework/base/Result.h"
#include "framework/imaging/ImageCopy.h"
#include "framework/imaging/Region.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerSizeHint.h"
#include "paint/LayerXFormState.h"

CLayer::CLayer() { m_kind = kKindPaint; }

CLayer::~CLayer() {
  CLayerBackbone* backbone = GetLayerBackbone();
  if (backbone && backbone->GetTransformTarget() == this) {
    // Ending announces the transform as applied; with the layer going there
    // is nothing to apply it to, and the stack must not apply it to
    // whichever layer takes this one's place.
    if (SLayerXFormState* live = backbone->GetLiveLayerXForm()) live->Reset();
    backbone->SetTransformShown(0, 1);
    backbone->EndTransform(this, 1);
  }
  delete m_grainImage;
}

int CLayer::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  if (code == kMessageCanvasInfo) return ExchangeCanvasInfo(PointerOf<CCanvasInfo>(payload), set);
  return CLayerBase::OnMessage(code, sender, payload, set);
}

int CLayer::IsEmpty() { return m_paintCells.IsEmpty(); }

int CLayer::GetWidth() const {
  const tCRect bounds = m_paintCells.GetBounds();
  return bounds.right - bounds.left;
}

int CLayer::GetHeight() const {
  const tCRect bounds = m_paintCells.GetBounds();
  return bounds.bottom - bounds.top;
}

tCPoint CLayer::GetSize() const { return m_paintCells.GetBounds().Size(); }

int CLayer::Resize(int width, int height) {
  if (const int result = m_paintCells.SetSize(width, height)) return result;
  const tCPoint previewSize = GetLayerSizeHint();
  if (previewSize.x > 0 && previewSize.y > 0) return ResizePreview(previewSize.x, previewSize.y);
  return 0;
}

int CLayer::CopyFrom(const CLayerBase& other) {
  const auto* layer = dynamic_cast<const CLayer*>(&other);
  // Equal kinds are not enough, since the cells are reached through CLayer; an entry of another
  // class is refused before anything changes.
  if (!HasPaint() || other.GetKind() != GetKind() || !layer) return kResultBadParameter;
  return CopyPaintOf(*layer);
}

int CLayer::CopyTo(CLayer& target) {
  // Goes straight to CopyPaintOf, past the kind check of CopyFrom, so the two kinds may differ.
  // The name is set here because CopyPaintOf leaves it alone.
  if (const int result = target.CopyPaintOf(*this)) return result;
  target.SetName(m_name);
  return 0;
}

int CLayer::CopyPaintOf(const CLayer& layer) {
  // Drops this layer's tiles, so if the cell copy below fails, the layer has the new size and
  // properties but not its old paint.
  if (const int result = Resize(layer.GetWidth(), layer.GetHeight())) return result;
  m_grainDepth = layer.m_grainDepth;
  m_grainScale = layer.m_grainScale;
  m_opacity = layer.m_opacity;
  m_visible = layer.m_visible;
  m_blendMode = layer.m_blendMode;
  m_bumpBlendMode = layer.m_bumpBlendMode;
  m_transparencyLock = layer.m_transparencyLock;
  m_secondFlag = layer.m_secondFlag;
  SetGrainImage(layer.m_grainImage);
  // The same pixels: a record may name them by the same key.
  m_grainKey = m_grainImage ? layer.m_grainKey : 0;
  if (const int result = m_paintCells.CopyFrom(&layer.m_paintCells)) return result;
  m_dirtyRect = m_paintCells.GetBounds();
  RefreshWholePreview();
  return 0;
}

uint32_t CLayer::GetRecordTag() const { return kPaintRecordTag; }
void CLayer::SetGrainDepth(float depth) { m_grainDepth = depth; }
float CLayer::GetGrainDepth() const { return m_grainDepth; }
void CLayer::SetGrainScale(float scale) { m_grainScale = scale; }
float CLayer::GetGrainScale() const { return m_grainScale; }

void CLayer::SetGrainImage(const CImage8* image) {
  // ExchangeCanvasInfo hands out this very pointer on a query. When it comes back in a set,
  // deleting first would free the image about to be copied.
  if (image == m_grainImage) return;
  delete m_grainImage;
  m_grainImage = nullptr;
  // The key named the old image; left in place, it could make an undo record name the old grain
  // for the new one.
  m_grainKey = 0;
  // A copy of an image without pixels would be a blank grain, not none.
  if (!image || !image->HasPixels() || image->GetWidth() <= 0 || image->GetHeight() <= 0) return;
  auto* copy = new (std::nothrow) CImage8(image->GetWidth(), image->GetHeight());
  // Copying only reads the source; the lock it takes records nothing new.
  if (!copy || !copy->HasPixels() || CopyImage(copy, const_cast<CImage8*>(image)) != 0) {
    delete copy;
    return;
  }
  m_grainImage = copy;
}

CImage8* CLayer::GetGrainImage() const { return m_grainImage; }
const CPaintCellMap* CLayer::GetPaintCellMap() const { return &m_paintCells; }
CPaintCellMap* CLayer::GetPaintCellMap() { return &m_paintCells; }
CImage* CLayer::GetPreviewImage() { return &m_preview; }

int CLayer::AddPaintedRegion(CRegion& region) { return m_paintCells.AddTilesToRegion(&region); }

int CLayer::ResetPaint() {
  m_paintCells.ClearTiles();
  return RefreshWholePreview();
}

int CLayer::MoveContentTo(CLayer& target) {
  if (const int result = target.Resize(GetWidth(), GetHeight())) return result;
  target.SetOpacity(m_opacity);
  target.SetVisible(m_visible);
  target.SetBlendMode(m_blendMode);
  target.SetBumpBlendMode(m_bumpBlendMode);
  target.SetName(m_name);
  target.SetGrainDepth(m_grainDepth);
  target.SetGrainScale(m_grainScale);
  // The tiles go before the grain, so when they cannot be moved this layer still has its grain and
  // key.
  if (const int result = m_paintCells.MoveTilesTo(target.GetPaintCellMap())) return result;
  target.SetGrainImage(m_grainImage);
  // The copy has the same pixels, so the key still fits; it is 0 when the copy failed and target
  // has no grain.
  target.m_grainKey = target.m_grainImage ? m_grainKey : 0;
  delete m_grainImage;
  m_grainImage = nullptr;
  m_grainKey = 0;
  target.RefreshPreview(static_cast<float>(GetWidth()), static_cast<float>(GetHeight()));
  return 0;
}

int CLayer::SetCanvasInfo(const CCanvasInfo& info) {
  m_grainScale = info.grainScale;
  m_grainDepth = info.grainDepth;
  // A grain copy that fails is not reported: the layer is then without grain and the answer is
  // still 0.
  SetGrainImage(info.grainImage);
  return 0;
}

int CLayer::ExchangeCanvasInfo(CCanvasInfo* info, int set) {
  if (!info) return 0;
  if (!set) {
    info->grainScale = m_grainScale;
    info->grainDepth = m_grainDepth;
    // Not a copy: the receiver must not delete it, and it lasts only until the layer's grain is
    // next replaced.
    info->grainImage = m_grainImage;
    info->colour = 0;
    info->opacity = 0;
    info->shine = 0.0f;
    info->reflect = 0.0f;
    return 0;
  }
  if (const int result = SetCanvasInfo(*info)) return result;
  RefreshWholePreview();
  return SendToBackbone(kMessageRedraw, this, 0);
}
