/*
 * Ties a window object to its platform window: makes it, shows it, copies the backdrop's image
 * onto it and takes both down together. Create and CreatePlaced follow one order: platform window,
 * backdrop, placement, then the image's size. Messages find the object through the platform
 * window's user data. Once the platform window stands, its destruction ends in OnNcDestroy, which
 * deletes the object, so nobody may touch the object after Destroy or a failed creation. The
 * presenting methods lock the image only for the length of one copy.
 */
#include "framework/app/WinWindow.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "framework/app/AppBase.h"
#include "framework/app/AppWin.h"
#include "framework/app/AppWindowList.h"
#include "framework/app/ManipulationEventSink.h"
#include "framework/app/PenInputSettings.h"
#include "framework/app/RealTimeStylusInput.h"
#include "framework/app/TabletManager.h"
#include "framework/app/WindowBackdrop.h"
#include "framework/imaging/Image.h"
#include "platform/Cursor.h"
#include "platform/FileDrop.h"
#include "platform/Monitors.h"
#include "platform/TouchInput.h"
#include "platform/Window.h"

namespace {

// Titles are read into a buffer of this many characters with its end.
constexpr size_t kMaxTitleLength = 1023;

platform::WindowRect DesktopRect() { return platform::GetPrimaryMonitor().whole; }

}  // namespace

CWinWindow::CWinWindow() { RegisterAppWindow(this, 1); }

CWinWindow::~CWinWindow() {
  m_stylusInput.reset();
  if (m_handle) {
    // Deleted while its platform window still stands: the window's messages
    // must no longer reach this object.
    const platform::WindowHandle handle = m_handle;
    // With the handle at 0, StaticWindowProc no longer matches this object, so messages sent
    // during the destruction get default handling and OnNcDestroy cannot delete the object a
    // second time.
    m_handle = 0;
    platform::DestroyWindowHandle(handle);
  }
  RegisterAppWindow(this, 0);
  // The backdrop goes while this is still a CWinWindow, so virtual calls it makes on its window
  // still reach the overrides here. The base destructor closes again and finds no backdrop left.
  Close();
}

intptr_t CWinWindow::StaticWindowProc(platform::WindowHandle window, uint32_t message,
                                      uintptr_t wParam, intptr_t lParam) {
  auto* object = static_cast<CWinWindow*>(platform::GetWindowUserData(window));
  // A message that arrives before MakePlatformWindow has stored the handle, or after it was
  // cleared, fails this comparison and gets default handling.
  if (!object || object->m_handle != window)
    return platform::DefWindowProc(window, message, wParam, lParam);
  return object->WindowProc(window, message, wParam, lParam);
}

bool CWinWindow::MakePlatformWindow(int width, int height, const tCString& className,
                                    uint32_t frame) {
  const platform::WindowRect desktop = DesktopRect();
  // The client size is cut to the primary monitor: 3000 by 2000 asked for on a 1920 by 1080
  // display becomes 1920 by 1080.
  width = std::min(width, desktop.right - desktop.left);
  height = std::min(height, desktop.bottom - desktop.top);
  // The frame's top-left corner at the screen origin.
  const platform::WindowRect grown = platform::AdjustWindowRect({0, 0, width, height}, frame);
  platform::WindowSpec windowSpec;
  windowSpec.width = width;
  windowSpec.height = height;
  windowSpec.title = className.View();
  // The grown rectangle starts at negative coordinates. If the frame adds 8 pixels at the left and
  // 31 at the top, it starts at (-8, -31) and the client area goes to (8, 31).
  windowSpec.x = -grown.left;
  windowSpec.y = -grown.top;
  windowSpec.style = frame;
  m_handle = platform::CreateWindowHandle(StaticWindowProc, this, windowSpec);
  if (m_handle) return true;
  // The handle is 0 here, so the destructor has no platform window to destroy. Callers must return
  // at once without reading a member.
  delete this;
  return false;
}

bool CWinWindow::FinishCreation() {
  platform::DragAcceptFiles(m_handle, true);
  SetPenFlicks(m_handle, false);
  if (GetPenInputSettings().touchInput) InitStylusInput(this);
  // A backdrop given before the creation is kept; only a window without one gets the plain
  // backdrop.
  if (m_backdrop) return true;
  CWindowBackdrop* backdrop = CreateWindowBackdrop();
  if (!backdrop) {
    platform::DestroyWindowHandle(m_handle);
    return false;
  }
  SetBackdrop(backdrop, false);
  return true;
}

