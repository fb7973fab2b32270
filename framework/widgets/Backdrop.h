#pragma once
#include <cstdint>

#include "framework/app/WindowBackdrop.h"
#include "framework/base/Array.h"
#include "framework/imaging/PixelARGB.h"
#include "framework/imaging/Region.h"
#include "framework/widgets/Widget.h"

class CGradient;
class CImage;
class CImage8;
struct SWidgetChunkTable;

// A queued copy of the window's own pixels: the source rectangle moved by
// (dx, dy), window-client coordinates.
struct ScrollCopy {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int dx = 0;
  int dy = 0;
};

struct CursorEntry {
  CWidget* widget = nullptr;
  int hotspotX = 0;
  int hotspotY = 0;
};

// The root widget of a window: it owns the window's offscreen image, into
// which its tree is drawn; collects the rectangles to repaint (its dirty
// region, in its own coordinates, which are the window's client
// coordinates) and presents them; routes the window's input through the
// modal widget stack and the drag widget into the tree; and keeps the
// keyboard focus, the widget under the pointer and the custom cursor.
// Created hidden; visible once SetSize has made its image; presents only
// once ready.
class CBackdrop : public CWidget, public CWindowBackdrop {
 public:
  static constexpr uint32_t kDefaultBackground = 0xFF303050u;

  CBackdrop();
  // Leaves nothing pointing at it: it leaves the modal stack and the
  // command target, and its tree goes while it is whole, each widget
  // forgotten by every backdrop as it goes (the main backdrop keeps the
  // widget under the pointer in another window).
  ~CBackdrop() override;

  int32_t GetTypeCode() const override { return kWidgetTypeBackdrop; }

  // Loading from the backdrop's record: besides every widget's chunks, the
  // background, gradient, cursors and window style. The images and cursors
  // it names are loaded once the children are built.
  class CBWidgetDataHolder;
  // A new backdrop loaded by name; null, and nothing left, on failure.
  static CBackdrop* CreateFromResource(const tCString& name, tCStream* file, tCResourceDirectory* directory);
  int ReadDataBlock(tCStream* file) override;
  int ParseDataChunk(int32_t tag, tCMemFile* chunk, CWidgetDataHolder& holder) override;
  static const SWidgetChunkTable& DataChunks();

  // Size, visibility and frame.
  int SetSize(float width, float height, int present) override;
  void SetVisible(int visible, int present) override;
  int GetWidth() const override { return CWidget::GetWidth(); }
  int GetHeight() const override { return CWidget::GetHeight(); }
  const tCString& GetName() const override { return CWidget::GetName(); }
  CImage* GetImage() const override { return m_image; }
  void SetWindow(CWindowBase* window) override { m_window = window; }
  CWindowBase* GetWindow() const override { return m_window; }
  int GetSystemFrame() const override { return m_systemFrame; }
  // Asks the window to restyle itself where it stands; the window's result.
  int SetSystemFrame(int on, int present) override;
  int GetFullScreen() const override { return m_fullScreen; }
  void SetFullScreen(int on) { m_fullScreen = on; }
  int IsLayered() const override { return m_layered; }
  void SetLayered(int layered) override { m_layered = layered; }
  uint32_t GetBackground() const { return m_background; }
  void SetBackground(uint32_t colour) { m_background = colour; }
  // The image tiled from the backdrop's origin under the gradient; the
  // backdrop owns it unless a pool does. Null paints the colour.
  void SetBackgroundImage(CImage* image);
  CImage* GetBackgroundImage() const { return m_backgroundImage; }
  // The gradient over the background; owned unless pooled.
  void SetGradient(CGradient* gradient);
  CGradient* GetGradient() const { return m_gradient; }
  int GetGradientOpacity() const { return m_gradientOpacity; }
  void SetGradientOpacity(int opacity) { m_gradientOpacity = opacity; }
  // In turns; 0 runs the gradient top to bottom.
  float GetGradientAngle() const { return m_gradientAngle; }
  void SetGradientAngle(float turns) { m_gradientAngle = turns; }
  int IsGradientRadial() const { return m_radialGradient; }
  void SetGradientRadial(int radial) { m_radialGradient = radial; }
  // Fractions of the width and height.
  void SetGradientCentre(float x, float y) {
    m_gradientCentreX = x;
    m_gradientCentreY = y;
  }

