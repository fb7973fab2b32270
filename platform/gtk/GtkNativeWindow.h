#pragma once
#include <gtk/gtk.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Window.h"
#include "platform/gtk/GtkActivation.h"
#include "platform/gtk/GtkTouchpadPinch.h"

namespace platform::gtk {

// What every window of the backend shares.
struct GtkWindowShared {
  explicit GtkWindowShared(GtkActivation::Broadcast broadcast)
      : activation(std::move(broadcast)) {}
  GtkActivation activation;
  // The frame the window manager put around the last decorated window it
  // showed; none until one was shown (and none without a window manager).
  FrameInsets decoratedFrame;
  // The pointer shape over the windows; not owned, null for the default.
  GdkCursor* cursor = nullptr;
  // A copy of the last button or key event over the windows, which a
  // popup menu takes its grab for; null before the first.
  GdkEvent* lastInput = nullptr;
  void KeepInput(const GdkEvent* input) {
    if (lastInput) gdk_event_free(lastInput);
    lastInput = gdk_event_copy(input);
  }
  ~GtkWindowShared() {
    if (lastInput) gdk_event_free(lastInput);
  }
  GtkWindowShared(const GtkWindowShared&) = delete;
  GtkWindowShared& operator=(const GtkWindowShared&) = delete;
};

// The GTK side of one program window: a top-level GtkWindow whose drawing
// area, the client area, shows the window's image. Its signal handlers only
// turn GDK events into queued messages for the handle; nothing of the
// program runs inside them. UI thread only.
class GtkNativeWindow {
 public:
  GtkNativeWindow(WindowHandle handle, const WindowSpec& windowSpec, GtkWindowShared& shared);
  ~GtkNativeWindow();
  GtkNativeWindow(const GtkNativeWindow&) = delete;
  GtkNativeWindow& operator=(const GtkNativeWindow&) = delete;

  GtkWindow* GetGtkWindow() const { return GTK_WINDOW(m_window); }
  // The client area's GDK window, which the program's pointer grab takes,
  // so that the presses, moves and releases reach the area's handlers as
  // they do without a grab; null before the area is realised.
  GdkWindow* GetClientGdkWindow() const { return gtk_widget_get_window(m_area); }

  // Copies the image (straight alpha, stride in pixels) and asks GTK to
  // draw it when it next draws.
  void Present(const uint32_t* pixels, int width, int height, int stride);
  // Only the rectangles of the image, converted as Present does.
  void PresentRects(const uint32_t* pixels, int width, int height, int stride,
                    const WindowRect* rects, int count);
  // Runs GTK's pending work, and waits for the display's answers, until the
  // window has drawn what was presented, at most a fifth of a second. Its
  // handlers only queue messages, so nothing of the program runs.
  void DrawPresentedNow();
  // Moves what the window shows of the source rectangle by (dx, dy).
  void Scroll(const WindowRect& source, int dx, int dy);
  // The whole image, premultiplied already, shown through an RGBA visual
  // with the constant alpha multiplied in as the window's opacity.
  void PresentLayered(const uint32_t* premultiplied, int width, int height, int stride,
                      int constantAlpha);
  // The client area in screen pixels and the frame style.
  void Place(const WindowRect& clientScreen, uint32_t style);
  void Show(int showCommand);
  void SetTitle(std::u16string_view title);
  void Raise();
  void Flash();
  // Brings the window to the front with the keyboard focus, unless it has
  // it already.
  void Activate();
  // Whether a window manager may give the window the focus, as it maps or
  // when it is clicked.
  void SetTakesFocus(bool takes);
  void SetAcceptsDrops(bool accept);
  void ApplyCursor();
  // Where the window takes the pointer (one byte a client pixel); null for
  // everywhere. A layered window takes it only where its last image was
  // mostly opaque besides.
  void SetInputShape(const uint8_t* mask, int width, int height);
  // The input method's purpose: digits or free text.
  void SetInputPurpose(bool numeric);

