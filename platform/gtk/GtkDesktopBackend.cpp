/*
 * Joins the platform layer to GTK: it maps window handles to GtkNativeWindow objects, runs the
 * default GLib main context from the message loop, and passes window, pointer, keyboard and
 * monitor requests on to GTK and GDK. Window requests go through Find, which yields a window only
 * on the thread that built the backend. Construction installs the dialog, menu, clipboard and
 * printing backends and remembers those they replace; destruction puts them back. News that
 * concerns all windows goes out through Broadcast.
 */
#include "platform/gtk/GtkDesktopBackend.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/Cursor.h"
#include "platform/common/Registry.h"
#include "platform/MessageQueue.h"
#include "platform/gtk/GtkColourChooser.h"
#include "platform/gtk/GtkCursors.h"
#include "platform/gtk/GtkFileDialog.h"
#include "platform/gtk/GtkInputParams.h"
#include "platform/gtk/GtkInputState.h"
#include "platform/gtk/GtkKeyCharacter.h"
#include "platform/gtk/GtkPenInput.h"
#include "platform/gtk/GtkPrinter.h"

namespace platform::gtk {

namespace {

// Enough for a burst of input; a source that is always ready (an idle
// handler that never ends) must not keep the peek from returning.
constexpr int kMaxIterationsPerPeek = 256;

// The colour depth the display-change message reports.
constexpr uintptr_t kBitsPerPixel = 32;

// Right and bottom are exclusive: a monitor at x 1920 with width 1280 gives left 1920 and right
// 3200.
WindowRect RectOf(const GdkRectangle& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }

}  // namespace

// Members are built in the order the class declares them, and m_menus is handed
// m_shared.lastInput, so m_shared must stay declared above it. Each previous backend is read
// before its replacement is installed; read afterwards, it would be this object's own and there
// would be nothing to restore.
GtkDesktopBackend::GtkDesktopBackend(GdkDisplay* display)
    : m_display(display),
      m_uiThread(std::this_thread::get_id()),
      m_shared([this](uint32_t message, uintptr_t wParam) { Broadcast(message, wParam, 0); }),
      m_messageBoxes([this](uint64_t owner) { return FindGtkWindow(owner); }),
      m_previousMessageBoxes(GetMessageBoxBackend()),
      m_clipboard(display),
      m_previousClipboard(GetClipboardBackend()),
      m_fileDialogs(MakeGtkFileDialog([this](uint64_t owner) { return FindGtkWindow(owner); })),
      m_previousFileDialogs(GetFileDialogBackend()),
      m_printer(MakeGtkPrinter([this](uint64_t owner) { return FindGtkWindow(owner); })),
      m_previousPrinter(GetPrintBackend()),
      m_menus([this](uint64_t owner) { return FindGtkWindow(owner); }, m_shared.lastInput),
      m_previousMenus(GetMenuTracker()) {
  SetMessageBoxBackend(&m_messageBoxes);
  SetMenuTracker(&m_menus);
  SetClipboardBackend(&m_clipboard);
  SetFileDialogBackend(m_fileDialogs.get());
  SetPrintBackend(m_printer.get());
  m_colourChooser = MakeGtkColourChooser([this](uint64_t owner) { return FindGtkWindow(owner); });
  m_previousColourChooser = GetColourChooserBackend();
  SetColourChooserBackend(m_colourChooser.get());
  // The swapped form passes this as the first argument, so one handler that takes only self can
  // serve three signals with different parameters.
  g_signal_connect_swapped(display, "monitor-added", G_CALLBACK(OnMonitorsChanged), this);
  g_signal_connect_swapped(display, "monitor-removed", G_CALLBACK(OnMonitorsChanged), this);
  g_signal_connect_swapped(gdk_display_get_default_screen(display), "size-changed",
                           G_CALLBACK(OnMonitorsChanged), this);
  DeclareSeatPen(display);
}

// The signal handlers go first, so that no monitor change reaches an object being taken apart. A
// previous backend is put back only where this object's own is still installed; one that somebody
// else has set since then stays.
GtkDesktopBackend::~GtkDesktopBackend() {
  g_signal_handlers_disconnect_by_data(m_display, this);
  g_signal_handlers_disconnect_by_data(gdk_display_get_default_screen(m_display), this);
  if (GetColourChooserBackend() == m_colourChooser.get())
    SetColourChooserBackend(m_previousColourChooser);
  if (GetMenuTracker() == &m_menus) SetMenuTracker(m_previousMenus);
  if (GetFileDialogBackend() == m_fileDialogs.get()) SetFileDialogBackend(m_previousFileDialogs);
  if (GetPrintBackend() == m_printer.get()) SetPrintBackend(m_previousPrinter);
  if (GetClipboardBackend() == &m_clipboard) SetClipboardBackend(m_previousClipboard);
  if (GetMessageBoxBackend() == &m_messageBoxes) SetMessageBoxBackend(m_previousMessageBoxes);
  // Cleared here because m_windows would otherwise outlast the menus and the clipboard, which are
  // declared after it, and the cursor released below.
  m_windows.clear();
  if (m_cursor) g_object_unref(m_cursor);
}

// Dispatches what is ready without waiting for more. Whatever is left after the last permitted
// iteration stays pending for the next peek.
void GtkDesktopBackend::DeliverPendingInput() {
  if (!IsUiThread()) return;
  for (int i = 0; i < kMaxIterationsPerPeek && g_main_context_pending(nullptr); ++i)
    g_main_context_iteration(nullptr, FALSE);
}

// Expects queueLock to be held and returns with it held again. The wait can end without a message,
// by a spurious wake-up or by a GTK event that posts nothing, so the caller has to look at its
// queue again and block anew if it is empty.
void GtkDesktopBackend::Block(std::unique_lock<std::mutex>& queueLock,
                              std::condition_variable& posted) {
  if (!IsUiThread()) {
    posted.wait(queueLock);
    return;
  }
  // A post between the unlock and the poll is not lost: its wake-up makes
  // the next iteration return at once.
  queueLock.unlock();
  g_main_context_iteration(nullptr, TRUE);
  queueLock.lock();
}

// GLib lets any thread call this, so there is no thread check.
void GtkDesktopBackend::WakeUp() { g_main_context_wakeup(nullptr); }

bool GtkDesktopBackend::CreateNativeWindow(WindowHandle window, const WindowSpec& windowSpec) {
  if (!IsUiThread()) return false;
  auto native = std::make_unique<GtkNativeWindow>(window, windowSpec, m_shared);
  // Transient for its owner: the window manager keeps it above the owner
  // and minimises it with it.
  if (GtkWindow* owner = FindGtkWindow(windowSpec.owner))
    gtk_window_set_transient_for(native->GetGtkWindow(), owner);
  // The map becomes the sole owner; a window already stored under this handle is destroyed by the
  // assignment.
  m_windows[window] = std::move(native);
  return true;
}

// Erasing the entry destroys the native window; a handle that is not in the map is ignored.
void GtkDesktopBackend::DestroyNativeWindow(WindowHandle window) {
  if (IsUiThread()) m_windows.erase(window);
}

// Does nothing when Find returns null, as do the other window requests that return no value.
void GtkDesktopBackend::Present(WindowHandle window, const uint32_t* pixels, int width,
                                int height, int stride) {
  if (GtkNativeWindow* native = Find(window)) native->Present(pixels, width, height, stride);
}

void GtkDesktopBackend::PresentRects(WindowHandle window, const uint32_t* pixels, int width,
                                     int height, int stride, const WindowRect* rects, int count) {
  if (GtkNativeWindow* native = Find(window))
    native->PresentRects(pixels, width, height, stride, rects, count);
}

void GtkDesktopBackend::ScrollFront(WindowHandle window, const WindowRect& source, int dx,
                                    int dy) {
  if (GtkNativeWindow* native = Find(window)) native->Scroll(source, dx, dy);
}

void GtkDesktopBackend::DrawPresentedNow(WindowHandle window) {
  if (!IsUiThread()) return;
  if (GtkNativeWindow* native = Find(window)) native->DrawPresentedNow();
}

void GtkDesktopBackend::PresentLayered(WindowHandle window, const uint32_t* premultiplied,
                                       int width, int height, int stride, int constantAlpha) {
  if (GtkNativeWindow* native = Find(window))
    native->PresentLayered(premultiplied, width, height, stride, constantAlpha);
}

bool GtkDesktopBackend::IsKeyDown(int virtualKey) {
  return IsUiThread() && IsVirtualKeyDown(m_display, virtualKey);
}

// All bits of the caption mask must be set; a style with only some of them gets the default
// insets. The decorated frame is one value shared by all windows, not a measurement of a
// particular one.
FrameInsets GtkDesktopBackend::GetFrameInsets(uint32_t style) {
  return (style & kWindowStyleCaption) == kWindowStyleCaption ? m_shared.decoratedFrame
                                                              : FrameInsets{};
}

bool GtkDesktopBackend::PlaceNativeWindow(WindowHandle window, const WindowRect& clientScreen,
                                          uint32_t style) {
  GtkNativeWindow* native = Find(window);
  if (!native) return false;
  native->Place(clientScreen, style);
  return true;
}

void GtkDesktopBackend::ShowNativeWindow(WindowHandle window, int showCommand) {
  GtkNativeWindow* native = Find(window);
  if (!native) return;
  // Settled before the window maps, when a window manager gives the focus.
  detail::WindowRecord record;
  // A window without a record keeps the focus setting it already has.
  if (detail::FindWindow(window, record)) native->SetTakesFocus(record.takesFocus);
  native->Show(showCommand);
  m_menus.RaiseOpenMenus();
}

void GtkDesktopBackend::SetNativeWindowTitle(WindowHandle window, std::u16string_view title) {
  if (GtkNativeWindow* native = Find(window)) native->SetTitle(title);
}

// Goes from the bottom up: the window, then the windows it owns, then open menus. Each step places
// its windows over the earlier ones, so another order could leave a palette or a menu covered.
void GtkDesktopBackend::RaiseNativeWindow(WindowHandle window) {
  GtkNativeWindow* native = Find(window);
  if (!native) return;
  native->Raise();
  RaiseOwnedWindows(native);
  m_menus.RaiseOpenMenus();
}

void GtkDesktopBackend::RaiseOwnedWindows(GtkNativeWindow* owner) {
  // In the order they were last brought to the top, so that a dialog
  // opened over another stays over it, whichever window was made first.
  std::vector<std::pair<uint64_t, GtkNativeWindow*>> raised;
  for (const auto& [handle, owned] : m_windows) {
    GtkWindow* gtkWindow = owned->GetGtkWindow();
    // Ownership is read from the transient link that CreateNativeWindow sets, one level deep:
    // windows owned by an owned window are not collected.
    if (gtk_window_get_transient_for(gtkWindow) != owner->GetGtkWindow() ||
        !gtk_widget_get_visible(GTK_WIDGET(gtkWindow)))
      continue;
    detail::WindowRecord record;
    raised.emplace_back(detail::FindWindow(handle, record) ? record.zOrder : 0, owned.get());
  }
  // Orders 9, 2 and 5 are raised as 2, 5, 9, which leaves 9 on top. A window without a record
  // counts as 0 and so is raised among the first; equal orders keep the map's order by handle.
  std::stable_sort(raised.begin(), raised.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [order, owned] : raised) owned->Raise();
}

void GtkDesktopBackend::FlashNativeWindow(WindowHandle window) {
  if (GtkNativeWindow* native = Find(window)) native->Flash();
}

// X gives the keyboard to the active top-level window, so taking the
// focus and becoming active are one request.
void GtkDesktopBackend::FocusNativeWindow(WindowHandle window) { ActivateNativeWindow(window); }

void GtkDesktopBackend::ActivateNativeWindow(WindowHandle window) {
  GtkNativeWindow* native = Find(window);
  if (!native) return;
  native->Activate();
  RaiseOwnedWindows(native);
  m_menus.RaiseOpenMenus();
}

void GtkDesktopBackend::SetNativeWindowAcceptsDrops(WindowHandle window, bool accept) {
  if (GtkNativeWindow* native = Find(window)) native->SetAcceptsDrops(accept);
}

// Replaces the contents of out. On another thread it returns false and leaves out untouched; on
// the UI thread false means that no monitor was found.
bool GtkDesktopBackend::GetMonitors(std::vector<MonitorInfo>& out) {
  if (!IsUiThread()) return false;
  out.clear();
  const int count = gdk_display_get_n_monitors(m_display);
  for (int i = 0; i < count; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(m_display, i);
    if (!monitor) continue;
    GdkRectangle whole;
    GdkRectangle work;
    gdk_monitor_get_geometry(monitor, &whole);
    gdk_monitor_get_workarea(monitor, &work);
    out.push_back({RectOf(whole), RectOf(work), gdk_monitor_is_primary(monitor) != FALSE});
  }
  // Without a primary monitor named by the desktop, the first one is.
  bool anyPrimary = false;
  for (const MonitorInfo& monitor : out) anyPrimary = anyPrimary || monitor.primary;
  if (!anyPrimary && !out.empty()) out.front().primary = true;
  return !out.empty();
}

GdkDevice* GtkDesktopBackend::Pointer() const {
  GdkSeat* seat = gdk_display_get_default_seat(m_display);
  return seat ? gdk_seat_get_pointer(seat) : nullptr;
}

bool GtkDesktopBackend::GetPointerPosition(int& x, int& y) {
  GdkDevice* pointer = IsUiThread() ? Pointer() : nullptr;
  if (!pointer) return false;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  return true;
}

// Takes coordinates of the same kind as GetPointerPosition returns, so a position read there can
// be given back here.
bool GtkDesktopBackend::SetPointerPosition(int x, int y) {
  GdkDevice* pointer = IsUiThread() ? Pointer() : nullptr;
  if (!pointer) return false;
  gdk_device_warp(pointer, gdk_display_get_default_screen(m_display), x, y);
  return true;
}

// The cursor id is kept while the pointer is hidden, and SetPointerShape may change it meanwhile;
// showing the pointer again brings up the latest shape.
void GtkDesktopBackend::SetPointerVisible(bool visible) {
  if (!IsUiThread() || visible == m_pointerVisible) return;
  m_pointerVisible = visible;
  UpdateCursor();
}

void GtkDesktopBackend::SetPointerShape(int cursorId) {
  // Asked again at every pointer movement; only a change makes a cursor.
  if (!IsUiThread() || cursorId == m_cursorId) return;
  m_cursorId = cursorId;
  UpdateCursor();
}

// A null or unknown window, or one without a client GdkWindow, just releases the capture. The old
// grab ends before a new one is tried, so when moving the capture fails, no window has it.
void GtkDesktopBackend::CapturePointer(WindowHandle window) {
  if (!IsUiThread()) return;
  GdkSeat* seat = gdk_display_get_default_seat(m_display);
  if (!seat) return;
  if (m_pointerGrabbed) gdk_seat_ungrab(seat);
  m_pointerGrabbed = false;
  GtkNativeWindow* native = window ? Find(window) : nullptr;
  GdkWindow* client = native ? native->GetClientGdkWindow() : nullptr;
  if (!client) return;
  // FALSE reports pointer events relative to the client window even over the program's other
  // windows. The grab can fail, for instance while the window is not viewable, and the flag then
  // stays false so that no later call releases a grab that was not made.
  m_pointerGrabbed = gdk_seat_grab(seat, client, GDK_SEAT_CAPABILITY_POINTER, FALSE, nullptr,
                                   nullptr, nullptr, nullptr) == GDK_GRAB_SUCCESS;
}

bool GtkDesktopBackend::AreMouseButtonsSwapped() {
  return IsUiThread() && AreButtonsSwapped(m_display);
}

// The old cursor is released last, because m_shared and the windows refer to it until the new one
// has been applied to them.
void GtkDesktopBackend::UpdateCursor() {
  GdkCursor* previous = m_cursor;
  m_cursor = m_pointerVisible ? CreateStandardCursor(m_display, m_cursorId)
                              : CreateHiddenCursor(m_display);
  m_shared.cursor = m_cursor;
  for (const auto& [handle, window] : m_windows) window->ApplyCursor();
  if (previous) g_object_unref(previous);
}

// The size sent is that of the whole GDK screen, which spans all monitors, and not that of the
// monitor that changed.
void GtkDesktopBackend::OnMonitorsChanged(gpointer self) {
  GtkDesktopBackend& backend = *static_cast<GtkDesktopBackend*>(self);
  GdkScreen* screen = gdk_display_get_default_screen(backend.m_display);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  const int width = gdk_screen_get_width(screen);
  const int height = gdk_screen_get_height(screen);
  G_GNUC_END_IGNORE_DEPRECATIONS
  backend.Broadcast(kMessageDisplayChange, kBitsPerPixel, SizeParam(width, height));
}

// The messages are posted, so their handlers run later from the message loop and cannot add or
// remove windows while this loop walks the map.
void GtkDesktopBackend::Broadcast(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  for (const auto& [handle, window] : m_windows) PostMessage(handle, message, wParam, lParam);
}

void GtkDesktopBackend::SetNativeInputShape(WindowHandle window, const uint8_t* mask, int width,
                                            int height) {
  if (GtkNativeWindow* native = Find(window)) native->SetInputShape(mask, width, height);
}

void GtkDesktopBackend::SetNativeInputPurpose(WindowHandle window, bool numeric) {
  if (GtkNativeWindow* native = Find(window)) native->SetInputPurpose(numeric);
}

// The display's keymap answers first. Zero counts as an answer; only a negative result falls back
// to the base class, as does a call from another thread.
int GtkDesktopBackend::GetKeyCharacter(int virtualKey) {
  if (!IsUiThread()) return Backend::GetKeyCharacter(virtualKey);
  const int character = KeyCharacterOfVirtualKey(gdk_keymap_get_for_display(m_display), virtualKey);
  return character >= 0 ? character : Backend::GetKeyCharacter(virtualKey);
}

// Null means either an unknown handle or the wrong thread, so callers need no thread check of
// their own. The pointer is borrowed and lasts until the map entry is erased or replaced.
GtkNativeWindow* GtkDesktopBackend::Find(WindowHandle window) {
  if (!IsUiThread()) return nullptr;
  const auto it = m_windows.find(window);
  return it == m_windows.end() ? nullptr : it->second.get();
}

// Also serves as the owner lookup given to the dialogs, menus and printer.
GtkWindow* GtkDesktopBackend::FindGtkWindow(WindowHandle window) {
  GtkNativeWindow* native = Find(window);
  return native ? native->GetGtkWindow() : nullptr;
}

}  // namespace platform::gtk
