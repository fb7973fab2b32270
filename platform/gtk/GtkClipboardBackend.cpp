/*
 * Puts the program's clipboard calls on top of GTK's, in the order open, empty, write, close.
 * Writes collect in a list while the clipboard is open and are offered to GTK in one step at the
 * close, provided it was emptied first. GTK is given just the format names and asks for the bytes
 * through a callback when someone pastes, so the offered list has to live until GTK reports the
 * loss of ownership. Reads go to the current owner, which may be another program, and wait for its
 * answer.
 */
#include "platform/gtk/GtkClipboardBackend.h"

#include <cstring>

namespace platform::gtk {

namespace {

bool Is(std::string_view format, const char* name) { return format == name; }

void Assign(std::vector<uint8_t>& out, const void* bytes, size_t size) {
  const uint8_t* begin = static_cast<const uint8_t*>(bytes);
  out.assign(begin, begin + size);
}

bool EncodePng(GdkPixbuf* image, std::vector<uint8_t>& out) {
  gchar* buffer = nullptr;
  gsize size = 0;
  if (!gdk_pixbuf_save_to_buffer(image, &buffer, &size, "png", nullptr, nullptr)) return false;
  Assign(out, buffer, size);
  g_free(buffer);
  return true;
}

}  // namespace

GtkClipboardBackend::GtkClipboardBackend(GdkDisplay* display)
    : m_clipboard(gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD)) {}

GtkClipboardBackend::~GtkClipboardBackend() {
  if (!m_owner) return;
  // Asks a clipboard manager to take over the data so that it can outlive the program; this has to
  // come before the clear, which withdraws it.
  gtk_clipboard_store(m_clipboard);
  // No request may reach this object once it is gone.
  gtk_clipboard_clear(m_clipboard);
}

bool GtkClipboardBackend::Open(WindowHandle) {
  // Openings do not nest: a second one fails until Close is called.
  if (m_open) return false;
  m_open = true;
  m_emptied = false;
  m_written.clear();
  return true;
}

void GtkClipboardBackend::Close() {
  if (!m_open) return;
  m_open = false;
  // Closing without having emptied leaves the clipboard's content as it was.
  if (m_emptied) Publish();
  m_written.clear();
}

bool GtkClipboardBackend::Empty() {
  if (!m_open) return false;
  m_emptied = true;
  m_written.clear();
  return true;
}

bool GtkClipboardBackend::SetData(std::string_view format, const uint8_t* bytes, size_t size) {
  // Only the opener that emptied the clipboard owns it and may write.
  if (!m_open || !m_emptied || format.empty() || (!bytes && size)) return false;
  std::vector<uint8_t> data;
  if (size) Assign(data, bytes, size);
  // Writing a format a second time replaces its bytes and keeps its place in the list, so each
  // format is offered once.
  for (auto& [name, existing] : m_written)
    if (name == format) {
      existing = std::move(data);
      return true;
    }
  m_written.emplace_back(std::string(format), std::move(data));
  return true;
}

void GtkClipboardBackend::Publish() {
  if (m_written.empty()) {
    if (m_owner) gtk_clipboard_clear(m_clipboard);
    return;
  }
  GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
  // The index serves as the number GTK hands back to OnGet. With PNG at 0 and text at 1, a request
  // for any of the several text targets arrives as 1.
  for (size_t i = 0; i < m_written.size(); ++i) {
    const std::string& format = m_written[i].first;
    if (Is(format, kClipboardUtf8Text))
      gtk_target_list_add_text_targets(targets, static_cast<unsigned>(i));
    else
      gtk_target_list_add(targets, gdk_atom_intern(format.c_str(), FALSE), 0,
                          static_cast<unsigned>(i));
  }
  int count = 0;
  GtkTargetEntry* entries = gtk_target_table_new_from_list(targets, &count);
  gtk_target_list_unref(targets);
  // Setting new data may first clear what this object offered before.
  Formats offered = std::move(m_written);
  m_written.clear();
  // GTK keeps this object's address for its callbacks, which is why the destructor has to clear
  // the clipboard while it is still the owner.
  m_owner = gtk_clipboard_set_with_data(m_clipboard, entries, static_cast<unsigned>(count), OnGet,
                                        OnClear, this);
  gtk_target_table_free(entries, count);
  if (!m_owner) return;
  m_offered = std::move(offered);
  gtk_clipboard_set_can_store(m_clipboard, nullptr, 0);
}

