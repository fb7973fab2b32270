#include "platform/gtk/GtkNativeWindow.h"

#include <gdk/gdkx.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Cursor.h"
#include "platform/FileDrop.h"
#include "platform/FrontPixels.h"
#include "platform/MessageQueue.h"
#include "platform/Monitors.h"
#include "platform/TabletContext.h"
#include "platform/TouchInput.h"
#include "platform/TextCodec.h"
#include "platform/VirtualKeys.h"
#include "platform/gtk/GtkDroppedFiles.h"
#include "platform/gtk/GtkInputParams.h"
#include "platform/gtk/GtkInputState.h"
#include "platform/gtk/GtkKeyTable.h"
#include "platform/gtk/GtkPenInput.h"
#include "platform/gtk/GtkPixelConversion.h"
#include "platform/gtk/GtkShapeRegion.h"

namespace platform::gtk {

namespace {

constexpr GdkEventMask kAreaEvents = static_cast<GdkEventMask>(
    GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK | GDK_SCROLL_MASK |
    GDK_TOUCH_MASK | GDK_TOUCHPAD_GESTURE_MASK | GDK_LEAVE_NOTIFY_MASK);
constexpr GdkEventMask kWindowEvents = static_cast<GdkEventMask>(
    GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK | GDK_STRUCTURE_MASK);

// The hit-test code of the client area, in the set-cursor message.
constexpr intptr_t kHitClient = 1;

GtkNativeWindow& Self(gpointer self) { return *static_cast<GtkNativeWindow*>(self); }

int Rounded(double value) { return static_cast<int>(std::lround(value)); }

int32_t Hundredths(double value) { return static_cast<int32_t>(std::lround(value * 100.0)); }


struct ButtonMessages {
  uint32_t down;
  uint32_t up;
};

// GDK buttons 1 to 3; the others have no message here.
bool MessagesOfButton(unsigned button, ButtonMessages& out) {
  switch (button) {
    case 1: out = {kMessageLeftButtonDown, kMessageLeftButtonUp}; return true;
    case 2: out = {kMessageMiddleButtonDown, kMessageMiddleButtonUp}; return true;
    case 3: out = {kMessageRightButtonDown, kMessageRightButtonUp}; return true;
    default: return false;
  }
}

// Keys without a virtual key of their own (shifted symbols, letters of
// other scripts) are named by the key's unshifted value in the first
// keyboard group, as a key keeps its code whatever the layout shifts.
VirtualKey VirtualKeyOfEvent(const GdkEventKey* event) {
  const VirtualKey key = VirtualKeyOfKeyValue(event->keyval);
  if (key.code) return key;
  guint baseValue = 0;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event->window));
  if (!gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode,
                                           static_cast<GdkModifierType>(0), 0, &baseValue,
                                           nullptr, nullptr, nullptr))
    return {};
  return VirtualKeyOfKeyValue(baseValue);
}

bool IsComposited(GtkWidget* widget) {
  return gdk_screen_is_composited(gtk_widget_get_screen(widget)) != FALSE;
}

// Without a compositor the display would show an RGBA window's transparent
// pixels as black, whatever its shape: the window keeps the screen's own
// visual and is shaped instead.
GdkVisual* AlphaVisual(GtkWidget* window) {
  return IsComposited(window) ? gdk_screen_get_rgba_visual(gtk_widget_get_screen(window)) : nullptr;
}

const GtkTargetEntry kUriList = {const_cast<char*>("text/uri-list"), 0, 0};

// Only a window manager maximises a window; without one a window asked to
// be maximised stays at the size it had before it was shown, a single
// pixel, so it is placed over the area it would fill instead.
bool CanMaximise(GtkWidget* window) {
  GdkScreen* screen = gtk_widget_get_screen(window);
  return !GDK_IS_X11_SCREEN(screen) ||
         gdk_x11_screen_supports_net_wm_hint(
             screen, gdk_atom_intern_static_string("_NET_WM_STATE_MAXIMIZED_VERT"));
}

}  // namespace

