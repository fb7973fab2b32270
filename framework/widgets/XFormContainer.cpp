/*
 * Joins the content tree, which lives in its own unturned and unscaled pixels, to the transform
 * widget that shows it. Coordinates on their way out to the root or window are first taken to the
 * owner's pixels and then passed on by the owner; those coming in take the same two steps in
 * reverse. Repaint requests do not climb further as rectangles: they are clipped and collected in
 * the owner's m_contentDirty, and presenting is left to the owner.
 */
#include "framework/base/FloatRounding.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/widgets/XFormTurn.h"
#include "framework/widgets/XFormWidget.h"

namespace {

tCPoint RoundedPoint(tCPointF p) { return {RoundHalfEvenToInt(p.x), RoundHalfEvenToInt(p.y)}; }

tCRect RoundedRect(const tCRectF& r) {
  return {RoundHalfEvenToInt(r.left), RoundHalfEvenToInt(r.top), RoundHalfEvenToInt(r.right),
          RoundHalfEvenToInt(r.bottom)};
}

}  // namespace

CXFormWidget::CXFWContainer::CXFWContainer(CXFormWidget* owner) : m_owner(owner) {
  EnableEvents(0xFFFFFFFFu, 0);
  SetColour(0x00FFFFFF, 0);
  SetFocusable(0);
  SetVisible(1, 0);
  // Sets the upward link, by which ancestor lookups from the content reach the owner and the
  // widgets above it.
  SetParentLink(owner);
}

CXFormWidget::CXFWContainer::~CXFWContainer() = default;

// Rounding to whole pixels means that a trip there and back can miss the start: at half scale,
// leaving the centre aside, 3 becomes 1.5, rounds to 2 and returns as 4.
tCPoint CXFormWidget::CXFWContainer::ContentToOwner(tCPoint point) const {
  return RoundedPoint(m_owner->ContentToLocal(ToFloat(point)));
}

tCPoint CXFormWidget::CXFWContainer::OwnerToContent(tCPoint point) const {
  return RoundedPoint(m_owner->LocalToContent(ToFloat(point)));
}

// The result is the upright box round the turned rectangle: a 10 by 10 square turned by an eighth
// of a turn needs about 14 by 14.
tCRect CXFormWidget::CXFWContainer::RectToOwner(const tCRect& rect) const {
  return RoundedRect(m_owner->ContentRectBounds(rect));
}

// The bounds of the owner's rectangle in content pixels: a turned or scaled
// rectangle has no other content rectangle that covers it.
tCRect CXFormWidget::CXFWContainer::RectFromOwner(const tCRect& rect) const {
  const tCPointF corners[4] = {ToFloat(rect.TopLeft()), ToFloat(rect.TopRight()),
                               ToFloat(rect.BottomRight()), ToFloat(rect.BottomLeft())};
  SQuadF quad;
  // All four corners are converted because after a turn any of them may be the outermost; two
  // opposite ones would not give the bounds.
  for (int i = 0; i < 4; ++i) quad.corner[i] = m_owner->LocalToContent(corners[i]);
  return RoundedRect(quad.Bounds());
}

// The owner has to go first: its answer is in the owner's pixels, which is what OwnerToContent
// takes.
void CXFormWidget::CXFWContainer::RootToLocalPoint(tCPoint& point) {
  m_owner->RootToLocalPoint(point);
  point = OwnerToContent(point);
}

void CXFormWidget::CXFWContainer::RootToLocalRect(tCRect& rect) {
  m_owner->RootToLocalRect(rect);
  rect = RectFromOwner(rect);
}

// The reverse order holds on the way out, since the owner can only pass on coordinates that are in
// its own pixels.
void CXFormWidget::CXFWContainer::LocalToRootPoint(tCPoint& point) {
  point = ContentToOwner(point);
  m_owner->LocalToRootPoint(point);
}

void CXFormWidget::CXFWContainer::LocalToRootRect(tCRect& rect) {
  rect = RectToOwner(rect);
  m_owner->LocalToRootRect(rect);
}

void CXFormWidget::CXFWContainer::WindowToLocalPoint(tCPoint& point) {
  m_owner->WindowToLocalPoint(point);
  point = OwnerToContent(point);
}

void CXFormWidget::CXFWContainer::WindowToLocalRect(tCRect& rect) {
  m_owner->WindowToLocalRect(rect);
  rect = RectFromOwner(rect);
}

void CXFormWidget::CXFWContainer::LocalToWindowPoint(tCPoint& point) {
  point = ContentToOwner(point);
  m_owner->LocalToWindowPoint(point);
}

void CXFormWidget::CXFWContainer::LocalToWindowRect(tCRect& rect) {
  rect = RectToOwner(rect);
  m_owner->LocalToWindowRect(rect);
}

void CXFormWidget::CXFWContainer::AddToContentDirty(const tCRect& rect, const tCRect& limit,
                                                     int present) {
  const tCRect clipped = IntersectRects(rect, limit);
  // A rectangle wholly outside the limit adds nothing, yet a requested present still goes ahead
  // and can show what was collected earlier.
  if (!RectIsEmptyOrInverted(clipped)) m_owner->m_contentDirty.AddRect(clipped);
  if (present) m_owner->Present();
}

// The container sits at the origin of its own pixels, so its parent's
// coordinates, its frame and its own coordinates coincide: none of these
// rectangles may reach the owner untransformed.
void CXFormWidget::CXFWContainer::InvalidateRect(const tCRect& rect, int present) {
  AddToContentDirty(rect, GetDrawnArea(), present);
}

void CXFormWidget::CXFWContainer::InvalidateInParent(const tCRect& rect, int present) {
  AddToContentDirty(rect, GetFrame(), present);
}

void CXFormWidget::CXFWContainer::InvalidateRectInFrame(const tCRect& rect, int present) {
  // This rectangle counts from the corner of the frame, so it is shifted by the top left before it
  // is clipped to the frame.
  AddToContentDirty(rect + GetTopLeft(), GetFrame(), present);
}

void CXFormWidget::CXFWContainer::Present() { m_owner->Present(); }
