/*
 * Keeps the properties, group state and size of a stack entry and lends row blending its scratch
 * storage. Each band index has its own element of m_scratchRows, with a pixel row, a saved row
 * pointer and a saved multiplier, so bands working side by side do not share rows. The accessors
 * grow that array on demand, which concurrent callers must not trigger: the rows up to the highest
 * band have to exist before the bands start.
 */
#include "paint/LayerBase.h"

#include <algorithm>
#include <climits>

#include "framework/base/Result.h"

namespace {

// The number of rows that reach a band, clamped so that it cannot overflow.
int RowsThrough(int band) { return std::clamp(band, 0, INT_MAX - 1) + 1; }

}  // namespace

CLayerBase::CLayerBase() = default;

CLayerBase::~CLayerBase() = default;

int CLayerBase::GetKind() const { return m_kind; }
void CLayerBase::SetKind(int kind) { m_kind = kind; }

int CLayerBase::HasPaint() const {
  return m_kind == kKindPaint || m_kind == kKindText || m_kind == kKindSticker;
}

void CLayerBase::GetGroupState(SLayerGroupState& state) const {
  state.kind = m_kind;
  state.depth = m_groupDepth;
  state.headerIndex = m_groupHeaderIndex;
  state.effectiveOpacity = m_effectiveOpacity;
  state.listed = m_listed;
  state.effectivelyVisible = m_effectivelyVisible;
}

// state.kind is ignored here: GetGroupState reports the kind, but writing a state back does not
// turn an entry into another kind.
void CLayerBase::SetGroupState(const SLayerGroupState& state) {
  m_groupDepth = state.depth;
  m_groupHeaderIndex = state.headerIndex;
  m_effectiveOpacity = state.effectiveOpacity;
  m_listed = state.listed;
  m_effectivelyVisible = state.effectivelyVisible;
}

int CLayerBase::GetGroupHeaderIndex() const { return m_groupHeaderIndex; }
int CLayerBase::IsEffectivelyVisible() const { return m_effectivelyVisible; }
float CLayerBase::GetEffectiveOpacity() const { return m_effectiveOpacity; }
int CLayerBase::IsFresh() const { return m_fresh; }
void CLayerBase::SetFresh(int fresh) { m_fresh = fresh; }
int CLayerBase::IsEmpty() { return 1; }
void CLayerBase::SetOpacity(float opacity) { m_opacity = opacity; }
float CLayerBase::GetOpacity() const { return m_opacity; }
void CLayerBase::SetVisible(int visible) { m_visible = visible; }
int CLayerBase::IsVisible() const { return m_visible; }
void CLayerBase::SetBlendMode(int mode) { m_blendMode = mode; }
int CLayerBase::GetBlendMode() const { return m_blendMode; }
void CLayerBase::SetName(const tCString& name) { m_name.Assign(name); }
tCString CLayerBase::GetName() const { return m_name; }
void CLayerBase::SetBumpBlendMode(int mode) { m_bumpBlendMode = mode; }
int CLayerBase::GetBumpBlendMode() const { return m_bumpBlendMode; }
void CLayerBase::SetTransparencyLock(int lock) { m_transparencyLock = lock; }
int CLayerBase::GetTransparencyLock() const { return m_transparencyLock; }
void CLayerBase::SetSecondFlag(int flag) { m_secondFlag = flag; }
int CLayerBase::GetSecondFlag() const { return m_secondFlag; }
tCPointF CLayerBase::GetContentOffset() const { return m_contentOffset; }
int CLayerBase::GetWidth() const { return m_width; }
int CLayerBase::GetHeight() const { return m_height; }
// Goes through the virtual getters rather than m_width and m_height, since a derived layer may
// keep its size elsewhere, as CLayer does in its cells.
tCPoint CLayerBase::GetSize() const { return {GetWidth(), GetHeight()}; }

int CLayerBase::Resize(int width, int height) {
  m_width = width;
  m_height = height;
  return 0;
}

int CLayerBase::ResizePreview(int, int) { return 0; }