GtkNativeWindow::GtkNativeWindow(WindowHandle handle, const WindowSpec& windowSpec,
                                 GtkWindowShared& shared)
    : m_handle(handle), m_shared(shared) {
  m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // Positions name the client area itself, not the window manager's frame.
  gtk_window_set_gravity(GTK_WINDOW(m_window), GDK_GRAVITY_STATIC);
  gtk_window_set_title(GTK_WINDOW(m_window), Utf16ToNarrow(windowSpec.title).c_str());
  if (windowSpec.style & kWindowStylePopup) {
    gtk_window_set_type_hint(GTK_WINDOW(m_window), GDK_WINDOW_TYPE_HINT_UTILITY);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(m_window), TRUE);
    if (GdkVisual* rgba = AlphaVisual(m_window)) gtk_widget_set_visual(m_window, rgba);
  }
  m_area = gtk_drawing_area_new();
  gtk_widget_add_events(m_area, kAreaEvents);
  gtk_container_add(GTK_CONTAINER(m_window), m_area);
  gtk_widget_show(m_area);
  gtk_widget_add_events(m_window, kWindowEvents);

  m_inputMethod = gtk_im_context_simple_new();
  g_signal_connect(m_inputMethod, "commit", G_CALLBACK(OnCommit), this);

  g_signal_connect(m_area, "draw", G_CALLBACK(OnDraw), this);
  g_signal_connect(m_area, "button-press-event", G_CALLBACK(OnButton), this);
  g_signal_connect(m_area, "button-release-event", G_CALLBACK(OnButton), this);
  g_signal_connect(m_area, "motion-notify-event", G_CALLBACK(OnMotion), this);
  g_signal_connect(m_area, "leave-notify-event", G_CALLBACK(OnLeave), this);
  g_signal_connect(m_area, "scroll-event", G_CALLBACK(OnScroll), this);
  g_signal_connect(m_area, "touch-event", G_CALLBACK(OnTouch), this);
  g_signal_connect(m_area, "event", G_CALLBACK(OnAnyEvent), this);
  g_signal_connect(m_area, "size-allocate", G_CALLBACK(OnSizeAllocate), this);
  g_signal_connect(m_window, "key-press-event", G_CALLBACK(OnKey), this);
  g_signal_connect(m_window, "key-release-event", G_CALLBACK(OnKey), this);
  g_signal_connect(m_window, "focus-in-event", G_CALLBACK(OnFocus), this);
  g_signal_connect(m_window, "focus-out-event", G_CALLBACK(OnFocus), this);
  // The program's pointer grab is the area's.
  g_signal_connect(m_area, "grab-broken-event", G_CALLBACK(OnGrabBroken), this);
  g_signal_connect(m_window, "delete-event", G_CALLBACK(OnDelete), this);
  g_signal_connect(m_window, "configure-event", G_CALLBACK(OnConfigure), this);
  g_signal_connect(m_window, "window-state-event", G_CALLBACK(OnWindowState), this);
  g_signal_connect(m_window, "realize", G_CALLBACK(OnRealize), this);
  g_signal_connect(m_area, "realize", G_CALLBACK(OnAreaRealize), this);
  g_signal_connect(m_window, "drag-data-received", G_CALLBACK(OnDragDataReceived), this);

  Place({windowSpec.x, windowSpec.y, windowSpec.x + windowSpec.width,
         windowSpec.y + windowSpec.height},
        windowSpec.style);
}

GtkNativeWindow::~GtkNativeWindow() {
  m_shared.activation.OnFocusOut(m_handle);
  // Destroying the window emits signals of its own (focus, unrealize); none
  // may reach this object once it is going.
  g_signal_handlers_disconnect_by_data(m_window, this);
  g_signal_handlers_disconnect_by_data(m_area, this);
  g_signal_handlers_disconnect_by_data(m_inputMethod, this);
  gtk_im_context_set_client_window(m_inputMethod, nullptr);
  g_object_unref(m_inputMethod);
  gtk_widget_destroy(m_window);
  if (m_image) cairo_surface_destroy(m_image);
}

