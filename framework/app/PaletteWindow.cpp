/*
 * Creates and runs a floating popup whose clickable area follows its picture. CreateToolWindow
 * makes the window, then its backdrop, then the first present. The present overrides let the base
 * class draw and then send the display a new input shape built from the backdrop's hit mask.
 * WindowProc answers hit tests, display changes and stacking messages by asking where the top
 * modal backdrop lives, and keys go to this window's backdrop before the main window sees them.
 */
#include "framework/app/PaletteWindow.h"

#include <algorithm>
#include <new>
#include <vector>

#include "framework/app/AppBase.h"
#include "framework/app/DesktopServices.h"
#include "framework/app/ManipulationEventSink.h"
#include "framework/app/PenInputSettings.h"
#include "framework/app/TabletManager.h"
#include "framework/app/WindowBackdrop.h"
#include "framework/imaging/Image.h"
#include "platform/FileDrop.h"
#include "platform/Window.h"
#include "platform/WindowFocus.h"

namespace {

constexpr uint32_t kHitTest = 0x0084;
// The hit-test answer that lets the click through to the window below.
constexpr intptr_t kTransparent = -1;

}  // namespace

// The object must come from new and the caller must not touch it after false, because the early
// failures delete it directly. The tick-ready state is cleared first and set again only once the
// window is complete, open and presented.
bool CPaletteWindow::CreateToolWindow(tCRect* rect, int bringToTop) {
  CAppBase* app = GetApp();
  if (app) app->ClearTickReady();
  if (!rect) {
    delete this;
    return false;
  }
  m_bringToTop = bringToTop;
  platform::WindowSpec request;
  request.x = rect->left;
  request.y = rect->top;
  request.width = rect->Size().x;
  request.height = rect->Size().y;
  request.style = platform::kWindowStylePopup;
  if (CWinWindow* main = GetMainWindow()) request.owner = main->GetHandle();
  m_handle = platform::CreateWindowHandle(StaticWindowProc, this, request);
  if (!m_handle) {
    delete this;
    return false;
  }
  platform::DragAcceptFiles(m_handle, true);
  SetPenFlicks(m_handle, false);
  if (GetPenInputSettings().touchInput) SetupTouch(this);
  CWindowBackdrop* backdrop = CreateWindowBackdrop();
  if (!backdrop) {
    // Unregisters touch as well; the window's last message deletes the object.
    Destroy();
    return false;
  }
  // Goes through the override, which turns on layered mode before the base class receives the
  // backdrop.
  SetBackdrop(backdrop, true);
  backdrop->SetSystemFrame(0, 0);
  SetBufferSize(request.width, request.height);
  // This virtual call also sends the first input shape, so the handle and the backdrop have to be
  // in place before it.
  PresentImage();
  m_open = 1;
  if (app) app->SetTickReady();
  return true;
}

void CPaletteWindow::SetBackdrop(CWindowBackdrop* backdrop, bool keepSize) {
  if (backdrop) backdrop->SetLayered(1);
  CAppWindow::SetBackdrop(backdrop, keepSize);
}

int CPaletteWindow::Show(bool show) {
  const int result = CWinWindow::Show(show);
  if (show) BringToTop();
  return result;
}

// A widget that takes the key sets the pointer, and null means nobody did. The comparison with
// this matters because forwarding is a virtual call: if this window were the main one, it would
// call itself without end.
void CPaletteWindow::OnKeyDown(int keyCode) {
  CWidget* taken = nullptr;
  if (m_backdrop) m_backdrop->DispatchKeyDown(&taken, keyCode);
  CWinWindow* main = GetMainWindow();
  if (!taken && main && main != this) main->OnKeyDown(keyCode);
}

void CPaletteWindow::OnKeyUp(int virtualKey) {
  CWidget* taken = nullptr;
  if (m_backdrop) m_backdrop->DispatchKeyUp(&taken, virtualKey);
  CWinWindow* main = GetMainWindow();
  if (!taken && main && main != this) main->OnKeyUp(virtualKey);
}

// This is not the opposite of IsModalElsewhere: with no modal backdrop open, both answer false.
bool CPaletteWindow::HostsTopModal() const {
  CWindowBackdrop* top = GetTopBackdrop();
  return top && top == m_backdrop;
}

bool CPaletteWindow::IsModalElsewhere() const {
  CWindowBackdrop* top = GetTopBackdrop();
  return top && top != m_backdrop;
}

