#pragma once
#include <cstdint>

#include "framework/app/AppWindow.h"
#include "framework/base/Geometry.h"

// A floating tool window: a borderless popup beside the main window with
// its own backdrop, presented as a layered window. Clicks fall through
// where its backdrop shows nothing, the window hosting the current modal
// dialog stays in front, it keeps on screen when the display changes, and
// keys its widgets do not take go on to the main window.
class CPaletteWindow : public CAppWindow {
 public:
  // The drag notifications, sent to the backdrop target with the window's
  // screen rectangle.
  static constexpr uint32_t kDragBegin = 0xF0000281;
  static constexpr uint32_t kDragMoved = 0xF0000280;
  static constexpr uint32_t kDragEnd = 0xF0000282;

  CPaletteWindow() = default;
  ~CPaletteWindow() override = default;

  // The rectangle is the wanted client area in screen pixels. False (the
  // object deleted) when the window or its backdrop cannot be made.
  virtual bool CreateToolWindow(tCRect* rect, int bringToTop);
  // Every backdrop the window is given, at creation or later, is presented
  // as a layered window.
  void SetBackdrop(CWindowBackdrop* backdrop, bool keepSize) override;
  int Show(bool show) override;
  void OnKeyDown(int keyCode) override;
  void OnKeyUp(int virtualKey) override;
  intptr_t WindowProc(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                      intptr_t lParam) override;
  // Every present also tells the display where the window takes the pointer.
  void PresentImage() override;
  void CopyImageRects(const tCRect* rects, int count) override;
  void UpdateLayeredWindow() override;

  int GetBringToTop() const { return m_bringToTop; }
  // A window that takes no pointer lets every click through to the windows
  // below, wherever its picture lies, and only shows something: it takes
  // no keys either, leaving them with the window that has them.
  void SetTakesPointer(int takes);
  int GetTakesPointer() const { return m_takesPointer; }

 private:
  // The top modal backdrop is this window's.
  bool HostsTopModal() const;
  // The window of the top modal backdrop is another one.
  bool IsModalElsewhere() const;
  void KeepOnWorkArea();
  void UpdateInputShape();

  int m_bringToTop = 0;
  int m_takesPointer = 1;
};