bool GtkNativeWindow::SurfaceOfSize(int width, int height) {
  if (!m_image || cairo_image_surface_get_width(m_image) != width ||
      cairo_image_surface_get_height(m_image) != height) {
    if (m_image) cairo_surface_destroy(m_image);
    m_image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  }
  return cairo_surface_status(m_image) == CAIRO_STATUS_SUCCESS;
}

void GtkNativeWindow::CopyIntoSurface(const uint32_t* pixels, int stride, const WindowRect& rect) {
  unsigned char* target = cairo_image_surface_get_data(m_image);
  const size_t targetStride = static_cast<size_t>(cairo_image_surface_get_stride(m_image));
  const int width = rect.right - rect.left;
  for (int y = rect.top; y < rect.bottom; ++y) {
    const uint32_t* from = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride) + rect.left;
    uint32_t* to = reinterpret_cast<uint32_t*>(target + static_cast<size_t>(y) * targetStride) +
                   rect.left;
    // An ordinary window is opaque: it shows only the colour of its image.
    ConvertRowForCairo(from, to, width, false);
  }
}

void GtkNativeWindow::Present(const uint32_t* pixels, int width, int height, int stride) {
  const WindowRect whole{0, 0, width, height};
  PresentRects(pixels, width, height, stride, &whole, 1);
}

void GtkNativeWindow::PresentRects(const uint32_t* pixels, int width, int height, int stride,
                                   const WindowRect* rects, int count) {
  if (!pixels || width <= 0 || height <= 0 || stride < width) return;
  if (!SurfaceOfSize(width, height)) return;
  cairo_surface_flush(m_image);
  for (int i = 0; i < count; ++i) {
    const WindowRect rect = ClipToSize(rects[i], width, height);
    if (rect.IsEmpty()) continue;
    CopyIntoSurface(pixels, stride, rect);
    gtk_widget_queue_draw_area(m_area, rect.left, rect.top, rect.right - rect.left,
                               rect.bottom - rect.top);
  }
  cairo_surface_mark_dirty(m_image);
}

void GtkNativeWindow::DrawPresentedNow() {
  constexpr gint64 kLongestWait = 200000;
  constexpr int kMostIterations = 256;
  if (!gtk_widget_get_visible(m_window)) return;
  const unsigned drawsBefore = m_draws;
  GdkDisplay* display = gtk_widget_get_display(m_window);
  const gint64 end = g_get_monotonic_time() + kLongestWait;
  while (m_draws == drawsBefore && g_get_monotonic_time() < end) {
    // The map and its expose come back from the display server first.
    gdk_display_sync(display);
    for (int i = 0; i < kMostIterations && g_main_context_pending(nullptr); ++i)
      g_main_context_iteration(nullptr, FALSE);
    // The frame clock draws at its next frame.
    if (m_draws == drawsBefore) g_usleep(1000);
  }
  gdk_display_flush(display);
}

void GtkNativeWindow::Scroll(const WindowRect& source, int dx, int dy) {
  if (!m_image || cairo_surface_status(m_image) != CAIRO_STATUS_SUCCESS) return;
  cairo_surface_flush(m_image);
  ScrollPixels(reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(m_image)),
               cairo_image_surface_get_width(m_image), cairo_image_surface_get_height(m_image),
               cairo_image_surface_get_stride(m_image) / 4, source, dx, dy);
  cairo_surface_mark_dirty(m_image);
  gtk_widget_queue_draw(m_area);
}

void GtkNativeWindow::UseAlphaVisual() {
  if (m_layered) return;
  m_layered = true;
  GdkVisual* visual = AlphaVisual(m_window);
  if (!visual) return;
  gtk_widget_set_app_paintable(m_window, TRUE);
  // A popup has it from its creation: realising a shown window again would
  // take the focus from it.
  if (gtk_widget_get_visual(m_window) == visual) return;
  // A visual is chosen when the window is realised; a shown window is
  // realised again with the new one.
  const bool shown = gtk_widget_get_visible(m_window);
  int x = 0;
  int y = 0;
  gtk_window_get_position(GetGtkWindow(), &x, &y);
  if (gtk_widget_get_realized(m_window)) {
    gtk_widget_hide(m_window);
    gtk_widget_unrealize(m_window);
  }
  gtk_widget_set_visual(m_window, visual);
  // Realised anew, the window would lose its place.
  gtk_window_move(GetGtkWindow(), x, y);
  if (shown) gtk_widget_show(m_window);
}

