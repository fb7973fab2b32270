#pragma once
#include <cstdint>
#include <memory>

#include "framework/app/WindowBase.h"
#include "platform/Window.h"

class CManipulationEventSink;
class CManipulationProcessor;
class CRealTimeStylusInput;

// Every on-screen window of the program: a top-level platform window whose
// whole client area shows its backdrop's offscreen image, placed and sized
// in step with the backdrop, and whose window procedure turns platform
// messages into the backdrop's events. Made on the UI thread and used there
// only. Windows list themselves in the application's window list while
// they exist.
class CWinWindow : public CWindowBase {
 public:
  // The frame of a window with a title bar: caption, system menu,
  // minimise and maximise boxes; the same with a sizing border.
  static constexpr uint32_t kTitleFrame = 0xCB0000;
  static constexpr uint32_t kSizingTitleFrame = 0xCF0000;

  CWinWindow();
  // Forgets a platform window that still exists, leaves the window list and
  // closes.
  ~CWinWindow() override;

  bool Create(int width, int height, const tCString& className, int iconId) override;
  int SizeAndCenter(int width, int height, bool redraw) override;
  int SizeAndCenterRelative(float fw, float fh, bool redraw) override;
  int Show(bool show) override;
  // Windows here carry no icons: the id is kept and 0 answered.
  int SetIcon(int iconId) override;
  void Destroy() override;
  int SetTitle(const tCString& title) override;
  // At most 1023 characters.
  tCString GetTitle() override;
  using CWindowBase::SetRelativePosition;
  int SetRelativePosition(float fx, float fy, bool redraw) override;
  using CWindowBase::SetPosition;
  int SetPosition(int x, int y, bool redraw) override;
  tCPoint GetScreenOrigin() override;
  tCRect GetScreenRect() override;
  using CWindowBase::Center;
  int Center(bool redraw) override;
  int SetRect(int x, int y, int width, int height, bool redraw) override;
  int ApplyPlacement(int flags, float width, float height, const tCPointF* position,
                     bool redraw) override;
  tCRect ComputePlacement(int flags, float width, float height,
                          const tCPointF* position) override;
  void OnFullMonitorChanged(int, int) override {}
  void BringToTop() override;
  void SetOpacity(float opacity) override;
  float GetOpacity() override { return m_opacity; }
  void Flash() override;
  void OnPaint() override;
  bool IsCursorOver() override;
  void SetSystemKeys(bool on) override { m_systemKeys = on ? 1 : 0; }
  bool GetSystemKeys() override { return m_systemKeys != 0; }
  void Invalidate() override;
  void PresentImage() override;
  void ScrollShownPixels(const tCRect& source, tCPoint offset) override;
  void CopyImageRects(const tCRect* rects, int count) override;
  void UpdateLayeredWindow() override;

  // The creation with placement flags (used for the main window).
  virtual bool CreatePlaced(int flags, float width, float height, float x, float y,
                            const tCString& className, int iconId);
  // The message table of every window of the program.
  virtual intptr_t WindowProc(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                              intptr_t lParam);
  // The platform window is gone: the object deletes itself.
  virtual void OnNcDestroy();
  // Keys pressed without a character of their own become key codes.
  virtual void OnVirtualKey(int virtualKey);

  // The stylus input (touch contacts here) of the window, when touch input
  // was enabled at its creation.
  CRealTimeStylusInput* GetStylusInput() const { return m_stylusInput.get(); }
  void SetStylusInput(std::unique_ptr<CRealTimeStylusInput> input);
  // A tool window's touch gestures.
  CManipulationEventSink* GetManipulationSink() const { return m_manipulationSink.get(); }
  CManipulationProcessor* GetManipulationProcessor() const {
    return m_manipulationProcessor.get();
  }
  void SetManipulation(std::unique_ptr<CManipulationEventSink> sink,
                       std::unique_ptr<CManipulationProcessor> processor);

  platform::WindowHandle GetHandle() const { return m_handle; }
  int GetIconId() const { return m_iconId; }

  // The procedure of every platform window of the program: the window
  // object in the window's user data takes the message.
  static intptr_t StaticWindowProc(platform::WindowHandle window, uint32_t message,
                                   uintptr_t wParam, intptr_t lParam);

 protected:
  // The frame from which the simple positioning operations work: the
  // main window's monitor, whole or its work area by the backdrop's
  // full-screen setting.
  tCRect PositioningFrame();
  // Makes the platform window with the client size at the screen origin;
  // false (the object deleted) when the display cannot.
  bool MakePlatformWindow(int width, int height, const tCString& className, uint32_t frame);
  // Drops, the plain backdrop when there is none; false (the platform
  // window destroyed, so the object too) when the backdrop cannot be made.
  bool FinishCreation();
  bool Place(const platform::WindowRect& outer, bool redraw, uint32_t extraFlags = 0);

  platform::WindowHandle m_handle = 0;
  int m_systemKeys = 0;
  float m_opacity = 1.0f;
  int m_iconId = -1;

 private:
  // The processor outlives its sink, which lets go of it first.
  std::unique_ptr<CManipulationProcessor> m_manipulationProcessor;
  std::unique_ptr<CManipulationEventSink> m_manipulationSink;
  std::unique_ptr<CRealTimeStylusInput> m_stylusInput;

  // The pen and touch rows of the window procedure.
  intptr_t OnTouchMessage(platform::WindowHandle window, uintptr_t wParam, intptr_t lParam);
  bool IsTouchGestureUnderWay() const;
  void EndTouchGestures();
  intptr_t OnActivation(uintptr_t wParam, intptr_t lParam);
  void OnWheelMessage(uintptr_t wParam, intptr_t lParam);
  void OnDroppedFiles(uintptr_t drop);
  void OnSizeMessage(uintptr_t kind, intptr_t lParam);
};

// The entry of the application's window list at the index, clamped to the
// list (the first for a negative index); null for an empty list.
CWinWindow* GetWindowAt(int index);
