#pragma once
#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <thread>

#include "platform/Backend.h"
#include "platform/Clipboard.h"
#include "platform/ColourChooser.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/Printing.h"
#include "platform/gtk/GtkClipboardBackend.h"
#include "platform/gtk/GtkMenus.h"
#include "platform/gtk/GtkMessageBoxes.h"
#include "platform/gtk/GtkNativeWindow.h"

namespace platform::gtk {

// The GLib main context is pumped from the program's message loop: every
// peek lets GTK deliver what has arrived, and a wait runs the context until
// a post or an event wakes it. GTK is touched only on the thread that made
// the backend; waits on other threads sleep on their queue alone, and their
// requests of the display answer as a display that cannot do them. While
// the backend lives, it also serves the message boxes, the file dialogs,
// the clipboard, the popup menus and printing.
class GtkDesktopBackend final : public Backend {
 public:
  // GTK must have been initialised on this thread.
  explicit GtkDesktopBackend(GdkDisplay* display);
  ~GtkDesktopBackend() override;
  GtkDesktopBackend(const GtkDesktopBackend&) = delete;
  GtkDesktopBackend& operator=(const GtkDesktopBackend&) = delete;

  const char* GetName() const override { return "gtk"; }
  void DeliverPendingInput() override;
  void Block(std::unique_lock<std::mutex>& queueLock, std::condition_variable& posted) override;
  void WakeUp() override;
  bool CreateNativeWindow(WindowHandle window, const WindowSpec& windowSpec) override;
  void DestroyNativeWindow(WindowHandle window) override;
  void Present(WindowHandle window, const uint32_t* pixels, int width, int height,
               int stride) override;
  void PresentRects(WindowHandle window, const uint32_t* pixels, int width, int height, int stride,
                    const WindowRect* rects, int count) override;
  void ScrollFront(WindowHandle window, const WindowRect& source, int dx, int dy) override;
  void DrawPresentedNow(WindowHandle window) override;
  void PresentLayered(WindowHandle window, const uint32_t* premultiplied, int width, int height,
                      int stride, int constantAlpha) override;
  bool IsKeyDown(int virtualKey) override;

  FrameInsets GetFrameInsets(uint32_t style) override;
  bool PlaceNativeWindow(WindowHandle window, const WindowRect& clientScreen,
                         uint32_t style) override;
  void ShowNativeWindow(WindowHandle window, int showCommand) override;
  void SetNativeWindowTitle(WindowHandle window, std::u16string_view title) override;
  void RaiseNativeWindow(WindowHandle window) override;
  void FlashNativeWindow(WindowHandle window) override;
  void FocusNativeWindow(WindowHandle window) override;
  void ActivateNativeWindow(WindowHandle window) override;
  void SetNativeWindowAcceptsDrops(WindowHandle window, bool accept) override;

  bool GetMonitors(std::vector<MonitorInfo>& out) override;

  bool GetPointerPosition(int& x, int& y) override;
  bool SetPointerPosition(int x, int y) override;
  void SetPointerVisible(bool visible) override;
  void SetPointerShape(int cursorId) override;
  bool AreMouseButtonsSwapped() override;
  void CapturePointer(WindowHandle window) override;
  int GetKeyCharacter(int virtualKey) override;
  void SetNativeInputShape(WindowHandle window, const uint8_t* mask, int width,
                           int height) override;
  void SetNativeInputPurpose(WindowHandle window, bool numeric) override;

 private:
  static void OnMonitorsChanged(gpointer self);
  bool IsUiThread() const { return std::this_thread::get_id() == m_uiThread; }
  GtkNativeWindow* Find(WindowHandle window);
  // Without a window manager nothing keeps the windows a window owns (its
  // palettes) above it when it comes to the top: they are raised after it.
  void RaiseOwnedWindows(GtkNativeWindow* owner);
  GtkWindow* FindGtkWindow(WindowHandle window);
  GdkDevice* Pointer() const;
  void Broadcast(uint32_t message, uintptr_t wParam, intptr_t lParam);
  void UpdateCursor();

  GdkDisplay* m_display;
  std::thread::id m_uiThread;
  GtkWindowShared m_shared;
  std::map<WindowHandle, std::unique_ptr<GtkNativeWindow>> m_windows;
  int m_cursorId = 0;
  bool m_pointerVisible = true;
  GdkCursor* m_cursor = nullptr;
  bool m_pointerGrabbed = false;
  GtkMessageBoxes m_messageBoxes;
  MessageBoxBackend* m_previousMessageBoxes;
  GtkClipboardBackend m_clipboard;
  ClipboardBackend* m_previousClipboard;
  std::unique_ptr<FileDialogBackend> m_fileDialogs;
  FileDialogBackend* m_previousFileDialogs;
  std::unique_ptr<PrintBackend> m_printer;
  PrintBackend* m_previousPrinter;
  GtkMenus m_menus;
  MenuTracker* m_previousMenus;
  std::unique_ptr<ColourChooserBackend> m_colourChooser;
  ColourChooserBackend* m_previousColourChooser = nullptr;
};

}  // namespace platform::gtk