void GtkNativeWindow::PresentLayered(const uint32_t* premultiplied, int width, int height,
                                     int stride, int constantAlpha) {
  if (!premultiplied || width <= 0 || height <= 0 || stride < width) return;
  UseAlphaVisual();
  if (!SurfaceOfSize(width, height)) return;
  cairo_surface_flush(m_image);
  unsigned char* target = cairo_image_surface_get_data(m_image);
  const size_t targetStride = static_cast<size_t>(cairo_image_surface_get_stride(m_image));
  const auto opacity = static_cast<uint32_t>(std::clamp(constantAlpha, 0, 255));
  m_opaqueWidth = width;
  m_opaqueHeight = height;
  m_opaque.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    const uint32_t* from = premultiplied + static_cast<size_t>(y) * static_cast<size_t>(stride);
    ApplyOpacityToRow(from, reinterpret_cast<uint32_t*>(target + y * targetStride), width, opacity);
    for (int x = 0; x < width; ++x)
      m_opaque[static_cast<size_t>(y) * width + x] = (from[x] >> 24) >= kShapeAlpha;
  }
  cairo_surface_mark_dirty(m_image);
  if (!IsComposited(m_window)) ShapeToImage();
  gtk_widget_queue_draw(m_area);
}

// Without a compositor the display ignores alpha: the window keeps only the
// pixels that are mostly opaque at its opacity.
void GtkNativeWindow::ShapeToImage() {
  const unsigned char* pixels = cairo_image_surface_get_data(m_image);
  const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(m_image));
  cairo_region_t* region = RegionWhere(m_opaqueWidth, m_opaqueHeight, [&](int x, int y) {
    return (reinterpret_cast<const uint32_t*>(pixels + y * stride)[x] >> 24) >= kShapeAlpha;
  });
  gtk_widget_shape_combine_region(m_window, region);
  cairo_region_destroy(region);
}

void GtkNativeWindow::Place(const WindowRect& clientScreen, uint32_t style) {
  m_style = style;
  GtkWindow* window = GetGtkWindow();
  const int width = std::max(clientScreen.right - clientScreen.left, 1);
  const int height = std::max(clientScreen.bottom - clientScreen.top, 1);
  const bool resizable = (style & kWindowStyleSizeBorder) != 0;
  gtk_window_set_decorated(window, (style & kWindowStyleCaption) == kWindowStyleCaption);
  gtk_window_set_resizable(window, resizable);
  // The window manager places a maximised window; asking it for another
  // size would only bring back the maximised one, and its size message.
  if ((style & kWindowStyleMaximized) && CanMaximise(m_window)) {
    gtk_window_maximize(window);
    return;
  }
  if (m_maximised) gtk_window_unmaximize(window);
  // A window without a sizing border takes the size of its content, so the
  // client area asks for exactly its size; a sizable one may be made
  // smaller by the user.
  if (resizable)
    gtk_widget_set_size_request(m_area, 1, 1);
  else
    gtk_widget_set_size_request(m_area, width, height);
  gtk_window_resize(window, width, height);
  gtk_window_move(window, clientScreen.left, clientScreen.top);
}

void GtkNativeWindow::Show(int showCommand) {
  GtkWindow* window = GetGtkWindow();
  switch (showCommand) {
    case kShowHide:
      gtk_widget_hide(m_window);
      return;
    case kShowMinimized:
      gtk_widget_show(m_window);
      gtk_window_iconify(window);
      return;
    case kShowMaximized:
      if (CanMaximise(m_window)) gtk_window_maximize(window);
      gtk_widget_show(m_window);
      return;
    default:
      gtk_window_deiconify(window);
      gtk_widget_show(m_window);
      return;
  }
}

void GtkNativeWindow::SetTitle(std::u16string_view title) {
  gtk_window_set_title(GetGtkWindow(), Utf16ToNarrow(title).c_str());
}

void GtkNativeWindow::Raise() {
  if (GdkWindow* window = gtk_widget_get_window(m_window)) gdk_window_raise(window);
}

