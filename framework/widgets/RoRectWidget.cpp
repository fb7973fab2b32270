/*
 * Holds the look of a rounded rectangle and renders it into the widget's image. The setters hand a
 * small store step to Change, which then rebuilds, repaints and presents as asked. UpdateImage
 * does the drawing, taking the fill colour from the composite widget at that moment.
 */
#include "framework/widgets/RoRectWidget.h"

#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageList.h"

// The value is stored first, so the rebuild sees it, and it stays stored if the rebuild fails. A
// failure returns before the repaint. With rebuild 0 the old picture stays until something renders
// it again.
template <class Store>
int CRoRectWidget::Change(Store store, int rebuild, int present) {
  store();
  if (rebuild) {
    // A new plain image of the widget's size, rendered afresh.
    ReleaseImage();
    if (const int result = OnSizeChanged()) return result;
    if (const int result = RefreshEffects(0)) return result;
  }
  if (IsVisible()) Invalidate(0);
  if (present) Present();
  return kResultSuccess;
}

int CRoRectWidget::SetRadius(float radius, int rebuild, int present) {
  return Change([&] { m_look.radius = radius; }, rebuild, present);
}

int CRoRectWidget::SetBorderWidth(float width, int rebuild, int present) {
  return Change([&] { m_look.borderWidth = width; }, rebuild, present);
}

int CRoRectWidget::SetTopBarHeight(float height, int rebuild, int present) {
  return Change([&] { m_look.topBarHeight = height; }, rebuild, present);
}

uint32_t* CRoRectWidget::GetBorderColour(uint32_t* colour) const {
  *colour = m_look.borderColour;
  return colour;
}

int CRoRectWidget::SetBorderColour(uint32_t colour, int rebuild, int present) {
  return Change([&] { m_look.borderColour = colour; }, rebuild, present);
}

int CRoRectWidget::SetCorners(int corners, int rebuild, int present) {
  return Change([&] { m_look.corners = corners; }, rebuild, present);
}

int CRoRectWidget::AddCorners(int corners, int rebuild, int present) {
  return Change([&] { m_look.corners |= corners; }, rebuild, present);
}

int CRoRectWidget::RemoveCorners(int corners, int rebuild, int present) {
  return Change([&] { m_look.corners &= ~corners; }, rebuild, present);
}

// The fill lives in the base class, not in m_look, so GetColour and this setter agree.
int CRoRectWidget::SetFillColour(uint32_t colour, int rebuild, int present) {
  return Change([&] { CCoWidget::SetColour(colour, 0); }, rebuild, present);
}

int CRoRectWidget::SetImage(CImage* image, int /*sizeToImage*/, int /*present*/) {
  // The widget's current image is spared, because it is still in use; a pooled one belongs to its
  // pool.
  if (image && image != GetImage() && !image->IsPooled()) delete image;
  return kResultSuccess;
}

int CRoRectWidget::SetImageList(tCImageList* list) {
  if (list && list != GetImageList() && !list->IsPooled()) delete list;
  return kResultSuccess;
}

int CRoRectWidget::UpdateImage() {
  CImage* image = GetImage();
  if (!image) return kResultSuccess;
  // Copied at each render, since the base colour can change without passing through m_look.
  m_look.fillColour = GetColour();
  if (const int result = RenderRoundedRect(image, m_look)) return result;
  return m_look.HasRoundedCorners() ? CompressImage() : kResultSuccess;
}
