/*
 * Stands in for a display by keeping windows, monitors, pointer and held keys in memory. The
 * window calls record what they are given in an image per window, which GetWindowImage copies out.
 * The Inject calls play the user: they update the pointer, keys or placement where the input
 * changes them, then post or report it. One mutex guards the recorded state. It is not recursive,
 * so methods let go of it before they call another that locks, and before anything is posted or
 * reported.
 */
#include "platform/headless/HeadlessBackend.h"

#include <algorithm>

#include "platform/FileDrop.h"
#include "platform/FrontPixels.h"
#include "platform/MessageQueue.h"
#include "platform/VirtualKeys.h"

namespace platform::headless {

namespace {

// The repeat count 1; a release also has its previous-state and transition
// bits set.
constexpr intptr_t kKeyPressParam = 1;
// The literal is unsigned, so where intptr_t has 64 bits the upper half stays zero instead of
// being filled with the sign.
constexpr intptr_t kKeyReleaseParam = static_cast<intptr_t>(0xC0000001u);

// Ties a button to its key in the key state and to its two messages.
struct ButtonMessages {
  int virtualKey;
  uint32_t down;
  uint32_t up;
};
// The order is the button number InjectMouseButton takes: 0 left, 1 right, 2 middle. Its swap
// computes 1 - button, so left and right must stay the first two.
constexpr ButtonMessages kButtons[] = {
    {kKeyLeftButton, kMessageLeftButtonDown, kMessageLeftButtonUp},
    {kKeyRightButton, kMessageRightButtonDown, kMessageRightButtonUp},
    {kKeyMiddleButton, kMessageMiddleButtonDown, kMessageMiddleButtonUp},
};

constexpr int kF10 = 0x79;

}  // namespace

// Starts with one primary monitor whose work area is 40 rows shorter at the bottom, so that whole
// and work area differ. SetMonitors replaces it.
HeadlessBackend::HeadlessBackend() {
  MonitorInfo monitor;
  monitor.whole = {0, 0, 1920, 1080};
  monitor.work = {0, 0, 1920, 1040};
  monitor.primary = true;
  m_monitors.push_back(monitor);
}

void HeadlessBackend::Block(std::unique_lock<std::mutex>& queueLock,
                            std::condition_variable& posted) {
  // The wait gives up the queue's lock while it sleeps and holds it again on return. It has no
  // timeout and may wake without a post, so the caller has to look at its queue again.
  posted.wait(queueLock);
}

bool HeadlessBackend::CreateNativeWindow(WindowHandle window, const WindowSpec& windowSpec) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Refusal comes before the map is touched, so a refused window leaves no entry behind.
  if (m_refusesWindows) return false;
  WindowImage& image = m_windows[window];
  // Negative sizes become 0, which keeps the pixel count below from turning into a huge unsigned
  // number. At x = 100 and width 640 the client area runs from 100 to 740.
  image.width = std::max(windowSpec.width, 0);
  image.height = std::max(windowSpec.height, 0);
  image.title = windowSpec.title;
  image.clientScreen = {windowSpec.x, windowSpec.y, windowSpec.x + image.width,
                        windowSpec.y + image.height};
  image.style = windowSpec.style;
  image.owner = windowSpec.owner;
  image.pixels.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height), 0);
  return true;
}

void HeadlessBackend::DestroyNativeWindow(WindowHandle window) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Erasing an unknown handle does nothing. Later calls with this handle find no entry and have no
  // effect on the recorded windows.
  m_windows.erase(window);
}

// Readies a window's image for a present. The caller must hold the mutex, and for as long as it
// uses the pointer, since the window could otherwise be erased under it. Null means an unknown
// window.
HeadlessBackend::WindowImage* HeadlessBackend::FrontOfSize(WindowHandle window, int width,
                                                           int height) {
  const auto it = m_windows.find(window);
  if (it == m_windows.end()) return nullptr;
  WindowImage& image = it->second;
  // At an unchanged size the old pixels stay, which a present of single rectangles relies on. A
  // new size clears them all, because rows of another width would no longer line up.
  if (image.width != width || image.height != height) {
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  }
  // Each present counts once, however many rectangles it copies, and lastCopied describes the
  // latest present only.
  ++image.presents;
  image.lastCopied.clear();
  return &image;
}