void GtkNativeWindow::Flash() {
  m_flashing = true;
  gtk_window_set_urgency_hint(GetGtkWindow(), TRUE);
}

void GtkNativeWindow::Activate() {
  if (gtk_window_has_toplevel_focus(GetGtkWindow())) return;
  gtk_window_present(GetGtkWindow());
}

void GtkNativeWindow::SetTakesFocus(bool takes) {
  gtk_window_set_accept_focus(GetGtkWindow(), takes);
  gtk_window_set_focus_on_map(GetGtkWindow(), takes);
}

void GtkNativeWindow::SetAcceptsDrops(bool accept) {
  if (accept)
    gtk_drag_dest_set(m_window, GTK_DEST_DEFAULT_ALL, &kUriList, 1, GDK_ACTION_COPY);
  else
    gtk_drag_dest_unset(m_window);
}

void GtkNativeWindow::ApplyCursor() {
  if (GdkWindow* window = gtk_widget_get_window(m_area))
    gdk_window_set_cursor(window, m_shared.cursor);
}

void GtkNativeWindow::Post(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  PostUserInput(m_handle, message, wParam, lParam);
}

void GtkNativeWindow::PostSetCursor(uint32_t mouseMessage) {
  Post(kMessageSetCursor, static_cast<uintptr_t>(m_handle),
       kHitClient | static_cast<intptr_t>(mouseMessage << 16));
}

gboolean GtkNativeWindow::OnDraw(GtkWidget*, cairo_t* cairo, gpointer self) {
  GtkNativeWindow& window = Self(self);
  if (!window.m_image) return FALSE;
  ++window.m_draws;
  // A layered window's transparent pixels must replace what was drawn.
  if (window.m_layered) cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cairo, window.m_image, 0, 0);
  cairo_paint(cairo);
  return TRUE;
}

gboolean GtkNativeWindow::OnButton(GtkWidget*, GdkEventButton* event, gpointer self) {
  // A double press arrives as two single presses as well; the program's
  // windows take no double-click messages.
  if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE) return FALSE;
  ButtonMessages messages;
  if (!MessagesOfButton(event->button, messages)) return FALSE;
  const bool pressed = event->type == GDK_BUTTON_PRESS;
  const uint32_t message = pressed ? messages.down : messages.up;
  GtkNativeWindow& window = Self(self);
  window.m_shared.KeepInput(reinterpret_cast<const GdkEvent*>(event));
  window.PostSetCursor(message);
  window.Post(message, MouseFlagsAfterButton(event->state, event->button, pressed),
              PointParam(Rounded(event->x), Rounded(event->y)));
  window.PostPen(reinterpret_cast<const GdkEvent*>(event));
  return TRUE;
}

gboolean GtkNativeWindow::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
  GtkNativeWindow& window = Self(self);
  window.PostSetCursor(kMessageMouseMove);
  window.Post(kMessageMouseMove, MouseFlagsOfState(event->state),
              PointParam(Rounded(event->x), Rounded(event->y)));
  window.PostPen(reinterpret_cast<const GdkEvent*>(event));
  return TRUE;
}

// Crossings that grabs make, while a press holds the pointer, are not the
// pointer leaving.
gboolean GtkNativeWindow::OnLeave(GtkWidget*, GdkEventCrossing* event, gpointer self) {
  if (event->mode == GDK_CROSSING_NORMAL && event->detail != GDK_NOTIFY_INFERIOR)
    Self(self).Post(kMessageMouseLeave, 0, 0);
  return FALSE;
}

gboolean GtkNativeWindow::OnScroll(GtkWidget*, GdkEventScroll* event, gpointer self) {
  int delta = 0;
  uint32_t message = kMessageMouseWheel;
  switch (event->direction) {
    case GDK_SCROLL_UP: delta = 120; break;
    case GDK_SCROLL_DOWN: delta = -120; break;
    case GDK_SCROLL_RIGHT: delta = 120; message = kMessageMouseHWheel; break;
    case GDK_SCROLL_LEFT: delta = -120; message = kMessageMouseHWheel; break;
    default: return FALSE;
  }
  // The wheel messages carry the pointer in screen pixels: they are routed
  // to whichever window lies under it.
  Self(self).Post(message, WheelParam(delta, MouseFlagsOfState(event->state)),
                  PointParam(Rounded(event->x_root), Rounded(event->y_root)));
  return TRUE;
}

