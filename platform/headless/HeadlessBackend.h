#pragma once
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/Backend.h"

namespace platform::headless {

// The backend without a display. Windows are images in memory that tests
// read back; input comes from the Inject calls, which queue the same
// messages a display would and keep the button and key state that polling
// loops read.
class HeadlessBackend final : public Backend {
 public:
  struct WindowImage {
    int width = 0;
    int height = 0;
    std::u16string title;
    // Row after row, as last presented; all 0 before the first present.
    std::vector<uint32_t> pixels;
  };

  const char* GetName() const override { return "headless"; }
  void DeliverPendingInput() override {}
  void Block(std::unique_lock<std::mutex>& queueLock, std::condition_variable& posted) override;
  void WakeUp() override {}
  bool CreateNativeWindow(WindowHandle window, const WindowSpec& spec) override;
  void DestroyNativeWindow(WindowHandle window) override;
  void Present(WindowHandle window, const uint32_t* pixels, int width, int height,
               int stride) override;
  bool IsKeyDown(int virtualKey) override;

  // False for a window that does not exist (or no longer does).
  bool GetWindowImage(WindowHandle window, WindowImage& out) const;
  int GetWindowCount() const;
  // While set, window creation fails as a display without resources would.
  void SetRefusesWindows(bool refuse) { m_refusesWindows = refuse; }

  // Points are client coordinates of the window.
  void InjectMouseMove(WindowHandle window, int x, int y);
  // Button 0 left, 1 right, 2 middle.
  void InjectMouseButton(WindowHandle window, int button, bool down, int x, int y);
  // One notch is 120.
  void InjectWheel(WindowHandle window, int delta, int x, int y);
  void InjectKey(WindowHandle window, int virtualKey, bool down);
  void InjectChar(WindowHandle window, char16_t character);

 private:
  uintptr_t MouseFlags() const;
  void SetKey(int virtualKey, bool down);

  mutable std::mutex m_mutex;
  std::map<WindowHandle, WindowImage> m_windows;
  std::set<int> m_keysDown;
  bool m_refusesWindows = false;
};

}  // namespace platform::headless
