// Moving a widget by copying its pixels in the window: only what could not
// be copied is repainted.
#include <algorithm>

#include "framework/base/Result.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/imaging/Region.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/Widget.h"

namespace {

bool Overlap(const tCRect& a, const tCRect& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) &&
         std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

int AddMoved(CRegion& region, tCRect rect, tCPoint offset) {
  if (RectIsEmptyOrInverted(rect)) return kResultSuccess;
  return region.AddRect(rect + offset) ? kResultOutOfMemory : kResultSuccess;
}

}  // namespace

int CWidget::BlitMove(const tCRect& oldFrame, const tCRect& newFrame) {
  if (!m_parent) return kResultSuccess;
  return BlitRegion(CRegion(oldFrame), newFrame.TopLeft() - oldFrame.TopLeft());
}

int CWidget::BlitRegion(const CRegion& region, tCPoint offset) {
  const tCRect bounds = ParentBounds();
  // The source parts that are visible both where they were and where they go.
  CRegion copied(region);
  copied.IntersectRect(bounds);
  copied.Offset(offset);
  copied.IntersectRect(bounds);
  CRegion front;
  if (const int result = CollectFrontAreas(front, {0, 0})) return result;
  if (const int result = copied.SubtractRegion(front)) return result;
  copied.Offset(-offset);
  if (const int result = copied.SubtractRegion(front)) return result;
  if (const int result = BlitRects(copied, offset)) return result;
  // Everything else of the old and the new place is repainted.
  CRegion repaint(region);
  CRegion moved(region);
  moved.Offset(offset);
  if (const int result = repaint.AddRegion(moved)) return result;
  copied.Offset(offset);
  if (const int result = repaint.SubtractRegion(copied)) return result;
  const tCArray<tCRect>& rects = repaint.GetRectList();
  for (int i = 0; i < rects.GetCount(); ++i) InvalidateInParent(rects[i], 0);
  return kResultSuccess;
}

int CWidget::CollectFrontAreas(CRegion& region, tCPoint offset) {
  if (!m_parent) return kResultSuccess;
  const int index = m_parent->CWidget::IndexOfChild(this);
  for (int i = 0; i < index; ++i) {
    const CWidget* sibling = m_parent->m_children[i];
    if (sibling->IsPlain()) {
      // A plain widget shows nothing of its own: only its children cover.
      for (int j = 0; j < sibling->CWidget::GetChildCount(); ++j) {
        const CWidget* child = sibling->m_children[j];
        if (!child->IsVisible()) continue;
        if (const int result = AddMoved(region, child->GetDrawnArea(), sibling->GetTopLeft() + offset))
          return result;
      }
    } else if (sibling->IsVisible()) {
      if (const int result = AddMoved(region, sibling->GetDrawnArea(), offset)) return result;
    }
  }
  const tCPoint parentTopLeft = m_parent->GetTopLeft();
  return m_parent->CollectFrontAreas(region, offset - parentTopLeft);
}

int CWidget::BlitRects(const CRegion& region, tCPoint offset) {
  tCArray<tCRect> rects;
  if (const int result = region.GetRects(rects)) return result;
  auto* backdrop = dynamic_cast<CBackdrop*>(GetBackdrop());
  if (!backdrop || !m_parent) return kResultSuccess;
  while (rects.GetCount()) {
    // Disjoint rectangles moving by one offset always leave one whose
    // destination covers no source still waiting.
    int pick = 0;
    for (int i = 0; i < rects.GetCount(); ++i) {
      bool covers = false;
      for (int j = 0; j < rects.GetCount() && !covers; ++j) covers = j != i && Overlap(rects[i] + offset, rects[j]);
      if (!covers) {
        pick = i;
        break;
      }
    }
    tCRect rect = rects[pick];
    rects.RemoveAt(pick, 1);
    m_parent->LocalToWindowRect(rect);
    if (const int result = backdrop->AddScrollCopy(rect, offset)) return result;
  }
  return kResultSuccess;
}