gboolean GtkNativeWindow::OnKey(GtkWidget*, GdkEventKey* event, gpointer self) {
  Self(self).HandleKey(event);
  return TRUE;
}

void GtkNativeWindow::HandleKey(const GdkEventKey* event) {
  m_shared.KeepInput(reinterpret_cast<const GdkEvent*>(event));
  const bool released = event->type == GDK_KEY_RELEASE;
  const bool wasDown = m_keysHeld.count(event->hardware_keycode) != 0;
  if (released)
    m_keysHeld.erase(event->hardware_keycode);
  else
    m_keysHeld.insert(event->hardware_keycode);

  const VirtualKey key = VirtualKeyOfEvent(event);
  const bool altHeld = (event->state & GDK_MOD1_MASK) != 0;
  const bool controlHeld = (event->state & GDK_CONTROL_MASK) != 0;
  const uint32_t keyState = kKeyStateKnown | (altHeld ? kKeyStateAlt : 0) |
                            (controlHeld ? kKeyStateControl : 0) |
                            ((event->state & GDK_SHIFT_MASK) ? kKeyStateShift : 0);
  if (key.code) {
    // Keys with Alt, Alt itself and F10 are the system's keys.
    const bool system = altHeld || key.code == kKeyMenu || key.code == kKeyF1 + 9;
    const uint32_t message = system ? (released ? kMessageSysKeyUp : kMessageSysKeyDown)
                                    : (released ? kMessageKeyUp : kMessageKeyDown);
    KeyEvent params;
    // X key codes are the PC scan codes plus 8.
    params.scanCode = event->hardware_keycode >= 8 ? event->hardware_keycode - 8 : 0;
    params.extended = key.extended;
    params.altHeld = altHeld;
    params.wasDown = wasDown;
    params.released = released;
    PostUserInput(m_handle, message, static_cast<uintptr_t>(key.code), KeyParam(params), keyState);
  }
  if (released || altHeld) return;
  // The characters a press types carry the modifiers held with it, as its
  // key message does: a busy program reads them after the chord is over.
  const uint32_t outerState = std::exchange(m_pressKeyState, keyState);
  if (controlHeld ||
      !gtk_im_context_filter_keypress(m_inputMethod, const_cast<GdkEventKey*>(event))) {
    // The keypad's Enter is told from the main one by the extended bit, as
    // the character message of a desktop carries it.
    if (const char16_t character = ControlCharacterOf(event->keyval, controlHeld))
      PostCharacters(std::u16string_view(&character, 1), key.extended ? 1 | (1 << 24) : 1);
  }
  m_pressKeyState = outerState;
}

void GtkNativeWindow::OnCommit(GtkIMContext*, const char* text, gpointer self) {
  Self(self).PostCharacters(NarrowToUtf16(text));
}

void GtkNativeWindow::PostCharacters(std::u16string_view characters, intptr_t param) {
  // Characters beyond the first plane arrive as their two surrogates, one
  // message each.
  for (const char16_t unit : characters)
    PostUserInput(m_handle, kMessageChar, unit, param, m_pressKeyState);
}

gboolean GtkNativeWindow::OnFocus(GtkWidget*, GdkEventFocus* event, gpointer self) {
  GtkNativeWindow& window = Self(self);
  if (event->in) {
    gtk_im_context_focus_in(window.m_inputMethod);
    if (window.m_flashing) gtk_window_set_urgency_hint(window.GetGtkWindow(), FALSE);
    window.m_flashing = false;
    window.m_shared.activation.OnFocusIn(window.m_handle);
  } else {
    gtk_im_context_focus_out(window.m_inputMethod);
    window.m_keysHeld.clear();
    window.m_shared.activation.OnFocusOut(window.m_handle);
    // The release of a press that left the window goes to whoever has the
    // focus now: the press loop is told that it will not come. A focus
    // that follows the pointer only went because the pointer left, and the
    // grab still brings the release.
    if (GetCapture() == window.m_handle && window.IsPointerOutside() &&
        !IsFocusFollowingPointer(gtk_widget_get_display(window.m_window)))
      window.Post(kMessageCaptureLost, 0, 0);
  }
  return FALSE;
}