 private:
  static gboolean OnDraw(GtkWidget* widget, cairo_t* cairo, gpointer self);
  static gboolean OnButton(GtkWidget* widget, GdkEventButton* event, gpointer self);
  static gboolean OnMotion(GtkWidget* widget, GdkEventMotion* event, gpointer self);
  static gboolean OnLeave(GtkWidget* widget, GdkEventCrossing* event, gpointer self);
  static gboolean OnScroll(GtkWidget* widget, GdkEventScroll* event, gpointer self);
  static gboolean OnKey(GtkWidget* widget, GdkEventKey* event, gpointer self);
  static void OnCommit(GtkIMContext* context, const char* text, gpointer self);
  static gboolean OnFocus(GtkWidget* widget, GdkEventFocus* event, gpointer self);
  static gboolean OnGrabBroken(GtkWidget* widget, GdkEventGrabBroken* event, gpointer self);
  // Whether the pointer lies outside the window's client area.
  bool IsPointerOutside() const;
  static gboolean OnDelete(GtkWidget* widget, GdkEvent* event, gpointer self);
  static gboolean OnConfigure(GtkWidget* widget, GdkEventConfigure* event, gpointer self);
  static void OnSizeAllocate(GtkWidget* widget, GdkRectangle* allocation, gpointer self);
  static gboolean OnWindowState(GtkWidget* widget, GdkEventWindowState* event, gpointer self);
  static void OnRealize(GtkWidget* widget, gpointer self);
  static void OnAreaRealize(GtkWidget* widget, gpointer self);
  static gboolean OnTouch(GtkWidget* widget, GdkEventTouch* event, gpointer self);
  static gboolean OnAnyEvent(GtkWidget* widget, GdkEvent* event, gpointer self);
  static void OnDragDataReceived(GtkWidget* widget, GdkDragContext* context, int x, int y,
                                 GtkSelectionData* data, unsigned info, unsigned time,
                                 gpointer self);

  void Post(uint32_t message, uintptr_t wParam, intptr_t lParam);
  // Before every mouse message, as the window sets its cursor then.
  void PostSetCursor(uint32_t mouseMessage);
  void HandleKey(const GdkEventKey* event);
  void PostCharacters(std::u16string_view characters, intptr_t param = 1);
  // The image surface at the size, made anew when it had another; false
  // when cairo cannot make one.
  bool SurfaceOfSize(int width, int height);
  // Copies rows of the rectangle into the surface, opaque.
  void CopyIntoSurface(const uint32_t* pixels, int stride, const WindowRect& rect);
  void ShapeToImage();
  // Switches the window to per-pixel alpha once.
  void UseAlphaVisual();
  void ReportPlacement();
  void MeasureFrame();
  // Beside the mouse message of a pen event, its tablet packet.
  void PostPen(const GdkEvent* event);
  // A touchpad pinch as two contacts about its centre.
  void DeliverPinch(const GdkEventTouchpadPinch* event);

  WindowHandle m_handle;
  GtkWindowShared& m_shared;
  GtkWidget* m_window = nullptr;
  GtkWidget* m_area = nullptr;
  GtkIMContext* m_inputMethod = nullptr;
  cairo_surface_t* m_image = nullptr;
  // Counts the draws, so that a wait for one knows when it came.
  unsigned m_draws = 0;
  uint32_t m_style = 0;
  bool m_maximised = false;
  bool m_minimised = false;
  bool m_flashing = false;
  bool m_layered = false;
  // Of the last layered image: 1 where a pixel is mostly opaque.
  std::vector<uint8_t> m_opaque;
  int m_opaqueWidth = 0;
  int m_opaqueHeight = 0;
  // Hardware key codes held, so that auto-repeat presses are marked as
  // repeats.
  std::set<unsigned> m_keysHeld;
  // The modifiers of the key press being handled, for the characters it
  // types; 0 outside a press (an input method may commit later).
  uint32_t m_pressKeyState = 0;
  // Touch sequences as contact ids.
  std::map<const GdkEventSequence*, uint32_t> m_touchIds;
  uint32_t m_nextTouchId = 1;
  TouchpadPinch m_pinch;
};

}  // namespace platform::gtk