namespace {

// Copies without clipping, so the rectangle must lie inside both images. Source rows are a stride
// apart, stored rows exactly a width: with stride 128 and width 100, the pixel (10, 2) is read at
// 266 and written at 210.
void CopyRect(const uint32_t* pixels, int stride, HeadlessBackend::WindowImage& image,
              const WindowRect& rect) {
  for (int y = rect.top; y < rect.bottom; ++y)
    std::copy_n(pixels + static_cast<size_t>(y) * static_cast<size_t>(stride) + rect.left,
                rect.right - rect.left,
                image.pixels.begin() + static_cast<ptrdiff_t>(y) * image.width + rect.left);
}

// A size of 0 passes and gives an empty image. A stride below the width is refused, as rows would
// run into each other.
bool IsImage(const uint32_t* pixels, int width, int height, int stride) {
  return pixels && width >= 0 && height >= 0 && stride >= width;
}

// The modifiers held now, as key messages carry them.
uint32_t HeldKeyState(HeadlessBackend& keys) {
  // IsKeyDown locks the mutex for each key, so this must be called without holding it. The known
  // flag is set even when no modifier is held.
  return kKeyStateKnown | (keys.IsKeyDown(kKeyShift) ? kKeyStateShift : 0) |
         (keys.IsKeyDown(kKeyControl) ? kKeyStateControl : 0) |
         (keys.IsKeyDown(kKeyMenu) ? kKeyStateAlt : 0);
}

}  // namespace

void HeadlessBackend::Present(WindowHandle window, const uint32_t* pixels, int width, int height,
                              int stride) {
  if (!IsImage(pixels, width, height, stride)) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  WindowImage* image = FrontOfSize(window, width, height);
  if (!image) return;
  // A plain present ends the layered state, but the last constant alpha stays recorded.
  image->layered = false;
  const WindowRect whole{0, 0, width, height};
  CopyRect(pixels, stride, *image, whole);
  image->lastCopied.push_back(whole);
}

void HeadlessBackend::PresentRects(WindowHandle window, const uint32_t* pixels, int width,
                                   int height, int stride, const WindowRect* rects, int count) {
  if (!IsImage(pixels, width, height, stride)) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  WindowImage* image = FrontOfSize(window, width, height);
  if (!image) return;
  // The present is already counted here, even if no rectangle is left after clipping. After a
  // change of size, whatever the rectangles do not cover remains 0.
  image->layered = false;
  for (int i = 0; i < count; ++i) {
    // CopyRect relies on this clipping to stay within the pixels.
    const WindowRect rect = ClipToSize(rects[i], width, height);
    if (rect.IsEmpty()) continue;
    CopyRect(pixels, stride, *image, rect);
    image->lastCopied.push_back(rect);
  }
}

void HeadlessBackend::ScrollFront(WindowHandle window, const WindowRect& source, int dx, int dy) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_windows.find(window);
  if (it == m_windows.end()) return;
  WindowImage& image = it->second;
  // Scrolls have a count of their own; the number of presents and the rectangles last copied are
  // left alone.
  ++image.scrollCopies;
  ScrollPixels(image.pixels.data(), image.width, image.height, image.width, source, dx, dy);
}

void HeadlessBackend::PresentLayered(WindowHandle window, const uint32_t* premultiplied,
                                     int width, int height, int stride, int constantAlpha) {
  if (!IsImage(premultiplied, width, height, stride)) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  WindowImage* image = FrontOfSize(window, width, height);
  if (!image) return;
  image->layered = true;
  // The alpha is recorded beside the pixels and not multiplied into them, so both can be read back
  // as they were given.
  image->constantAlpha = constantAlpha;
  const WindowRect whole{0, 0, width, height};
  CopyRect(premultiplied, stride, *image, whole);
  image->lastCopied.push_back(whole);
}