gboolean GtkNativeWindow::OnGrabBroken(GtkWidget*, GdkEventGrabBroken* event, gpointer self) {
  GtkNativeWindow& window = Self(self);
  // Only the pointer grab that the program took counts, and only when it
  // went elsewhere: a grab of the program's own (grab_window set) takes
  // over the press, and the press's implicit grab gives way to the
  // program's.
  if (event->keyboard || event->implicit || event->grab_window) return FALSE;
  if (GetCapture() == window.m_handle) window.Post(kMessageCaptureLost, 0, 0);
  return FALSE;
}

bool GtkNativeWindow::IsPointerOutside() const {
  GdkWindow* native = m_area ? gtk_widget_get_window(m_area) : nullptr;
  GdkDisplay* display = native ? gdk_window_get_display(native) : nullptr;
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return true;
  int x = 0;
  int y = 0;
  gdk_window_get_device_position(native, pointer, &x, &y, nullptr);
  return x < 0 || y < 0 || x >= gdk_window_get_width(native) || y >= gdk_window_get_height(native);
}

gboolean GtkNativeWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  // The window procedure decides; its default destroys the window.
  Self(self).Post(kMessageClose, 0, 0);
  return TRUE;
}

gboolean GtkNativeWindow::OnConfigure(GtkWidget*, GdkEventConfigure*, gpointer self) {
  Self(self).ReportPlacement();
  return FALSE;
}

void GtkNativeWindow::OnSizeAllocate(GtkWidget*, GdkRectangle*, gpointer self) {
  Self(self).ReportPlacement();
}

