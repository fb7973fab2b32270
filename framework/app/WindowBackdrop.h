#pragma once
#include <cstdint>

#include "framework/app/GestureRecord.h"
#include "framework/base/Array.h"
#include "framework/base/Geometry.h"
#include "framework/base/WideString.h"

class CImage;
class CImage8;
class CWidget;
class CWindowBase;
class tCCmdTarget;

// What a window sees of the root of its widgets: the backdrop owns the
// window's offscreen image and its widget tree, takes every input event of
// the window, and presents what was repainted. The widget toolkit
// implements it. Dispatchers answer a result code and name the widget that
// took the event in the handled word; points are window-client pixels.
class CWindowBackdrop {
 public:
  virtual ~CWindowBackdrop() = default;

  virtual void SetWindow(CWindowBase* window) = 0;
  virtual CWindowBase* GetWindow() const = 0;

  // Makes or resizes the offscreen image; 5 when it cannot be had.
  virtual int SetSize(float width, float height, int present) = 0;
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  virtual CImage* GetImage() const = 0;
  // Repaints what is dirty and copies it to the window.
  virtual void Present() = 0;

  // A title bar with the system buttons (1) or a borderless window (0).
  virtual int GetSystemFrame() const = 0;
  virtual int SetSystemFrame(int on, int present) = 0;
  // Placement takes the whole monitor rather than its work area.
  virtual int GetFullScreen() const = 0;
  // The window is layered: it shows only what the backdrop presents.
  virtual int IsLayered() const = 0;
  virtual void SetLayered(int layered) = 0;
  virtual void LocalToScreenPoint(tCPoint& point) = 0;
  // 1 when the client point lies on what the backdrop shows.
  virtual int HitTest(tCPoint point) = 0;
  // Writes where the backdrop takes the pointer (non-zero) into the 8-bit
  // mask, from its top-left corner; 5 when the mask cannot be written.
  virtual int BuildHitMask(CImage8* mask) = 0;
  // The name a main window's class takes when none is given.
  virtual const tCString& GetName() const = 0;

  // The widget under the pointer, and the one another window's backdrop
  // reported.
  virtual void UpdateHover() = 0;
  virtual void ClearHoverWidgets() = 0;
  virtual CWidget* GetHoverWidget() const = 0;
  // Widgets whose presses right after the program was activated are dropped.
  virtual tCArray<CWidget*>& ClickGuardList() = 0;

  // The custom cursor; without one these reach the system cursor.
  virtual void ShowCursor() = 0;
  virtual void HideCursor() = 0;
  virtual int IsCursorShown() = 0;
  virtual int MoveCursorToPointer() = 0;

  // Hooks of the main window's life: attached (0 goes on), first size-limits
  // query, closing.
  virtual int OnWindowAttached() { return 0; }
  virtual void OnWindowMinMax() {}
  virtual void OnWindowClosing() {}
  // Non-zero when pen press-and-hold is to be switched off.
  virtual int DisablesPressAndHold() { return 0; }
  void MarkAttached() { m_attached = 1; }
  int IsAttached() const { return m_attached; }

  // Notifications nobody else took.
  virtual int HandleMessage(uint32_t code, tCCmdTarget* sender, int64_t value) = 0;
  virtual int DispatchTick() = 0;
  virtual int DispatchKeyDown(CWidget** handled, int value) = 0;
  virtual int DispatchKeyUp(CWidget** handled, int value) = 0;
  virtual int DispatchTimer(CWidget** handled, int value) = 0;
  virtual int DispatchMouseMove(CWidget** handled, tCPoint point) = 0;
  // The pointer left the window: what followed it there can go.
  virtual int DispatchPointerLeft() { return 0; }
  virtual int DispatchLeftDown(CWidget** handled, tCPoint point) = 0;
  virtual int DispatchLeftUp(CWidget** handled, tCPoint point) = 0;
  virtual int DispatchMiddleDown(CWidget** handled, tCPoint point) = 0;
  virtual int DispatchMiddleUp(CWidget** handled, tCPoint point) = 0;
  // first: horizontal turn, second: vertical.
  virtual int DispatchWheel(CWidget** handled, int first, int second, tCPoint point) = 0;
  virtual int DispatchRightDown(CWidget** handled, tCPoint point) = 0;
  virtual int DispatchRightUp(CWidget** handled, tCPoint point) = 0;
  virtual int DispatchGesture(CWidget** handled, tCPoint point, const SGestureRecord& record,
                              int phase) = 0;

 private:
  int m_attached = 0;
};

// How the window layer reaches the toolkit, which lies above it: the
// toolkit registers these while the program loads.
struct WindowBackdropHooks {
  // A new backdrop for a window that was given none; null when it cannot
  // be had.
  CWindowBackdrop* (*create)();
  // The backdrop of the top entry of the modal widget stack; null when the
  // stack is empty.
  CWindowBackdrop* (*topModal)();
  // The backdrop at the root of the widget's tree; null for a null widget
  // or a tree whose root is no backdrop.
  CWindowBackdrop* (*backdropOf)(CWidget* widget);
};

// The hooks must outlive their registration; null removes them.
void RegisterWindowBackdropHooks(const WindowBackdropHooks* hooks);
// Null without hooks.
CWindowBackdrop* CreateWindowBackdrop();
CWindowBackdrop* GetTopBackdrop();
CWindowBackdrop* GetWidgetBackdrop(CWidget* widget);