bool CWinWindow::Create(int width, int height, const tCString& className, int iconId) {
  if (CAppBase* app = GetApp()) app->ClearTickReady();
  m_iconId = iconId;
  // The frame is chosen before FinishCreation can supply a backdrop, so a window that is to have a
  // title bar needs its backdrop set before this call.
  const uint32_t frame = m_backdrop && m_backdrop->GetSystemFrame() ? kTitleFrame : 0;
  if (!MakePlatformWindow(width, height, className, frame)) return false;
  if (!FinishCreation()) return false;
  // A non-zero result is a failure. Destroying the platform window also deletes this object, hence
  // the immediate return.
  if (SizeAndCenter(width, height, true)) {
    platform::DestroyWindowHandle(m_handle);
    return false;
  }
  SetBufferSize(m_width, m_height);
  m_open = 1;
  return true;
}

bool CWinWindow::CreatePlaced(int flags, float width, float height, float x, float y,
                              const tCString& className, int iconId) {
  if (CAppBase* app = GetApp()) app->ClearTickReady();
  m_iconId = iconId;
  const tCPointF position(x, y);
  // The placement is computed before there is a window, because the platform window is made with
  // its size; ApplyPlacement then moves it away from the screen origin.
  const tCRect placed = ComputePlacement(flags, width, height, &position);
  uint32_t frame = m_backdrop && m_backdrop->GetSystemFrame() ? kTitleFrame : 0;
  if (flags & kPlaceSizingBorder) {
    // On a title bar frame this gives kSizingTitleFrame; a borderless window gets the sizing
    // border alone.
    frame |= platform::kWindowStyleSizeBorder;
    m_resizable = 1;
  }
  const tCPoint size = placed.Size();
  if (!MakePlatformWindow(size.x, size.y, className, frame)) return false;
  // Scroll messages come from the backends directly, so the window needs
  // no hidden scroll bars to produce them.
  if (!FinishCreation()) return false;
  ApplyPlacement(flags, width, height, &position, false);
  SetBufferSize(m_width, m_height);
  m_open = 1;
  return true;
}

int CWinWindow::Show(bool show) {
  if (!show) {
    platform::ShowWindow(m_handle, platform::kShowHide);
    return 0;
  }
  const CAppWin* app = dynamic_cast<CAppWin*>(GetApp());
  // A stored show state of 0 counts as none and gives the normal state.
  const int state = app && app->GetShowState() ? app->GetShowState() : platform::kShowNormal;
  platform::ShowWindow(m_handle, state);
  platform::SetFocus(m_handle);
  return 0;
}

int CWinWindow::SetIcon(int iconId) {
  m_iconId = iconId;
  return 0;
}

void CWinWindow::SetStylusInput(std::unique_ptr<CRealTimeStylusInput> input) {
  m_stylusInput = std::move(input);
}

void CWinWindow::SetManipulation(std::unique_ptr<CManipulationEventSink> sink,
                                 std::unique_ptr<CManipulationProcessor> processor) {
  // Assigning the processor deletes the old one, so the old sink must be gone before that. The new
  // sink is stored last, when its processor is already in place.
  m_manipulationSink.reset();
  m_manipulationProcessor = std::move(processor);
  m_manipulationSink = std::move(sink);
}

void CWinWindow::Destroy() {
  // Unregistering needs a live handle, so it comes before the destruction, after which no member
  // may be read.
  if (m_manipulationSink && m_handle) platform::UnregisterTouchWindow(m_handle);
  if (m_handle)
    platform::DestroyWindowHandle(m_handle);
  else
    delete this;
}

void CWinWindow::OnNcDestroy() {
  SetManipulation(nullptr, nullptr);
  // The stylus source lets go of the window while its handle is known.
  m_stylusInput.reset();
  // Cleared so that the destructor does not destroy a platform window that is already going.
  m_handle = 0;
  delete this;
}

int CWinWindow::SetTitle(const tCString& title) {
  platform::SetWindowText(m_handle, title.View());
  return 0;
}

tCString CWinWindow::GetTitle() {
  const std::u16string text = platform::GetWindowText(m_handle);
  return tCString(text.data(), static_cast<int>(std::min(text.size(), kMaxTitleLength)));
}

tCPoint CWinWindow::GetScreenOrigin() {
  const platform::WindowRect screen = platform::GetClientScreenRect(m_handle);
  return {screen.left, screen.top};
}

tCRect CWinWindow::GetScreenRect() {
  const platform::WindowRect screen = platform::GetClientScreenRect(m_handle);
  return {screen.left, screen.top, screen.right, screen.bottom};
}

void CWinWindow::BringToTop() { platform::BringWindowToTop(m_handle); }