int CLayerBase::CopyFrom(const CLayerBase& other) {
  if (other.GetKind() != GetKind()) return kResultBadParameter;
  // Comes first so that a failed resize leaves the properties untouched. The name and the group
  // state are not copied.
  if (const int result = Resize(other.GetWidth(), other.GetHeight())) return result;
  m_opacity = other.m_opacity;
  m_visible = other.m_visible;
  m_blendMode = other.m_blendMode;
  m_bumpBlendMode = other.m_bumpBlendMode;
  m_transparencyLock = other.m_transparencyLock;
  m_secondFlag = other.m_secondFlag;
  return 0;
}

int CLayerBase::HitTest(tCPointF) { return kNothingHit; }

void CLayerBase::SetSavedMultiplier(float multiplier) { m_savedMultiplier = multiplier; }
float CLayerBase::GetSavedMultiplier() const { return m_savedMultiplier; }

void CLayerBase::SetSavedRow(PixelARGB* row, int band) {
  // A band index needs one row more than its value: band 3 asks for 4 rows, 0 to 3.
  EnsureScratchRows(RowsThrough(band));
  // Keeps the pointer, not the pixels: the caller's row must stay valid for as long as
  // GetSavedRow's callers use it.
  if (m_scratchRows.GetCount() > 0) m_scratchRows[band].savedRow = row;
}

PixelARGB* CLayerBase::GetSavedRow(int band) {
  EnsureScratchRows(RowsThrough(band));
  return m_scratchRows.GetCount() > 0 ? m_scratchRows[band].savedRow : nullptr;
}

PixelARGB* CLayerBase::GetScratchRow(int band) {
  EnsureScratchRows(RowsThrough(band));
  if (m_scratchRows.GetCount() == 0) return nullptr;
  CMemBlockT<PixelARGB>& pixels = m_scratchRows[band].pixels;
  // Growing the row may have failed, and that result is not looked at above, so a row that is too
  // short is answered with null.
  return pixels.GetSize() >= GetWidth() ? pixels.GetBuffer() : nullptr;
}

PixelARGB* CLayerBase::GetScratchRow(int band, int length) {
  PixelARGB* row = GetScratchRow(band);
  if (!row || length <= GetWidth()) return row;
  CMemBlockT<PixelARGB>& pixels = m_scratchRows[band].pixels;
  // With a width of 100 and a length of 130, the block already has 100 pixels and grows to 130. It
  // is not shrunk afterwards, so a later call for 130 finds it ready.
  if (pixels.GetSize() < length && !pixels.Resize(length, 1)) return nullptr;
  // Fetched again because Resize may have moved the pixels, which would leave row pointing at the
  // old ones.
  return pixels.GetBuffer();
}

void CLayerBase::SetSavedMultiplier(float multiplier, int band) {
  EnsureScratchRows(RowsThrough(band));
  if (m_scratchRows.GetCount() > 0) m_scratchRows[band].savedMultiplier = multiplier;
}

float CLayerBase::GetSavedMultiplier(int band) {
  EnsureScratchRows(RowsThrough(band));
  // 1.0 is the multiplier that changes nothing.
  return m_scratchRows.GetCount() > 0 ? m_scratchRows[band].savedMultiplier : 1.0f;
}

int CLayerBase::BeginContentTransform() { return 0; }

// Only grows what is too small, so once every band's row is in place the
// band jobs' calls change nothing.
int CLayerBase::EnsureScratchRows(int bandCount) {
  // Returns at once, since the loop below would index elements that do not exist.
  if (bandCount > m_scratchRows.GetCount() && m_scratchRows.SetSize(bandCount) != kResultSuccess) {
    return kResultOutOfMemory;
  }
  const int width = GetWidth();
  int result = 0;
  for (int band = 0; band < bandCount; ++band) {
    CMemBlockT<PixelARGB>& pixels = m_scratchRows[band].pixels;
    // A failed row does not stop the loop, so the other bands still get theirs and the failure is
    // reported at the end. When the layer has become wider, earlier rows are too small and grow
    // here.
    if (pixels.GetSize() < width && !pixels.Resize(width, 1)) result = kResultOutOfMemory;
  }
  return result;
}