gboolean GtkNativeWindow::OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  GtkNativeWindow& window = Self(self);
  const unsigned state = event->new_window_state;
  const bool maximised = (state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  const bool minimised = (state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  if (maximised == window.m_maximised && minimised == window.m_minimised) return FALSE;
  window.m_maximised = maximised;
  window.m_minimised = minimised;
  window.ReportPlacement();
  return FALSE;
}

// The client area is the drawing area: its origin follows the top-level
// window at once, its size only once GTK has allocated the new one, so both
// the top-level's configure event and the area's allocation report.
void GtkNativeWindow::ReportPlacement() {
  GdkWindow* client = gtk_widget_get_window(m_area);
  if (!client) return;
  int x = 0;
  int y = 0;
  gdk_window_get_origin(client, &x, &y);
  const int width = gtk_widget_get_allocated_width(m_area);
  const int height = gtk_widget_get_allocated_height(m_area);
  MeasureFrame();
  const uintptr_t kind =
      m_minimised ? kSizeMinimized : (m_maximised ? kSizeMaximized : kSizeRestored);
  ReportWindowPlaced(m_handle, {x, y, x + width, y + height}, kind);
}

void GtkNativeWindow::MeasureFrame() {
  if ((m_style & kWindowStyleCaption) != kWindowStyleCaption) return;
  GdkWindow* window = gtk_widget_get_window(m_window);
  if (!window) return;
  GdkRectangle frame;
  gdk_window_get_frame_extents(window, &frame);
  int x = 0;
  int y = 0;
  gdk_window_get_origin(window, &x, &y);
  const FrameInsets insets = {x - frame.x, y - frame.y,
                              frame.x + frame.width - x - gdk_window_get_width(window),
                              frame.y + frame.height - y - gdk_window_get_height(window)};
  // Without a window manager the frame is the window itself.
  if (insets.left > 0 || insets.top > 0) m_shared.decoratedFrame = insets;
}

void GtkNativeWindow::OnRealize(GtkWidget* widget, gpointer self) {
  GtkNativeWindow& window = Self(self);
  gtk_im_context_set_client_window(window.m_inputMethod, gtk_widget_get_window(widget));
  // A shape given before the window existed is given again.
  if (window.m_layered && window.m_image && !IsComposited(widget)) window.ShapeToImage();
}

void GtkNativeWindow::OnAreaRealize(GtkWidget*, gpointer self) { Self(self).ApplyCursor(); }

void GtkNativeWindow::OnDragDataReceived(GtkWidget*, GdkDragContext* context, int x, int y,
                                         GtkSelectionData* data, unsigned, unsigned time,
                                         gpointer self) {
  gchar** uris = gtk_selection_data_get_uris(data);
  std::vector<std::u16string> paths = LocalPathsOfUris(uris);
  g_strfreev(uris);
  gtk_drag_finish(context, !paths.empty(), FALSE, time);
  if (!paths.empty()) PostFileDrop(Self(self).m_handle, std::move(paths), x, y);
}

void GtkNativeWindow::PostPen(const GdkEvent* event) {
  PenValues pen;
  if (!ReadPenEvent(event, pen)) return;
  const WindowRect screen = GetVirtualScreen();
  // The first pen event makes the device known.
  if (!HasTabletDevice()) {
    const TabletDevice device = ScreenPenDevice(screen);
    SetTabletDevice(&device);
  }
  PostTabletPacket(PenPacketOf(pen, screen));
}

gboolean GtkNativeWindow::OnTouch(GtkWidget*, GdkEventTouch* event, gpointer self) {
  GtkNativeWindow& window = Self(self);
  TouchPhase phase;
  switch (event->type) {
    case GDK_TOUCH_BEGIN: phase = TouchPhase::kDown; break;
    case GDK_TOUCH_UPDATE: phase = TouchPhase::kMove; break;
    case GDK_TOUCH_END:
    case GDK_TOUCH_CANCEL: phase = TouchPhase::kUp; break;
    default: return FALSE;
  }
  auto found = window.m_touchIds.find(event->sequence);
  if (found == window.m_touchIds.end()) {
    if (phase != TouchPhase::kDown) return TRUE;
    found = window.m_touchIds.emplace(event->sequence, window.m_nextTouchId++).first;
  }
  const uint32_t id = found->second;
  if (phase == TouchPhase::kUp) window.m_touchIds.erase(found);
  DeliverTouch(window.m_handle, id, phase, Hundredths(event->x), Hundredths(event->y));
  return TRUE;
}

gboolean GtkNativeWindow::OnAnyEvent(GtkWidget*, GdkEvent* event, gpointer self) {
  if (event->type != GDK_TOUCHPAD_PINCH) return FALSE;
  Self(self).DeliverPinch(&event->touchpad_pinch);
  return TRUE;
}

void GtkNativeWindow::DeliverPinch(const GdkEventTouchpadPinch* event) {
  const auto phase = static_cast<GdkTouchpadGesturePhase>(event->phase);
  for (const TouchpadPinch::Contact& contact : m_pinch.Step(
           phase, event->x, event->y, event->dx, event->dy, event->angle_delta, event->scale))
    DeliverTouch(m_handle, contact.id, contact.phase, contact.x100, contact.y100);
}

void GtkNativeWindow::SetInputPurpose(bool numeric) {
  if (!m_inputMethod) return;
  g_object_set(m_inputMethod, "input-purpose",
               numeric ? GTK_INPUT_PURPOSE_NUMBER : GTK_INPUT_PURPOSE_FREE_FORM, nullptr);
}

// A layered window takes the pointer only where its picture is mostly
// opaque, within the mask it is given.
void GtkNativeWindow::SetInputShape(const uint8_t* mask, int width, int height) {
  const bool shaped = m_layered && m_opaqueWidth == width && m_opaqueHeight == height;
  if (!mask && !shaped) {
    gtk_widget_input_shape_combine_region(m_window, nullptr);
    return;
  }
  cairo_region_t* region = RegionWhere(width, height, [&](int x, int y) {
    const size_t at = static_cast<size_t>(y) * width + x;
    return (!mask || mask[at]) && (!shaped || m_opaque[at]);
  });
  gtk_widget_input_shape_combine_region(m_window, region);
  cairo_region_destroy(region);
}

}  // namespace platform::gtk
