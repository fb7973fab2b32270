/*
 * Keeps a window's root widget in step with its offscreen image, its place on the screen, the
 * focus and the pointer. SetSize makes the image that GetPixel and HitTest read, and the window's
 * screen origin links local and screen coordinates. Live backdrops form a list headed by
 * s_firstLive, through which ForgetEverywhere clears the pointers that any of them holds to a
 * departing widget.
 */
#include "framework/widgets/Backdrop.h"

#include <new>

#include "framework/app/AppBase.h"
#include "framework/app/WinWindow.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/widgets/ModalWidgetStack.h"

namespace {

constexpr uint32_t kFocusGained = 0xF0000000u;
constexpr uint32_t kFocusLost = 0xF0000001u;

}  // namespace

CBackdrop* CBackdrop::s_firstLive = nullptr;

// Only compares addresses, so the widget may already be partly destroyed.
void CBackdrop::ForgetEverywhere(const CWidget* widget) {
  for (CBackdrop* backdrop = s_firstLive; backdrop; backdrop = backdrop->m_nextLive)
    backdrop->ForgetWidget(widget);
}

CBackdrop* GetTopModalBackdrop() {
  CWidget* top = GetTopModalWidget();
  return top ? dynamic_cast<CBackdrop*>(top->GetBackdrop()) : nullptr;
}

CBackdrop* GetMainBackdrop() {
  CWinWindow* main = GetMainWindow();
  return main ? dynamic_cast<CBackdrop*>(main->GetBackdrop()) : nullptr;
}

// Joins at the head: the old head becomes m_nextLive before s_firstLive is replaced, and
// m_previousLive stays null.
CBackdrop::CBackdrop() : m_nextLive(s_firstLive) {
  EnableEvents(0xFFFFFFFFu, 0);
  if (m_nextLive) m_nextLive->m_previousLive = this;
  s_firstLive = this;
}

CBackdrop::~CBackdrop() {
  RemoveModalWidget(this);
  if (tCCmdTarget::GetBackdropTarget() == this) tCCmdTarget::SetBackdropTarget(nullptr);
  // The tree goes while the backdrop is whole and still listed: every
  // backdrop forgets each widget as it goes.
  DeleteChildren();
  ForgetCursorWidget();
  for (int i = 0; i < m_cursors.GetCount(); ++i) {
    // Cursor widgets are not children, so DeleteChildren does not reach them; each is unlinked
    // from the backdrop before it is deleted.
    m_cursors[i].widget->SetParentLink(nullptr);
    delete m_cursors[i].widget;
  }
  delete m_image;
  // Setting null lets the setters delete what the backdrop owns and spare pooled objects.
  SetBackgroundImage(nullptr);
  SetGradient(nullptr);
  (m_previousLive ? m_previousLive->m_nextLive : s_firstLive) = m_nextLive;
  if (m_nextLive) m_nextLive->m_previousLive = m_previousLive;
}

// The image changes first: if that fails, the dirty region and the widget's size stay as they
// were. Fractions are cut for the image, so a width of 100.7 gives 100 pixels.
int CBackdrop::SetSize(float width, float height, int present) {
  if (m_image) {
    if (const int result = m_image->Resize(static_cast<int>(width), static_cast<int>(height)))
      return result;
  } else {
    // A display surface's layout, so that the window takes it as it is.
    m_image = new (std::nothrow) CImage(static_cast<int>(width), static_cast<int>(height), 1);
    if (!m_image || !m_image->HasPixels()) {
      // Back to null, so that the next call makes a new image instead of resizing one without
      // pixels.
      delete m_image;
      m_image = nullptr;
      return kResultOutOfMemory;
    }
    // The base version sets visibility without the m_window->Show of this class's override.
    CWidget::SetVisible(1, 0);
  }
  // Old rectangles go before the base call, so that anything it invalidates is kept.
  m_dirty.Clear();
  return CWidget::SetSize(width, height, present);
}

void CBackdrop::SetVisible(int visible, int present) {
  const int was = IsVisible();
  CWidget::SetVisible(visible, present);
  if (m_window && was != IsVisible()) m_window->Show(IsVisible() != 0);
}

int CBackdrop::SetSystemFrame(int on, int present) {
  if (on == m_systemFrame) return 0;
  // Stored before SetRect, so a window that asks GetSystemFrame during that call gets the new
  // value.
  m_systemFrame = on;
  if (!m_window) return 0;
  tCPoint origin;
  LocalToScreenPoint(origin);
  return m_window->SetRect(origin.x, origin.y, GetWidth(), GetHeight(), present != 0);
}

// With a window origin of (100, 50), screen (130, 70) becomes local (30, 20). Without a window the
// point is unchanged; the other three conversions follow the same rule.
void CBackdrop::ScreenToLocalPoint(tCPoint& point) {
  if (m_window) point = point - m_window->GetScreenOrigin();
}

void CBackdrop::ScreenToLocalRect(tCRect& rect) {
  if (m_window) rect = rect - m_window->GetScreenOrigin();
}

