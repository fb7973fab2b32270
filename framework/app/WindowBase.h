#pragma once
#include "framework/base/CmdTarget.h"
#include "framework/base/Geometry.h"
#include "framework/base/WideString.h"

class CWindowBackdrop;
class CWidget;

// The half of a window that does not depend on the platform: its client
// size, its backdrop (owned) and the forwarding of input events to the
// backdrop. Notifications about the window name it as their sender.
// Results are framework result codes: 0, 1 for a size of zero or less given
// to SetRect, 6 for a bad argument or a placement the display refused.
class CWindowBase : public tCCmdTarget {
 public:
  // Placement flags.
  static constexpr int kPlaceMaximised = 0x01;
  static constexpr int kPlaceCentreX = 0x02;
  static constexpr int kPlaceCentreY = 0x04;
  static constexpr int kPlaceFractionPosition = 0x08;
  static constexpr int kPlaceFractionSize = 0x10;
  static constexpr int kPlaceSizingBorder = 0x20;

  CWindowBase() = default;
  // Closes: the backdrop is deleted.
  ~CWindowBase() override;
  CWindowBase(const CWindowBase&) = delete;
  CWindowBase& operator=(const CWindowBase&) = delete;

  // False when the window could not be made: the object has then deleted
  // itself.
  virtual bool Create(int width, int height, const tCString& className, int iconId) = 0;
  virtual int SizeAndCenter(int width, int height, bool redraw) = 0;
  virtual int SizeAndCenterRelative(float fw, float fh, bool redraw) = 0;
  // With keepSize the old backdrop is deleted and the new one takes its
  // size; otherwise only the pointer is replaced.
  virtual void SetBackdrop(CWindowBackdrop* backdrop, bool keepSize);
  virtual int Show(bool show) = 0;
  virtual int SetIcon(int iconId) = 0;
  virtual void Destroy() = 0;
  virtual int SetTitle(const tCString& /*title*/) { return 0; }
  virtual tCString GetTitle() { return tCString(); }
  void SetRelativePosition(float fx, float fy) { SetRelativePosition(fx, fy, true); }
  virtual int SetRelativePosition(float fx, float fy, bool redraw) = 0;
  void SetPosition(int x, int y) { SetPosition(x, y, true); }
  virtual int SetPosition(int x, int y, bool redraw) = 0;
  virtual tCPoint GetScreenOrigin() = 0;
  virtual tCRect GetScreenRect() = 0;
  void Center() { Center(true); }
  virtual int Center(bool redraw) = 0;
  virtual int SetRect(int x, int y, int width, int height, bool redraw) = 0;
  virtual int ResizeRelative(float fw, float fh, bool redraw) {
    return SizeAndCenterRelative(fw, fh, redraw);
  }
  virtual int Resize(int width, int height, bool redraw) {
    return SizeAndCenter(width, height, redraw);
  }
  virtual int ApplyPlacement(int flags, float width, float height, const tCPointF* position,
                             bool redraw) = 0;
  virtual tCRect ComputePlacement(int flags, float width, float height,
                                  const tCPointF* position) = 0;
  virtual void SetFullMonitor(int on, int argument);
  virtual void OnFullMonitorChanged(int on, int argument) = 0;
  virtual void BringToTop() = 0;
  virtual void SetOpacity(float opacity) = 0;
  virtual float GetOpacity() = 0;
  virtual void Flash() = 0;

  // Input events, passed to the backdrop; a failure code goes to the error
  // reporter. Nothing happens without a backdrop.
  virtual int OnTick();
  virtual int UpdateHoverWidget();
  virtual void OnKeyDown(int keyCode);
  virtual void OnKeyUp(int virtualKey);
  virtual void OnTimer(int timerId);
  virtual void OnLeftDown(tCPoint point);
  virtual void OnLeftUp(tCPoint point);
  virtual void OnMiddleDown(tCPoint point);
  virtual void OnMiddleUp(tCPoint point);
  virtual void OnWheel(tCPoint point, int horizontal, int vertical, int* taken);
  virtual void OnMouseMove(tCPoint point);
  virtual void OnMouseLeave();
  virtual void OnRightDown(tCPoint point);
  virtual void OnRightUp(tCPoint point);
  virtual void OnGesture(const tCPoint* centre, const float* record, int phase);

  // Sizes the backdrop and its image: nothing without a backdrop, for a
  // width of 7 or less, or when the size is already that.
  virtual void SetBufferSize(int width, int height);
  virtual void OnPaint() = 0;
  virtual bool IsCursorOver() = 0;
  virtual void SetSystemKeys(bool /*on*/) {}
  virtual bool GetSystemKeys() { return false; }
  virtual void Close();

  // Marks the whole client area for painting; shows the backdrop's image
  // now. Nothing without a platform window.
  virtual void Invalidate() {}
  virtual void PresentImage() {}
  // The backdrop's presentation: moves the window's shown pixels of the
  // source rectangle by the offset; copies rectangles of the backdrop's
  // image; updates a layered window with the whole image (premultiplied) at
  // the window's opacity.
  virtual void ScrollShownPixels(const tCRect& /*source*/, tCPoint /*offset*/) {}
  virtual void CopyImageRects(const tCRect* /*rects*/, int /*count*/) {}
  virtual void UpdateLayeredWindow() {}

  int IsOpen() const { return m_open; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  CWindowBackdrop* GetBackdrop() const { return m_backdrop; }
  int GetFullMonitor() const { return m_fullMonitor; }
  int IsMaximised() const { return m_maximised; }
  void SetMaximised(int on) { m_maximised = on; }
  int IsResizable() const { return m_resizable; }

 protected:
  // Only the press guard of OnLeftDown: true when the press is dropped.
  bool IsGuardedActivationClick() const;

  int m_open = 0;
  int m_width = 0;
  int m_height = 0;
  CWindowBackdrop* m_backdrop = nullptr;
  int m_fullMonitor = 0;
  int m_maximised = 1;
  int m_resizable = 0;
};

// Set while any window of the program is the active one.
int IsApplicationActive();
void SetApplicationActive(int active);