  // The root conversions run from screen coordinates: the window's client
  // origin lies between them.
  void RootToLocalPoint(tCPoint& point) override { ScreenToLocalPoint(point); }
  void RootToLocalRect(tCRect& rect) override { ScreenToLocalRect(rect); }
  void LocalToRootPoint(tCPoint& point) override { LocalToScreenPoint(point); }
  void LocalToRootRect(tCRect& rect) override { LocalToScreenRect(rect); }
  void ScreenToLocalPoint(tCPoint& point);
  void ScreenToLocalRect(tCRect& rect);
  void LocalToScreenPoint(tCPoint& point) override;
  void LocalToScreenRect(tCRect& rect);

  // The offscreen pixel, 0 outside the image.
  PixelARGB GetPixel(tCPoint point);
  // Hit where the image's alpha reaches the threshold; always with 0.
  int HitTest(tCPoint point) override;
  int BuildHitMask(CImage8* mask) override;
  // The background colour or tiled image, with the gradient over it; 5
  // when the target or the image cannot be locked.
  int OnDraw(const tCRect& rect, CImage* target, int opacity) override;

  // The program-wide modal stack, whichever backdrop is asked: the top
  // widget takes every event. The shared-ticks form lets ticks reach the
  // whole tree still.
  virtual int PushModal(CWidget* widget);
  virtual int PushModalSharedTicks(CWidget* widget);
  virtual int PopModal();

  // Input routing.
  int HandleMessage(uint32_t code, tCCmdTarget* sender, int64_t value) override;
  int DispatchKeyDown(CWidget** handled, int value) override;
  int DispatchKeyUp(CWidget** handled, int value) override;
  int DispatchTimer(CWidget** handled, int value) override;
  int DispatchTick() override;
  int DispatchMouseMove(CWidget** handled, tCPoint point) override;
  int DispatchLeftDown(CWidget** handled, tCPoint point) override;
  int DispatchLeftUp(CWidget** handled, tCPoint point) override;
  int DispatchMiddleDown(CWidget** handled, tCPoint point) override;
  int DispatchMiddleUp(CWidget** handled, tCPoint point) override;
  int DispatchWheel(CWidget** handled, int first, int second, tCPoint point) override;
  int DispatchRightDown(CWidget** handled, tCPoint point) override;
  int DispatchRightUp(CWidget** handled, tCPoint point) override;
  int DispatchGesture(CWidget** handled, tCPoint point, const SGestureRecord& record,
                      int phase) override;
  virtual int Tick() { return DispatchTick(); }

  // Focus: the top of the focus chain keeps the widget that took the focus
  // and tells the application of the change.
  CWidget* SetFocusChild(CWidget* child, CWidget* target, int announce) override;
  CWidget* GetFocusedWidget() const { return m_focusedWidget; }
  void SetFocusedWidget(CWidget* widget) { m_focusedWidget = widget; }
  // A widget that goes is no longer the focused one, nor under the pointer,
  // nor guarded against activation clicks.
  void ForgetWidget(const CWidget* widget);
  // The same in every backdrop there is.
  static void ForgetEverywhere(const CWidget* widget);

  // The dirty region and presentation.
  void InvalidateRect(const tCRect& rect, int present) override;
  void Present() override;
  // Repaints the dirty rectangles without touching the window; they stay.
  virtual int RedrawDirty();
  virtual void ClearDirty() { m_dirty.Clear(); }
  virtual int RenderRect(const tCRect& rect);
  virtual void SetReady() { m_ready = 1; }
  virtual int IsReady() const { return m_ready; }
  virtual int IsPresentHeld() const { return m_presentHolds > 0; }
  virtual void HoldPresent(int on);
  virtual int IsInvalidateHeld() const { return m_invalidateHolds > 0; }
  virtual void HoldInvalidate(int on);
  virtual int GetPresentCount() const { return m_presentCount; }
  // 0, or 5 when the list cannot grow.
  virtual int AddScrollCopy(const tCRect& source, tCPoint offset);
  // The copies queued for the next present, in order.
  const tCArray<ScrollCopy>& GetScrollCopies() const { return m_scrollCopies; }
  const CRegion& GetDirtyRegion() const { return m_dirty; }

  // Hooks of the main-window backdrop.
  virtual int BuildContent() { return 0; }

  // Cursors: a cursor widget is linked to the backdrop without being one
  // of its children and drawn over everything.
  virtual int AddCursor(CWidget* widget, tCPoint hotspot);
  // 6 for an unknown name or id, and for an index past the list.
  virtual int SelectCursorByName(const tCString& name);
  virtual int SelectCursorById(int id);
  virtual int SelectCursorAt(int index);
  virtual int SetCursorWidget(CWidget* widget, tCPoint hotspot);
  int MoveCursorToPointer() override;
  void HideCursor() override;
  void ShowCursor() override;
  int IsCursorShown() override;
  virtual CWidget* GetCursorWidget() const { return m_cursorWidget; }
  // The point of the cursor widget that sits under the pointer.
  tCPoint GetCursorHotspot() const { return m_cursorHotspot; }
  virtual int GetCursorCount() const { return m_cursors.GetCount(); }
  virtual CWidget* GetCursorAt(int index) const;