bool HeadlessBackend::IsKeyDown(int virtualKey) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_keysDown.count(virtualKey) != 0;
}

FrameInsets HeadlessBackend::GetFrameInsets(uint32_t style) {
  FrameInsets insets;
  // The whole mask is compared, so a style with only some of the caption's bits gets no caption.
  // With a size border as well, the top inset is the sum of both heights.
  if ((style & kWindowStyleCaption) == kWindowStyleCaption) insets.top = kCaptionHeight;
  if (style & kWindowStyleSizeBorder) {
    insets.left += kSizeBorder;
    insets.top += kSizeBorder;
    insets.right += kSizeBorder;
    insets.bottom += kSizeBorder;
  }
  return insets;
}

// Only records the placement: no message is posted, and the image keeps its size until the next
// present. InjectPlacement is the way to report a move to the program.
bool HeadlessBackend::PlaceNativeWindow(WindowHandle window, const WindowRect& clientScreen,
                                        uint32_t style) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_windows.find(window);
  if (m_refusesPlacement || it == m_windows.end()) return false;
  it->second.clientScreen = clientScreen;
  it->second.style = style;
  return true;
}

void HeadlessBackend::ShowNativeWindow(WindowHandle window, int showCommand) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_windows.find(window);
  if (it != m_windows.end()) it->second.showCommand = showCommand;
}

void HeadlessBackend::SetNativeWindowTitle(WindowHandle window, std::u16string_view title) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_windows.find(window);
  if (it != m_windows.end()) it->second.title = title;
}

void HeadlessBackend::SetNativeWindowAcceptsDrops(WindowHandle window, bool accept) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_windows.find(window);
  if (it != m_windows.end()) it->second.acceptsDrops = accept;
}

bool HeadlessBackend::GetMonitors(std::vector<MonitorInfo>& out) {
  std::lock_guard<std::mutex> lock(m_mutex);
  out = m_monitors;
  // An empty list set by SetMonitors makes this fail, which lets a test play a display without
  // monitors.
  return !out.empty();
}

void HeadlessBackend::SetMonitors(std::vector<MonitorInfo> monitors) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_monitors = std::move(monitors);
}

bool HeadlessBackend::GetPointerPosition(int& x, int& y) {
  std::lock_guard<std::mutex> lock(m_mutex);
  x = m_pointerX;
  y = m_pointerY;
  return true;
}

bool HeadlessBackend::SetPointerPosition(int x, int y) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_pointerX = x;
  m_pointerY = y;
  return true;
}

bool HeadlessBackend::GetWindowImage(WindowHandle window, WindowImage& out) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_windows.find(window);
  if (it == m_windows.end()) return false;
  // The caller gets a copy, pixels included, which later presents do not change.
  out = it->second;
  return true;
}

int HeadlessBackend::GetWindowCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<int>(m_windows.size());
}

// Gives the buttons, Shift and Control as held at this moment, so callers update the key state
// first. Alt has no flag here.
uintptr_t HeadlessBackend::MouseFlags() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  uintptr_t flags = 0;
  if (m_keysDown.count(kKeyLeftButton)) flags |= kMouseLeftButton;
  if (m_keysDown.count(kKeyRightButton)) flags |= kMouseRightButton;
  if (m_keysDown.count(kKeyMiddleButton)) flags |= kMouseMiddleButton;
  if (m_keysDown.count(kKeyShift)) flags |= kMouseShift;
  if (m_keysDown.count(kKeyControl)) flags |= kMouseControl;
  return flags;
}

void HeadlessBackend::SetKey(int virtualKey, bool down) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (down)
    m_keysDown.insert(virtualKey);
  else
    m_keysDown.erase(virtualKey);
}

void HeadlessBackend::InjectMouseMove(WindowHandle window, int x, int y) {
  const WindowRect screen = GetClientScreenRect(window);
  // The point is in client pixels and the pointer in screen pixels: (10, 20) in a client area at
  // (100, 50) puts the pointer at (110, 70). It moves before the post, so whoever handles the
  // message finds it there.
  SetPointerPosition(screen.left + x, screen.top + y);
  const uintptr_t flags = MouseFlags();
  PostUserInput(window, kMessageMouseMove, flags, PointParam(x, y));
}

