#pragma once
#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/TouchInput.h"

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
    // As last placed and shown.
    WindowRect clientScreen;
    uint32_t style = 0;
    WindowHandle owner = 0;
    int showCommand = -1;
    bool acceptsDrops = false;
    // Every present, whole, in parts or layered.
    int presents = 0;
    // The input shape, one byte a pixel; empty while the whole window
    // takes the pointer.
    std::vector<uint8_t> inputShape;
    // The input purpose last asked for: numbers, or free text.
    bool numericInput = false;
    // What the last present copied: the whole image, or its rectangles.
    std::vector<WindowRect> lastCopied;
    int scrollCopies = 0;
    // Set by a layered present, with the constant alpha it gave; its pixels
    // are kept premultiplied as handed over.
    bool layered = false;
    int constantAlpha = 255;
  };

  // A caption 24 pixels high; a sizing border of 4 on every side.
  static constexpr int kCaptionHeight = 24;
  static constexpr int kSizeBorder = 4;

  HeadlessBackend();

  const char* GetName() const override { return "headless"; }
  void DeliverPendingInput() override {}
  void Block(std::unique_lock<std::mutex>& queueLock, std::condition_variable& posted) override;
  void WakeUp() override {}
  bool CreateNativeWindow(WindowHandle window, const WindowSpec& windowSpec) override;
  void DestroyNativeWindow(WindowHandle window) override;
  void Present(WindowHandle window, const uint32_t* pixels, int width, int height,
               int stride) override;
  void PresentRects(WindowHandle window, const uint32_t* pixels, int width, int height, int stride,
                    const WindowRect* rects, int count) override;
  void ScrollFront(WindowHandle window, const WindowRect& source, int dx, int dy) override;
  void PresentLayered(WindowHandle window, const uint32_t* premultiplied, int width, int height,
                      int stride, int constantAlpha) override;
  bool IsKeyDown(int virtualKey) override;
  FrameInsets GetFrameInsets(uint32_t style) override;
  bool PlaceNativeWindow(WindowHandle window, const WindowRect& clientScreen,
                         uint32_t style) override;
  void ShowNativeWindow(WindowHandle window, int showCommand) override;
  void SetNativeWindowTitle(WindowHandle window, std::u16string_view title) override;
  void SetNativeWindowAcceptsDrops(WindowHandle window, bool accept) override;
  bool GetMonitors(std::vector<MonitorInfo>& out) override;
  bool GetPointerPosition(int& x, int& y) override;
  bool SetPointerPosition(int x, int y) override;
  void SetPointerVisible(bool visible) override { m_pointerVisible = visible; }
  void SetPointerShape(int cursorId) override { m_pointerShape = cursorId; }
  bool AreMouseButtonsSwapped() override { return m_buttonsSwapped; }
  // Only remembered: the headless display sends every event to its window.
  void CapturePointer(WindowHandle window) override { m_capturedWindow = window; }
  WindowHandle GetCapturedWindow() const { return m_capturedWindow; }
  int GetKeyCharacter(int virtualKey) override;
  void SetNativeInputShape(WindowHandle window, const uint8_t* mask, int width,
                           int height) override;
  void SetNativeInputPurpose(WindowHandle window, bool numeric) override;

  // One monitor of 1920 x 1080 with a 40-pixel panel at the bottom until
  // set; an empty list makes the monitors unreadable.
  void SetMonitors(std::vector<MonitorInfo> monitors);
  void SetRefusesPlacement(bool refuse) { m_refusesPlacement = refuse; }
  void SetButtonsSwapped(bool swapped) { m_buttonsSwapped = swapped; }
  bool IsPointerVisible() const { return m_pointerVisible; }
  int GetPointerShape() const { return m_pointerShape; }

  // False for a window that does not exist (or no longer does).
  bool GetWindowImage(WindowHandle window, WindowImage& out) const;
  int GetWindowCount() const;
  // While set, window creation fails as a display without resources would.
  void SetRefusesWindows(bool refuse) { m_refusesWindows = refuse; }

  // Points are client coordinates of the window.
  void InjectMouseMove(WindowHandle window, int x, int y);
  // Button 0 left, 1 right, 2 middle.
  void InjectMouseButton(WindowHandle window, int button, bool down, int x, int y);
  // One notch is 120; the message carries the screen point, as a desktop's.
  void InjectWheel(WindowHandle window, int delta, int x, int y);
  // While Alt is held (and for Alt itself) the system-key messages come.
  void InjectKey(WindowHandle window, int virtualKey, bool down);
  void InjectChar(WindowHandle window, char16_t character);
  // False when the window does not accept files.
  bool InjectDrop(WindowHandle window, std::vector<std::u16string> paths, int x, int y);
  // The user moved or resized the window (client area in screen pixels).
  void InjectPlacement(WindowHandle window, const WindowRect& clientScreen, uintptr_t sizeKind);
  // The display activated the window (0: another program).
  void InjectActivation(WindowHandle window);
  // The display took the pointer grab away: the buttons stay as they are,
  // their releases lost.
  void InjectCaptureLost(WindowHandle window);
  // The pointer left the window's client area.
  void InjectMouseLeave(WindowHandle window);

  // One step of a pen timeline. The point is in client pixels of the
  // window; pressure 0 to 1 (above 0 the tip touches); tilt 1.0 upright
  // down to 0 flat; rotation a fraction of a turn; out of proximity the pen
  // sends nothing.
  struct PenStep {
    int x = 0;
    int y = 0;
    float pressure = 0.0f;
    float tilt = 1.0f;
    float rotation = 0.0f;
    bool eraser = false;
    bool inProximity = true;
  };
  // One step of a touch timeline (client pixels).
  struct TouchStep {
    uint32_t id = 0;
    TouchPhase phase = TouchPhase::kDown;
    int x = 0;
    int y = 0;
  };
  // One step of a scripted input timeline (client pixels of the window):
  // the pointer moves there, a mouse button (0 left, 1 right, 2 middle) or
  // a virtual key goes down or up, the pen or a finger does what its step
  // says, or the pointer grab is lost. The pointer moves with a button too.
  struct InputStep {
    enum class Kind { kMove, kButton, kKey, kPen, kTouch, kCaptureLost };
    Kind kind = Kind::kMove;
    int x = 0;
    int y = 0;
    int code = 0;
    bool down = false;
    PenStep pen;
    TouchStep touch;

    static InputStep Move(int x, int y) { return {Kind::kMove, x, y, 0, false, {}, {}}; }
    static InputStep Button(int button, bool down, int x, int y) {
      return {Kind::kButton, x, y, button, down, {}, {}};
    }
    static InputStep Key(int virtualKey, bool down) {
      return {Kind::kKey, 0, 0, virtualKey, down, {}, {}};
    }
    static InputStep Pen(const PenStep& pen) {
      return {Kind::kPen, pen.x, pen.y, 0, false, pen, {}};
    }
    static InputStep Touch(const TouchStep& touch) {
      return {Kind::kTouch, touch.x, touch.y, 0, false, {}, touch};
    }
    static InputStep CaptureLost() { return {Kind::kCaptureLost, 0, 0, 0, false, {}, {}}; }
  };
  // Queues the steps behind those still to come. Each arrives on its own
  // when the UI thread waits for a message or looks ahead and finds none,
  // its messages queued and the button, key and pointer state changed as
  // an Inject call would, so that a polling loop sees a drag unfold.
  void ScriptInput(WindowHandle window, const std::vector<InputStep>& steps);
  int GetScriptedStepsLeft() const;
  bool DeliverNextStep() override;

  // Plugs the pen tablet in (the screen pen device of TabletContext.h), or
  // pulls it out.
  void AttachPen(bool attached);
  // The pen also moves the pointer, and its tip presses the left button as
  // a desktop's pen does.
  void InjectPen(WindowHandle window, const PenStep& step);
  // A window with a stylus plug-in takes the contact there; one registered
  // for touch gets the touch message.
  void InjectTouch(WindowHandle window, const TouchStep& step);

 private:
  // The window's record with its front image at the size; null for an
  // unknown window. The lock is held by the caller.
  WindowImage* FrontOfSize(WindowHandle window, int width, int height);
  uintptr_t MouseFlags() const;
  void SetKey(int virtualKey, bool down);

  mutable std::mutex m_mutex;
  std::map<WindowHandle, WindowImage> m_windows;
  std::set<int> m_keysDown;
  bool m_refusesWindows = false;
  bool m_refusesPlacement = false;
  std::vector<MonitorInfo> m_monitors;
  int m_pointerX = 0;
  int m_pointerY = 0;
  std::atomic<bool> m_pointerVisible{true};
  std::atomic<int> m_pointerShape{0};
  std::atomic<bool> m_buttonsSwapped{false};
  std::atomic<WindowHandle> m_capturedWindow{0};
  bool m_penTipDown = false;
  struct ScriptedStep {
    WindowHandle window;
    InputStep step;
  };
  std::deque<ScriptedStep> m_script;
};

}  // namespace platform::headless
