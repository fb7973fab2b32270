#include "platform/headless/HeadlessBackend.h"

#include <algorithm>

#include "platform/MessageQueue.h"

namespace platform::headless {

namespace {

constexpr int kKeyShift = 0x10;
constexpr int kKeyControl = 0x11;

// The repeat count 1; a release also has its previous-state and transition
// bits set.
constexpr intptr_t kKeyPressParam = 1;
constexpr intptr_t kKeyReleaseParam = static_cast<intptr_t>(0xC0000001u);

struct ButtonMessages {
  int virtualKey;
  uint32_t down;
  uint32_t up;
};
constexpr ButtonMessages kButtons[] = {
    {kKeyLeftButton, kMessageLeftButtonDown, kMessageLeftButtonUp},
    {kKeyRightButton, kMessageRightButtonDown, kMessageRightButtonUp},
    {kKeyMiddleButton, kMessageMiddleButtonDown, kMessageMiddleButtonUp},
};

}  // namespace

void HeadlessBackend::Block(std::unique_lock<std::mutex>& queueLock,
                            std::condition_variable& posted) {
  posted.wait(queueLock);
}

bool HeadlessBackend::CreateNativeWindow(WindowHandle window, const WindowSpec& spec) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_refusesWindows) return false;
  WindowImage& image = m_windows[window];
  image.width = std::max(spec.width, 0);
  image.height = std::max(spec.height, 0);
  image.title = spec.title;
  image.pixels.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height), 0);
  return true;
}

void HeadlessBackend::DestroyNativeWindow(WindowHandle window) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_windows.erase(window);
}

void HeadlessBackend::Present(WindowHandle window, const uint32_t* pixels, int width, int height,
                              int stride) {
  if (!pixels || width < 0 || height < 0 || stride < width) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_windows.find(window);
  if (it == m_windows.end()) return;
  WindowImage& image = it->second;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    std::copy_n(pixels + static_cast<size_t>(y) * static_cast<size_t>(stride), width,
                image.pixels.begin() + static_cast<ptrdiff_t>(y) * width);
}

bool HeadlessBackend::IsKeyDown(int virtualKey) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_keysDown.count(virtualKey) != 0;
}

bool HeadlessBackend::GetWindowImage(WindowHandle window, WindowImage& out) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_windows.find(window);
  if (it == m_windows.end()) return false;
  out = it->second;
  return true;
}

int HeadlessBackend::GetWindowCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<int>(m_windows.size());
}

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
  const uintptr_t flags = MouseFlags();
  PostMessage(window, kMessageMouseMove, flags, PointParam(x, y));
}

void HeadlessBackend::InjectMouseButton(WindowHandle window, int button, bool down, int x, int y) {
  if (button < 0 || button > 2) return;
  const ButtonMessages& messages = kButtons[button];
  SetKey(messages.virtualKey, down);
  const uintptr_t flags = MouseFlags();
  PostMessage(window, down ? messages.down : messages.up, flags, PointParam(x, y));
}

void HeadlessBackend::InjectWheel(WindowHandle window, int delta, int x, int y) {
  const uintptr_t flags = MouseFlags();
  const uintptr_t notches = static_cast<uint16_t>(static_cast<int16_t>(delta));
  PostMessage(window, kMessageMouseWheel, (notches << 16) | flags, PointParam(x, y));
}

void HeadlessBackend::InjectKey(WindowHandle window, int virtualKey, bool down) {
  SetKey(virtualKey, down);
  PostMessage(window, down ? kMessageKeyDown : kMessageKeyUp, static_cast<uintptr_t>(virtualKey),
              down ? kKeyPressParam : kKeyReleaseParam);
}

void HeadlessBackend::InjectChar(WindowHandle window, char16_t character) {
  PostMessage(window, kMessageChar, character, kKeyPressParam);
}

}  // namespace platform::headless
