#pragma once
#include <cstdint>

#include "framework/base/Array.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/Geometry.h"
#include "framework/base/WideString.h"

class CImage;
class CWidget;
class CWindowBase;

// The root of a window's widgets as the window code sees it: it owns the
// window's offscreen image (straight-alpha PixelARGB, the size of the
// client area), takes the window's input events and presents its image.
// This plain backdrop has no children: its dispatchers take nothing, and
// its image is filled with its background colour. The widget toolkit's
// backdrops derive from it and dispatch down their widget trees.
class CBackdrop : public tCCmdTarget {
 public:
  // An opaque dark grey, so that a new window shows it has an image.
  static constexpr uint32_t kDefaultBackground = 0xFF3C3C3Cu;

  CBackdrop();
  ~CBackdrop() override;
  CBackdrop(const CBackdrop&) = delete;
  CBackdrop& operator=(const CBackdrop&) = delete;

  // Resizes the offscreen image and fills it with the background colour;
  // non-zero (5) when the image cannot be had. The repaint flag marks the
  // window for painting.
  virtual int SetSize(int width, int height, int repaint);
  float GetWidth() const { return m_width; }
  float GetHeight() const { return m_height; }
  // The backdrop's origin in root coordinates: where its window stood when
  // it was last placed.
  virtual tCPoint LocalToRootPoint(tCPoint point) const { return point + m_origin; }
  void SetOrigin(tCPoint origin) { m_origin = origin; }

  // Copies the image to the window (the whole image, as the backends
  // redraw whole windows).
  virtual void Present();
  // Nothing when unchanged; otherwise stores it and places the window again
  // with its frame (origin and size as they are).
  virtual void SetTitleBar(int on, int redraw);
  int GetTitleBar() const { return m_titleBar; }
  int GetFullScreen() const { return m_fullScreen; }
  void SetFullScreen(int on) { m_fullScreen = on; }
  int IsLayered() const { return m_layered; }
  void SetLayered(int on) { m_layered = on; }

  CImage* GetImage() const { return m_image; }
  CWindowBase* GetWindow() const { return m_window; }
  void SetWindow(CWindowBase* window) { m_window = window; }
  const tCString& GetResourceName() const { return m_resourceName; }
  void SetResourceName(const tCString& name) { m_resourceName = name; }
  uint32_t GetBackground() const { return m_background; }
  void SetBackground(uint32_t colour) { m_background = colour; }

  // The widget under the system cursor, refreshed by the window; null for a
  // plain backdrop.
  virtual void RefreshHoverWidget() { m_hoverWidget = nullptr; }
  void ClearHoverWidgets() {
    m_hoverWidget = nullptr;
    m_otherWindowHoverWidget = nullptr;
  }
  CWidget* GetHoverWidget() const { return m_hoverWidget; }
  // The widget that last took the keyboard focus in this window; a widget
  // clears it when it is destroyed. Not owned.
  CWidget* GetFocusedWidget() const { return m_focusedWidget; }
  void SetFocusedWidget(CWidget* widget) { m_focusedWidget = widget; }
  // Widgets whose presses right after the program was activated are dropped.
  tCArray<CWidget*>& GetGuardedWidgets() { return m_guardedWidgets; }

  // The custom cursor. Without a cursor widget, as here, showing and hiding
  // go to the system cursor and moving does nothing.
  virtual void ShowCursorWidget();
  virtual void HideCursorWidget();
  virtual int IsCursorWidgetVisible();
  virtual void MoveCursorWidget(tCPoint /*pointInBackdrop*/) {}

  // The main window's creation calls the hook (0 goes on) and then marks
  // the backdrop attached.
  virtual int OnWindowAttached() { return 0; }
  void MarkAttached() { m_attached = 1; }
  int IsAttached() const { return m_attached; }

  // Notifications that nobody else took; 0 for a plain backdrop.
  virtual int HandleMessage(uint32_t /*code*/, tCCmdTarget* /*sender*/, int64_t /*value*/) {
    return 0;
  }

  // The event dispatchers: each answers a result code and puts the widget
  // that took the event (null: none) into *taken.
  virtual int DispatchTick(CWidget** taken);
  virtual int DispatchKeyDown(int keyCode, CWidget** taken);
  virtual int DispatchKeyUp(int virtualKey, CWidget** taken);
  virtual int DispatchTimer(int timerId, CWidget** taken);
  virtual int DispatchMouseMove(tCPoint point, CWidget** taken);
  virtual int DispatchLeftDown(tCPoint point, CWidget** taken);
  virtual int DispatchLeftUp(tCPoint point, CWidget** taken);
  virtual int DispatchMiddleDown(tCPoint point, CWidget** taken);
  virtual int DispatchMiddleUp(tCPoint point, CWidget** taken);
  virtual int DispatchRightDown(tCPoint point, CWidget** taken);
  virtual int DispatchRightUp(tCPoint point, CWidget** taken);
  // delta: {horizontal, vertical}.
  virtual int DispatchWheel(tCPoint point, const tCPoint* delta, CWidget** taken);
  // A two-finger gesture: record {scale, rotation, translation x, y}.
  virtual int DispatchDrop(tCPoint point, const float* record, int phase, CWidget** taken);

 protected:
  float m_width = 0.0f;
  float m_height = 0.0f;
  CWidget* m_hoverWidget = nullptr;
  CWidget* m_otherWindowHoverWidget = nullptr;

 private:
  int m_titleBar = 1;
  int m_fullScreen = 0;
  int m_layered = 0;
  int m_attached = 0;
  uint32_t m_background = kDefaultBackground;
  tCPoint m_origin;
  CImage* m_image = nullptr;
  CWindowBase* m_window = nullptr;
  CWidget* m_focusedWidget = nullptr;
  tCString m_resourceName;
  tCArray<CWidget*> m_guardedWidgets;
};

// The modal backdrops open now (dialogs); the window procedure asks for the
// top one. Not owned.
void PushModalBackdrop(CBackdrop* backdrop);
// Removes the last entry equal to it.
void PopModalBackdrop(CBackdrop* backdrop);
CBackdrop* GetTopBackdrop();