void CWinWindow::SetOpacity(float opacity) {
  // Without a layered backdrop the value is dropped, not kept for later, and GetOpacity goes on
  // answering the old one.
  if (!m_backdrop || !m_backdrop->IsLayered()) return;
  m_opacity = opacity;
  m_backdrop->Present();
}

void CWinWindow::Flash() { platform::FlashWindow(m_handle); }

bool CWinWindow::IsCursorOver() {
  int x = 0;
  int y = 0;
  // A window covering this one at the cursor's position makes the answer false.
  return m_handle && platform::GetCursorPos(x, y) && platform::WindowFromPoint(x, y) == m_handle;
}

void CWinWindow::Invalidate() { platform::InvalidateRect(m_handle, nullptr); }

namespace {

// The image's pixels for as long as the scope lasts; null when it has none
// that can be locked.
class LockedImage {
 public:
  explicit LockedImage(CImage* image) : m_image(image) {
    uint8_t* pixels = nullptr;
    // LockAllPixels answers 0 for success. After a failure m_pixels stays null, which also tells
    // the destructor that there is nothing to unlock.
    if (m_image && !m_image->LockAllPixels(&pixels) && pixels)
      m_pixels = reinterpret_cast<const uint32_t*>(pixels);
  }
  ~LockedImage() {
    if (m_pixels) m_image->UnlockAllPixels();
  }
  LockedImage(const LockedImage&) = delete;
  LockedImage& operator=(const LockedImage&) = delete;

  const uint32_t* Pixels() const { return m_pixels; }
  // The size and stride read the image without a null check, so ask for them only after Pixels()
  // has answered non-null.
  int Width() const { return m_image->GetWidth(); }
  int Height() const { return m_image->GetHeight(); }
  int Stride() const { return m_image->GetPitchElements(); }

 private:
  CImage* m_image;
  const uint32_t* m_pixels = nullptr;
};

platform::WindowRect ToWindowRect(const tCRect& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace

void CWinWindow::PresentImage() {
  const LockedImage image(m_backdrop ? m_backdrop->GetImage() : nullptr);
  if (!m_handle || !image.Pixels()) return;
  platform::PresentWindow(m_handle, image.Pixels(), image.Width(), image.Height(),
                          image.Stride());
}

void CWinWindow::ScrollShownPixels(const tCRect& source, tCPoint offset) {
  if (m_handle) platform::ScrollWindowPixels(m_handle, ToWindowRect(source), offset.x, offset.y);
}

void CWinWindow::CopyImageRects(const tCRect* rects, int count) {
  const LockedImage image(m_backdrop ? m_backdrop->GetImage() : nullptr);
  // The count is tested before the vector is made, since a negative one would turn into a huge
  // size_t.
  if (!m_handle || !image.Pixels() || count <= 0) return;
  std::vector<platform::WindowRect> copies(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) copies[i] = ToWindowRect(rects[i]);
  platform::PresentWindowRects(m_handle, image.Pixels(), image.Width(), image.Height(),
                               image.Stride(), copies.data(), count);
}

void CWinWindow::UpdateLayeredWindow() {
  const LockedImage image(m_backdrop ? m_backdrop->GetImage() : nullptr);
  if (!m_handle || !image.Pixels()) return;
  // Opacity from 0 to 1 becomes 0 to 255, rounded to nearest: 0.5 gives 127.5 and so 128.
  platform::PresentLayeredWindow(m_handle, image.Pixels(), image.Width(), image.Height(),
                                 image.Stride(), static_cast<int>(std::lround(m_opacity * 255.0f)));
}

void CWinWindow::OnPaint() {
  platform::WindowRect invalid;
  const bool due = platform::GetUpdateRect(m_handle, invalid);
  // The update rectangle is read first because validating empties it. Validation happens even when
  // nothing is drawn, or the window would keep asking to be painted.
  platform::ValidateRect(m_handle);
  if (!due || !m_backdrop || m_backdrop->IsLayered()) return;
  const LockedImage image(m_backdrop->GetImage());
  if (!image.Pixels()) return;
  platform::PresentWindowRects(m_handle, image.Pixels(), image.Width(), image.Height(),
                               image.Stride(), &invalid, 1);
}

CWinWindow* GetWindowAt(int index) {
  tCArray<CWinWindow*>& windows = OpenWindowList();
  const int count = windows.GetCount();
  // An empty list must leave here: std::clamp with an upper bound of -1 below the lower bound of 0
  // is undefined. With three windows, index 7 gives the last and -1 the first.
  if (!count) return nullptr;
  return windows[std::clamp(index, 0, count - 1)];
}
