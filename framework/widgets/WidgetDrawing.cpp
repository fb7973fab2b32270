/*
 * Paints a widget tree in two ways. Draw and PreDraw go through a widget from back to front: under
 * effects, content, content effects, children, over effects. Render instead looks for the
 * frontmost opaque widget, paints from there towards the viewer and answers the rectangle it
 * covered, and RenderFromRoot repeats this for whatever is left. Rectangles arrive in the parent's
 * coordinates and are turned into the widget's own, while the target's origin is shifted to match.
 * A non-zero result stops the painting and is passed up.
 */
#include <algorithm>

#include "framework/imaging/Image.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetEffect.h"

namespace {

// Moves the target's origin for one widget and puts it back on every way
// out.
class OriginShift {
 public:
  // The target must not be null and must outlive the scope. Nested shifts add up and are undone in
  // reverse order, which is why copies are forbidden: a copy would put the origin back a second
  // time.
  OriginShift(CImage* target, tCPoint by) : m_target(target), m_saved(target->GetOrigin()) {
    target->SetOrigin(m_saved + by);
  }
  ~OriginShift() { m_target->SetOrigin(m_saved); }
  OriginShift(const OriginShift&) = delete;
  OriginShift& operator=(const OriginShift&) = delete;

 private:
  CImage* m_target;
  tCPoint m_saved;
};

// Sets a flag of the widget for as long as the scope lasts.
class FlagScope {
 public:
  // The old value is saved, not assumed to be 0, so a nested scope does not clear the flag of the
  // outer one.
  FlagScope(int& flag) : m_flag(flag), m_saved(flag) { flag = 1; }
  ~FlagScope() { m_flag = m_saved; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  int& m_flag;
  int m_saved;
};

// Combines two opacities of 0 to 255 without a division. Adding 1 makes 255 neutral: 200 by 255 is
// (200 * 256) >> 8 = 200, and 200 by 0 is 200 >> 8 = 0.
int Scaled(int opacity, int by) { return (opacity * (by + 1)) >> 8; }

}  // namespace

int CWidget::OnDraw(const tCRect&, CImage*, int) { return 0; }

int CWidget::DrawContent(const tCRect& rect, CImage* target, int opacity) {
  if (const auto draw = CallbackAt<WidgetDrawFunction>(kCallbackDraw))
    return draw(m_callbacks[kCallbackDraw].data, this, rect, target, opacity);
  return OnDraw(rect, target, opacity);
}

int CWidget::Draw(const tCRect& rect, CImage* target, int opacity) {
  return DrawPass(rect, target, opacity, false);
}

int CWidget::PreDraw(const tCRect& rect, CImage* target, int opacity) {
  return DrawPass(rect, target, opacity, true);
}

// The common body of Draw and PreDraw, so both passes keep the same clipping, opacity and order.
int CWidget::DrawPass(const tCRect& rect, CImage* target, int opacity, bool preDraw) {
  if (!m_visible || !target) return 0;
  // Two clips are kept: effects may paint in the whole drawn area, while content and children are
  // held to the frame. A rectangle that meets the drawn area but misses the frame paints effects
  // alone.
  tCRect clip = IntersectRects(rect, m_drawnArea);
  if (RectIsEmptyOrInverted(clip)) return 0;
  RectFromParent(clip);
  tCRect content = IntersectRects(rect, m_frame);
  RectFromParent(content);
  const bool hasContent = !RectIsEmptyOrInverted(content);
  const OriginShift shift(target, GetTopLeft());
  const int o = Scaled(opacity, m_opacity);
  const auto group = [&](int which) {
    return preDraw ? PreDrawEffectGroup(which, clip, target, o)
                   : DrawEffectGroup(which, clip, target, o);
  };

  if (const int result = group(kEffectGroupUnder)) return result;
  if (hasContent) {
    const int result = preDraw ? OnPreDraw(content, target, o) : DrawContent(content, target, o);
    if (result) return result;
  }
  if (const int result = group(kEffectGroupContent)) return result;
  if (hasContent) {
    const int childOpacity = m_propagateOpacity ? o : 255;
    // Index 0 is the frontmost child, so counting down paints from back to front.
    for (int i = m_children.GetCount() - 1; i >= 0; --i) {
      const int result = preDraw ? m_children[i]->PreDraw(content, target, childOpacity)
                                 : m_children[i]->Draw(content, target, childOpacity);
      if (result) return result;
    }
  }
  return group(kEffectGroupOver);
}

int CWidget::DrawChildren(const tCRect& rect, CImage* target, int opacity, int lastIndex) {
  // A lastIndex of -1 paints no child, just the over effects; one past the end of the list is cut
  // to the last child.
  for (int i = std::min(lastIndex, m_children.GetCount() - 1); i >= 0; --i)
    if (const int result = m_children[i]->Draw(rect, target, opacity)) return result;
  return DrawOverEffects(rect, target, opacity);
}

int CWidget::DrawUnderEffects(const tCRect& rect, CImage* target, int opacity) {
  return DrawEffectGroup(kEffectGroupUnder, rect, target, opacity);
}

int CWidget::DrawContentEffects(const tCRect& rect, CImage* target, int opacity) {
  return DrawEffectGroup(kEffectGroupContent, rect, target, opacity);
}

int CWidget::DrawOverEffects(const tCRect& rect, CImage* target, int opacity) {
  return DrawEffectGroup(kEffectGroupOver, rect, target, opacity);
}

int CWidget::DrawEffectGroup(int group, const tCRect& rect, CImage* target, int opacity) {
  for (CWidgetEffectBase* effect : m_effects[group]) {
    if (!effect) continue;
    const tCRect part = IntersectRects(rect, effect->GetRect());
    if (RectIsEmptyOrInverted(part)) continue;
    // The excluded region is taken out of a local region, and the effect is drawn once per
    // rectangle that remains. If all of it is excluded, the list is empty and nothing is drawn.
    CRegion pieces(part);
    if (const int result = pieces.SubtractRegion(effect->GetExcluded())) return result;
    const int effectOpacity = ((opacity + 1) * effect->GetOpacity()) >> 8;
    const tCArray<tCRect>& list = pieces.GetRectList();
    for (int i = 0; i < list.GetCount(); ++i)
      if (const int result = effect->Draw(list[i], target, effectOpacity)) return result;
  }
  return 0;
}

int CWidget::PreDrawEffectGroup(int group, const tCRect& rect, CImage* target, int opacity) {
  for (CWidgetEffectBase* effect : m_effects[group]) {
    if (!effect) continue;
    const tCRect part = IntersectRects(rect, effect->GetRect());
    if (RectIsEmptyOrInverted(part)) continue;
    const int effectOpacity = ((opacity + 1) * effect->GetOpacity()) >> 8;
    if (const int result = effect->DrawToImage(part, target, effectOpacity)) return result;
  }
  return 0;
}

// Unlike DrawPass it leaves out the under effects and paints the content at full opacity, whatever
// the widget's own opacity is.
int CWidget::RenderOpaque(const tCRect& clip, CImage* target, int childOpacity) {
  if (const int result = DrawContent(clip, target, 255)) return result;
  if (const int result = DrawContentEffects(clip, target, childOpacity)) return result;
  return DrawChildren(clip, target, childOpacity, m_children.GetCount() - 1);
}

// On return covered is in this widget's own coordinates, and the caller converts it. It must come
// in empty, because the search takes a non-empty one as a sign that a child has painted.
int CWidget::Render(const tCRect& rect, CImage* target, int opacity, tCRect& covered) {
  // While RenderOpaqueAreas repaints from the root, m_rendering makes this widget answer at once;
  // otherwise the two would call each other without end.
  if (!m_visible || m_rendering || !target) return 0;
  tCRect clip = IntersectRects(rect, m_drawnArea);
  if (RectIsEmptyOrInverted(clip)) return 0;
  RectFromParent(clip);
  const OriginShift shift(target, GetTopLeft());
  const int childOpacity = m_propagateOpacity ? Scaled(opacity, m_opacity) : 255;

  for (int i = 0; i < m_children.GetCount(); ++i) {
    CWidget* child = m_children[i];
    const tCRect part = IntersectRects(clip, child->m_frame);
    if (RectIsEmptyOrInverted(part)) continue;
    if (const int result = child->Render(part, target, 255, covered)) return result;
    if (RectIsEmptyOrInverted(covered)) continue;
    child->RectToParent(covered);
    // Children are tried from the front, and those before i covered nothing. If child 2 covers,
    // children 1 and 0 are now drawn over it, followed by this widget's over effects.
    return DrawChildren(covered, target, childOpacity, i - 1);
  }
  if (m_opaque) {
    if (const int result = RenderOpaque(clip, target, childOpacity)) return result;
    covered = clip;
    return 0;
  }
  if (m_opaqueAreas.GetRectList().GetCount()) {
    if (const int result = RenderOpaqueAreas(clip, target, childOpacity)) return result;
    // The see-through parts were repainted from the root as well, so the whole clip counts as
    // covered.
    covered = clip;
  }
  return 0;
}

int CWidget::RenderOpaqueAreas(const tCRect& clip, CImage* target, int childOpacity) {
  const FlagScope rendering(m_rendering);
  const FlagScope opaque(m_opaque);
  const tCArray<tCRect>& opaqueList = m_opaqueAreas.GetRectList();
  for (int i = 0; i < opaqueList.GetCount(); ++i) {
    const tCRect part = IntersectRects(opaqueList[i], clip);
    if (RectIsEmptyOrInverted(part)) continue;
    if (const int result = RenderOpaque(part, target, childOpacity)) return result;
  }
  // What shows through is repainted from the root, this widget passed over.
  CWidget* root = this;
  // Sums the positions up to the root, leaving out that of a backdrop root. A widget at (10, 5) in
  // a parent at (20, 30) on a backdrop gets the offset (30, 35).
  tCPoint offset = GetTopLeft();
  while (root->m_parent) {
    root = root->m_parent;
    if (root->m_parent || root->GetTypeCode() != kWidgetTypeBackdrop) offset = offset + root->GetTopLeft();
  }
  // The origin stands at this widget by now; taking the offset away moves it to the root, and
  // adding the offset to each part moves the rectangle the same way.
  const OriginShift toRoot(target, tCPoint() - offset);
  const tCArray<tCRect>& seeThrough = m_seeThroughAreas.GetRectList();
  for (int i = 0; i < seeThrough.GetCount(); ++i) {
    const tCRect part = IntersectRects(seeThrough[i], clip);
    if (RectIsEmptyOrInverted(part)) continue;
    if (const int result = RenderFromRoot(part + offset, root, target)) return result;
  }
  return 0;
}

// Renders what it can and calls itself for the rest. If 0,0-100,100 is asked for and 0,0-100,40
// gets covered, 0,40-100,100 is left for the next round. The overlap test makes sure each round
// shrinks the area; without it the same rectangle could come back for ever.
int CWidget::RenderFromRoot(const tCRect& rect, CWidget* root, CImage* target) {
  tCRect covered;
  if (const int result = root->Render(rect, target, 255, covered)) return result;
  if (RectIsEmptyOrInverted(covered)) return root->Draw(rect, target, 255);
  root->RectToParent(covered);
  // A cover outside the rectangle would split nothing off.
  if (!RectsOverlap(rect, covered)) return root->Draw(rect, target, 255);
  tCRect parts[4];
  const int count = SubtractRect(rect, covered, parts);
  for (int i = 0; i < count; ++i)
    if (const int result = RenderFromRoot(parts[i], root, target)) return result;
  return 0;
}