void CBackdrop::LocalToScreenPoint(tCPoint& point) {
  if (m_window) point = point + m_window->GetScreenOrigin();
}

void CBackdrop::LocalToScreenRect(tCRect& rect) {
  if (m_window) rect = rect + m_window->GetScreenOrigin();
}

PixelARGB CBackdrop::GetPixel(tCPoint point) {
  if (!m_image || !RectContains(tCRect(0, 0, GetWidth(), GetHeight()), point)) return 0;
  const tCRect one(point.x, point.y, point.x + 1, point.y + 1);
  const tCPoint origin = m_image->GetOrigin();
  // The origin is set aside so that it cannot shift the one-pixel rectangle, and is put back
  // before any return.
  m_image->SetOrigin({});
  CImNav nav(m_image, &one);
  m_image->SetOrigin(origin);
  if (!nav.IsValid() || nav.GetWidth() < 1 || nav.GetHeight() < 1) return 0;
  return *reinterpret_cast<const PixelARGB*>(nav.GetPixelBytes());
}

int CBackdrop::HitTest(tCPoint point) {
  const int threshold = IsHitTestable();
  if (threshold == 0) return 1;
  if (!m_image || !RectContains(m_image->GetBounds(), point)) return 0;
  // Alpha is the top byte: with a threshold of 128, 0x80FFFFFF hits and 0x7FFFFFFF misses.
  return static_cast<int>(GetPixel(point) >> 24) >= threshold ? 1 : 0;
}

int CBackdrop::BuildHitMask(CImage8* mask) {
  if (!mask || !mask->HasPixels() || mask->IsCompressed()) return 0;
  // The whole overlap is marked 255, whatever the image's alpha; an unusable mask or an empty
  // overlap counts as success.
  const tCRect area = IntersectRects(mask->GetBounds(), tCRect(0, 0, GetWidth(), GetHeight()));
  if (RectIsEmptyOrInverted(area)) return 0;
  CImNav8 nav(mask, &area);
  if (!nav.IsValid()) return kResultOutOfMemory;
  nav.Fill(255);
  return 0;
}

int CBackdrop::PushModal(CWidget* widget) { return PushModalWidget(widget, 0); }

int CBackdrop::PushModalSharedTicks(CWidget* widget) { return PushModalWidget(widget, 1); }

int CBackdrop::PopModal() {
  PopModalWidget();
  return 0;
}

CWidget* CBackdrop::SetFocusChild(CWidget* child, CWidget* target, int announce) {
  CWidget* previous = m_focusedWidget;
  if (!IsVisible() || !IsActive()) return previous;
  CWidget::SetFocusChild(child, target, announce);
  if (target == m_focusedWidget) return previous;
  // Stored before the notices, so a handler already sees the new focus. The loss is sent even when
  // announce is 0, the gain only with it.
  m_focusedWidget = target;
  if (CAppBase* app = GetApp()) {
    app->DispatchNotification(kFocusLost, previous, 0);
    if (announce) app->DispatchNotification(kFocusGained, target, 0);
  }
  return previous;
}

void CBackdrop::ForgetWidget(const CWidget* widget) {
  if (m_focusedWidget == widget) m_focusedWidget = nullptr;
  if (m_hoverWidget == widget) m_hoverWidget = nullptr;
  if (m_otherHoverWidget == widget) m_otherHoverWidget = nullptr;
  // Runs backwards so that a removal does not shift entries still to be checked; duplicates go
  // too.
  for (int i = m_clickGuards.GetCount() - 1; i >= 0; --i)
    if (m_clickGuards[i] == widget) m_clickGuards.RemoveAt(i, 1);
}

// Clears in both directions, since UpdateHover leaves the pointers alone once tracking is off.
void CBackdrop::SetHoverTracking(int on) {
  m_hoverTracking = on;
  ClearHoverWidgets();
}

CWidget* CBackdrop::GetActiveHoverWidget() const {
  return GetMainWindow() && IsApplicationActive() ? m_hoverWidget : nullptr;
}

CWidget* CBackdrop::GetActiveOtherHoverWidget() const {
  return GetMainWindow() && IsApplicationActive() ? m_otherHoverWidget : nullptr;
}

void CBackdrop::UpdateHover() {
  if (!m_hoverTracking) return;
  ClearHoverWidgets();
  CAppBase* app = GetApp();
  if (!app) return;
  tCPoint point;
  app->GetCursorPos(point);
  ScreenToLocalPoint(point);
  // While a modal widget is up only its own tree is searched, from a point converted for it.
  if (CWidget* top = GetTopModalWidget())
    top->FindWidgetAt(&m_hoverWidget, ForModal(top, point));
  else
    FindWidgetAt(&m_hoverWidget, point);
  CBackdrop* main = GetMainBackdrop();
  // The main backdrop now points into another window's tree, which is why a departing widget must
  // be forgotten by every backdrop.
  if (m_hoverWidget && main && main != this) main->m_otherHoverWidget = m_hoverWidget;
}