void HeadlessBackend::InjectMouseButton(WindowHandle window, int button, bool down, int x, int y) {
  if (button < 0 || button > 2) return;
  const ButtonMessages& messages = kButtons[button];
  const WindowRect screen = GetClientScreenRect(window);
  SetPointerPosition(screen.left + x, screen.top + y);
  // The key state is physical: with swapped buttons the left message comes
  // from the right button.
  const int physicalKey = m_buttonsSwapped && button < 2 ? kButtons[1 - button].virtualKey
                                                         : messages.virtualKey;
  // The key changes before the flags are read: a press carries its own key in them, a release no
  // longer does.
  SetKey(physicalKey, down);
  const uintptr_t flags = MouseFlags();
  PostUserInput(window, down ? messages.down : messages.up, flags, PointParam(x, y));
}

void HeadlessBackend::InjectWheel(WindowHandle window, int delta, int x, int y) {
  const uintptr_t flags = MouseFlags();
  // The narrowing keeps a negative delta within 16 bits: -120 becomes 0xFF88, and shifted up it
  // leaves the low word to the flags. Without it the sign would fill every higher bit.
  const uintptr_t notches = static_cast<uint16_t>(static_cast<int16_t>(delta));
  const WindowRect screen = GetClientScreenRect(window);
  // Unlike moves and buttons, the wheel message carries its point in screen pixels, and the stored
  // pointer stays where it was.
  PostUserInput(window, kMessageMouseWheel, (notches << 16) | flags,
              PointParam(screen.left + x, screen.top + y));
}

void HeadlessBackend::InjectKey(WindowHandle window, int virtualKey, bool down) {
  SetKey(virtualKey, down);
  // Releasing Alt has already cleared it from the key state, so its own code is tested too;
  // otherwise its release would go out as an ordinary key. F10 is a system key even without Alt.
  const bool system = IsKeyDown(kKeyMenu) || virtualKey == kKeyMenu || virtualKey == kF10;
  const uint32_t message = system ? (down ? kMessageSysKeyDown : kMessageSysKeyUp)
                                  : (down ? kMessageKeyDown : kMessageKeyUp);
  // The modifiers are read after SetKey, so a press of Shift already reports Shift as held.
  PostUserInput(window, message, static_cast<uintptr_t>(virtualKey),
                down ? kKeyPressParam : kKeyReleaseParam, HeldKeyState(*this));
}

// A character carries the modifiers held as it was typed, as its key does.
void HeadlessBackend::InjectChar(WindowHandle window, char16_t character) {
  PostUserInput(window, kMessageChar, character, kKeyPressParam, HeldKeyState(*this));
}

}  // namespace platform::headless

namespace platform::headless {

bool HeadlessBackend::InjectDrop(WindowHandle window, std::vector<std::u16string> paths, int x,
                                 int y) {
  return PostFileDrop(window, std::move(paths), x, y);
}

void HeadlessBackend::InjectPlacement(WindowHandle window, const WindowRect& clientScreen,
                                      uintptr_t sizeKind) {
  {
    // The inner block ends the lock before the report, which would deadlock if it led back into a
    // method of this backend. An unknown window is still reported, with nothing recorded.
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_windows.find(window);
    if (it != m_windows.end()) it->second.clientScreen = clientScreen;
  }
  ReportWindowPlaced(window, clientScreen, sizeKind);
}

void HeadlessBackend::InjectActivation(WindowHandle window) { ReportActiveWindow(window); }

void HeadlessBackend::InjectMouseLeave(WindowHandle window) {
  PostMessage(window, kMessageMouseLeave, 0, 0);
}

void HeadlessBackend::InjectCaptureLost(WindowHandle window) {
  // The capture is dropped before the message is posted, so its handler does not find the old
  // window still recorded as holding it.
  m_capturedWindow = 0;
  PostMessage(window, kMessageCaptureLost, 0, 0);
}

}  // namespace platform::headless