void GtkClipboardBackend::OnGet(GtkClipboard*, GtkSelectionData* data, unsigned info,
                                gpointer self) {
  const GtkClipboardBackend& clipboard = *static_cast<GtkClipboardBackend*>(self);
  // Returning without setting data leaves the request unanswered.
  if (info >= clipboard.m_offered.size()) return;
  const auto& [format, bytes] = clipboard.m_offered[info];
  if (Is(format, kClipboardUtf8Text)) {
    gtk_selection_data_set_text(data, reinterpret_cast<const char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
    return;
  }
  // The 8 is the width of one unit in bits: the data is passed on as plain bytes.
  gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8, bytes.data(),
                         static_cast<int>(bytes.size()));
}

void GtkClipboardBackend::OnClear(GtkClipboard*, gpointer self) {
  GtkClipboardBackend& clipboard = *static_cast<GtkClipboardBackend*>(self);
  clipboard.m_owner = false;
  clipboard.m_offered.clear();
}

// The GTK wait calls here and in GetData run the main loop until the owner answers, so other
// events may be handled before they return.
bool GtkClipboardBackend::HasFormat(std::string_view format) {
  if (!m_open) return false;
  if (Is(format, kClipboardUtf8Text)) return gtk_clipboard_wait_is_text_available(m_clipboard);
  if (Is(format, kClipboardPng)) return gtk_clipboard_wait_is_image_available(m_clipboard);
  const std::string name(format);
  if (gtk_clipboard_wait_is_target_available(m_clipboard, gdk_atom_intern(name.c_str(), FALSE)))
    return true;
  // Latin-1 text of old X programs counts as narrow text.
  return Is(format, kClipboardText) &&
         gtk_clipboard_wait_is_target_available(m_clipboard, GDK_TARGET_STRING);
}

bool GtkClipboardBackend::GetData(std::string_view format, std::vector<uint8_t>& out) {
  if (!m_open) return false;
  if (Is(format, kClipboardUtf8Text)) {
    gchar* text = gtk_clipboard_wait_for_text(m_clipboard);
    if (!text) return false;
    // The length leaves out the terminating zero.
    Assign(out, text, std::strlen(text));
    g_free(text);
    return true;
  }
  if (Is(format, kClipboardPng)) {
    // Takes the owner's PNG bytes unchanged if it offers them; otherwise GTK decodes whichever
    // image format it can, and the result is encoded as PNG.
    if (ReadTarget(kClipboardPng, out)) return true;
    GdkPixbuf* image = gtk_clipboard_wait_for_image(m_clipboard);
    if (!image) return false;
    const bool encoded = EncodePng(image, out);
    g_object_unref(image);
    return encoded;
  }
  const std::string name(format);
  if (ReadTarget(name.c_str(), out)) return true;
  return Is(format, kClipboardText) && ReadTarget("STRING", out);
}

bool GtkClipboardBackend::ReadTarget(const char* target, std::vector<uint8_t>& out) {
  GtkSelectionData* data =
      gtk_clipboard_wait_for_contents(m_clipboard, gdk_atom_intern(target, FALSE));
  if (!data) return false;
  const int length = gtk_selection_data_get_length(data);
  // A negative length means the owner could not supply the target, while zero is a valid empty
  // result.
  const bool ok = length >= 0;
  if (ok) Assign(out, gtk_selection_data_get_data(data), static_cast<size_t>(length));
  gtk_selection_data_free(data);
  return ok;
}

}  // namespace platform::gtk