  // Hover tracking.
  virtual void SetHoverTracking(int on);
  virtual int IsHoverTracking() const { return m_hoverTracking; }
  CWidget* GetHoverWidget() const override { return m_hoverWidget; }
  virtual CWidget* GetActiveHoverWidget() const;
  virtual CWidget* GetOtherHoverWidget() const { return m_otherHoverWidget; }
  virtual CWidget* GetActiveOtherHoverWidget() const;
  void UpdateHover() override;
  void ClearHoverWidgets() override {
    m_hoverWidget = nullptr;
    m_otherHoverWidget = nullptr;
  }

  tCArray<CWidget*>& ClickGuardList() override { return m_clickGuards; }

 private:
  // The top modal widget's parent's view of a window point.
  static tCPoint ForModal(CWidget* top, tCPoint point);
  // A press while a widget is pushed: one that it leaves unhandled tells it
  // with the message.
  int DispatchPress(CWidget** handled, tCPoint point, uint32_t unhandledMessage,
                    int (CWidget::*dispatch)(CWidget**, tCPoint));
  // A queued copy applied to the offscreen image, clipped to it as the
  // window clips its own.
  void ScrollImage(const ScrollCopy& copy);
  // Present's copy to the window.
  void CopyToWindow(const tCArray<ScrollCopy>& scrollCopies, const tCArray<tCRect>& rects);
  // Layered windows take premultiplied pixels.
  void PremultiplyRect(const tCRect& rect);
  // One dirty rectangle repainted; the first error.
  int RepaintRect(const tCRect& rect);
  void ForgetCursorWidget();
  // What the record names, loaded once the children are built.
  int FinishBackdropBlock(CBWidgetDataHolder& holder, tCStream* file);
  // The gradient's colour at a backdrop pixel.
  uint32_t GradientColourAt(const uint32_t* table, int x, int y) const;

  CImage* m_image = nullptr;
  CRegion m_dirty;
  CWidget* m_focusedWidget = nullptr;
  int m_ready = 0;
  int m_presentHolds = 0;
  int m_invalidateHolds = 0;
  CWindowBase* m_window = nullptr;
  int m_systemFrame = 1;
  CWidget* m_cursorWidget = nullptr;
  tCPoint m_cursorHotspot;
  tCArray<CursorEntry> m_cursors;
  uint32_t m_background = kDefaultBackground;
  int m_hoverTracking = 0;
  CWidget* m_hoverWidget = nullptr;
  CWidget* m_otherHoverWidget = nullptr;
  tCArray<CWidget*> m_clickGuards;
  int m_presentCount = 0;
  int m_layered = 0;
  tCArray<ScrollCopy> m_scrollCopies;
  int m_fullScreen = 0;
  CImage* m_backgroundImage = nullptr;
  CGradient* m_gradient = nullptr;
  int m_gradientOpacity = 200;
  float m_gradientAngle = 0.0f;
  int m_radialGradient = 0;
  float m_gradientCentreX = 0.5f;
  float m_gradientCentreY = 0.5f;
  // The backdrops that exist, linked through themselves so that joining
  // the list cannot fail.
  static CBackdrop* s_firstLive;
  CBackdrop* m_previousLive = nullptr;
  CBackdrop* m_nextLive = nullptr;
};

// The backdrop of the top modal widget; null when none is pushed or the
// top widget lies under no backdrop.
CBackdrop* GetTopModalBackdrop();
// The main window's backdrop when it is one of the toolkit's; else null.
CBackdrop* GetMainBackdrop();

// Ends a suspension of a backdrop's presentation when released or
// destroyed; a second release does nothing.
struct SScreenUpdateHold {
  SScreenUpdateHold() = default;
  // Holds the backdrop's presentation at once (null holds nothing).
  explicit SScreenUpdateHold(CBackdrop* held);
  ~SScreenUpdateHold() { Release(); }
  SScreenUpdateHold(const SScreenUpdateHold&) = delete;
  SScreenUpdateHold& operator=(const SScreenUpdateHold&) = delete;
  void Release();

  CBackdrop* backdrop = nullptr;
};