// The display cannot ask the window at every click, so the window tells it
// after every present where its backdrop's hit mask takes the pointer.
void CPaletteWindow::UpdateInputShape() {
  if (!m_handle || !m_backdrop) return;
  const int width = m_backdrop->GetWidth();
  const int height = m_backdrop->GetHeight();
  // An empty backdrop, or a mask that cannot be allocated or locked below, leaves the shape sent
  // earlier in force.
  if (width <= 0 || height <= 0) return;
  CImage8 mask(width, height);
  uint8_t* pixels = nullptr;
  if (!mask.HasPixels() || mask.LockAllPixels(&pixels)) return;
  const size_t pitch = static_cast<size_t>(mask.GetPitchElements());
  // The mask is cleared row by row, since its pitch may be larger than its width. The shape sent
  // to the display is packed without gaps: with width 3 and pitch 4, the second row starts at 4 in
  // the mask but at 3 in the shape.
  for (int y = 0; y < height; ++y) std::fill_n(pixels + y * pitch, width, uint8_t{0});
  std::vector<uint8_t> shape;
  if (!m_takesPointer) {
    // All zeros means that no pixel takes the pointer. It must not be left empty, because an empty
    // shape is sent as null, which means the whole window.
    shape.assign(static_cast<size_t>(width) * height, 0);
  } else if (m_backdrop->BuildHitMask(&mask) == 0) {
    shape.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        shape[static_cast<size_t>(y) * width + x] = pixels[y * pitch + x] ? 1 : 0;
  }
  mask.UnlockAllPixels();
  // A mask that could not be written leaves the whole window taking the
  // pointer rather than none of it.
  platform::SetWindowInputShape(m_handle, shape.empty() ? nullptr : shape.data(), width, height);
}

void CPaletteWindow::SetTakesPointer(int takes) {
  // Any non-zero value is stored as 1. The shape is sent again at once, so the change does not
  // wait for the next present.
  m_takesPointer = takes ? 1 : 0;
  platform::SetWindowTakesFocus(m_handle, m_takesPointer != 0);
  UpdateInputShape();
}

void CPaletteWindow::PresentImage() {
  CWinWindow::PresentImage();
  UpdateInputShape();
}

void CPaletteWindow::CopyImageRects(const tCRect* rects, int count) {
  CWinWindow::CopyImageRects(rects, count);
  UpdateInputShape();
}

void CPaletteWindow::UpdateLayeredWindow() {
  CWinWindow::UpdateLayeredWindow();
  UpdateInputShape();
}

void CPaletteWindow::KeepOnWorkArea() {
  tCRect work;
  GetWorkArea(work, this);
  tCRect rect = GetScreenRect();
  if (rect.left >= work.left && rect.top >= work.top && rect.right <= work.right &&
      rect.bottom <= work.bottom)
    return;
  // The bottom and right edges are pulled in first, then left and top are clamped, so the top left
  // corner wins when the window is too large. With a work area from 0 to 1000, a window at 900 to
  // 1100 moves to 800, while one at 0 to 1200 would land at -200 and is put at 0.
  if (rect.bottom > work.bottom) rect = rect - tCPoint(0, rect.bottom - work.bottom);
  if (rect.right > work.right) rect = rect - tCPoint(rect.right - work.right, 0);
  SetPosition(std::max(rect.left, work.left), std::max(rect.top, work.top), true);
}

intptr_t CPaletteWindow::WindowProc(platform::WindowHandle window, uint32_t message,
                                    uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    // A non-zero wParam means the application is being activated. The window comes forward only if
    // it was created with bringToTop, is visible and enabled, and hosts the top modal backdrop.
    case platform::kMessageActivateApp:
      if (wParam && m_bringToTop && platform::IsWindowVisible(m_handle) && HostsTopModal() &&
          platform::IsWindowEnabled(m_handle))
        BringToTop();
      break;
    case platform::kMessageWindowPosChanging:
      // The window hosting the modal dialog keeps its place in front.
      if (auto* change = reinterpret_cast<platform::WindowPosition*>(lParam);
          change && IsApplicationActive() && platform::IsWindowVisible(m_handle) &&
          HostsTopModal())
        change->flags |= platform::kPlaceNoZOrder;
      break;
    case platform::kMessageDisplayChange:
      // Goes straight to the platform's default handling, so the base class does not see this
      // message.
      KeepOnWorkArea();
      return platform::DefWindowProc(window, message, wParam, lParam);
    case kHitTest: {
      // The message carries screen coordinates while the backdrop tests its own: a click at (510,
      // 320) on a window with origin (500, 300) is tested at (10, 20).
      const tCPoint origin = GetScreenOrigin();
      const tCPoint point(platform::PointParamX(lParam) - origin.x,
                          platform::PointParamY(lParam) - origin.y);
      if (m_backdrop && !m_backdrop->HitTest(point)) return kTransparent;
      // While another window hosts the modal dialog, even the visible parts of this one let the
      // click through.
      if (IsApplicationActive() && platform::IsWindowVisible(m_handle) && IsModalElsewhere())
        return kTransparent;
      break;
    }
    default:
      break;
  }
  return CWinWindow::WindowProc(window, message, wParam, lParam);
}
