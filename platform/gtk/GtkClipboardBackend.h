#pragma once
#include <gtk/gtk.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/Clipboard.h"

namespace platform::gtk {

// The desktop's clipboard through GtkClipboard. UTF-8 text is offered under
// every text target GTK knows, so that any program can paste it; other
// formats are offered under their own names. Reading PNG also takes any
// image another program offers, converted by GdkPixbuf. Reads wait for the
// owner's answer in a loop of GTK's own, in which the program's windows
// only queue what arrives.
class GtkClipboardBackend final : public ClipboardBackend {
 public:
  explicit GtkClipboardBackend(GdkDisplay* display);
  // Hands what the program offers to a clipboard manager, when one runs,
  // so that it outlives the program.
  ~GtkClipboardBackend() override;
  GtkClipboardBackend(const GtkClipboardBackend&) = delete;
  GtkClipboardBackend& operator=(const GtkClipboardBackend&) = delete;

  bool Open(WindowHandle owner) override;
  void Close() override;
  bool Empty() override;
  bool SetData(std::string_view format, const uint8_t* bytes, size_t size) override;
  bool HasFormat(std::string_view format) override;
  bool GetData(std::string_view format, std::vector<uint8_t>& out) override;

 private:
  using Formats = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

  static void OnGet(GtkClipboard* clipboard, GtkSelectionData* data, unsigned info,
                    gpointer self);
  static void OnClear(GtkClipboard* clipboard, gpointer self);
  void Publish();
  bool ReadTarget(const char* target, std::vector<uint8_t>& out);

  GtkClipboard* m_clipboard;
  bool m_open = false;
  bool m_emptied = false;
  // Set while the clipboard is open after Empty; offered at Close.
  Formats m_written;
  // What the display has from the program while it owns the clipboard.
  Formats m_offered;
  bool m_owner = false;
};

}  // namespace platform::gtk
