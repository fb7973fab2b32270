#include "platform/gtk/GtkMessageBoxes.h"

#include <algorithm>

#include "platform/TextCodec.h"
#include "platform/gtk/GtkModalRun.h"

namespace platform::gtk {

namespace {

// The icon bits of the style.
GtkMessageType TypeOfStyle(uint32_t style) {
  switch (style & 0xF0) {
    case 0x10: return GTK_MESSAGE_ERROR;
    case 0x20: return GTK_MESSAGE_QUESTION;
    case 0x30: return GTK_MESSAGE_WARNING;
    case 0x40: return GTK_MESSAGE_INFO;
    default: return GTK_MESSAGE_OTHER;
  }
}

// Room in the work area for what the box shows besides its text: the
// window's title bar, the margins and the button row.
constexpr int kRoomBesideText = 200;
constexpr int kLeastTextHeight = 80;

// The work area of the monitor the box opens on: its owner's, else the
// primary one.
bool WorkAreaFor(GtkWindow* owner, GdkDisplay* display, GdkRectangle& area) {
  GdkWindow* ownerWindow = owner ? gtk_widget_get_window(GTK_WIDGET(owner)) : nullptr;
  GdkMonitor* monitor = ownerWindow ? gdk_display_get_monitor_at_window(display, ownerWindow)
                                    : gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return false;
  gdk_monitor_get_workarea(monitor, &area);
  return true;
}

// A text taller than the work area scrolls inside the box, so the box and
// its buttons stay on the screen; a short one shows as it would anyway.
void FitTextToWorkArea(GtkWidget* dialog, GtkWindow* owner) {
  GdkRectangle work;
  if (!WorkAreaFor(owner, gtk_widget_get_display(dialog), work)) return;
  GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
  GList* children = gtk_container_get_children(GTK_CONTAINER(area));
  GtkWidget* text = children ? GTK_WIDGET(children->data) : nullptr;
  g_list_free(children);
  if (!text) return;
  GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
  GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(scroller);
  // The keyboard stays with the buttons: Return answers as before.
  gtk_widget_set_can_focus(scroller, FALSE);
  gtk_scrolled_window_set_policy(scrolled, GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_propagate_natural_width(scrolled, TRUE);
  gtk_scrolled_window_set_propagate_natural_height(scrolled, TRUE);
  gtk_scrolled_window_set_max_content_height(
      scrolled, std::max(kLeastTextHeight, work.height - kRoomBesideText));
  g_object_ref(text);
  gtk_container_remove(GTK_CONTAINER(area), text);
  gtk_container_add(GTK_CONTAINER(scroller), text);
  g_object_unref(text);
  gtk_box_pack_start(GTK_BOX(area), scroller, TRUE, TRUE, 0);
  gtk_box_reorder_child(GTK_BOX(area), scroller, 0);
  gtk_widget_show_all(scroller);
}

// A path or file name has no blank to wrap at: it is broken between any
// letters, without a hyphen the name does not hold, so the box keeps the
// width GTK gives wrapped text and stays on the screen.
void WrapAnywhere(GtkMessageDialog* dialog) {
  GtkWidget* area = gtk_message_dialog_get_message_area(dialog);
  GList* labels = gtk_container_get_children(GTK_CONTAINER(area));
  for (GList* item = labels; item; item = item->next) {
    if (!GTK_IS_LABEL(item->data)) continue;
    GtkLabel* label = GTK_LABEL(item->data);
    gtk_label_set_line_wrap_mode(label, PANGO_WRAP_WORD_CHAR);
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_insert_hyphens_new(FALSE));
    gtk_label_set_attributes(label, attributes);
    pango_attr_list_unref(attributes);
  }
  g_list_free(labels);
}

}  // namespace

int GtkMessageBoxes::Show(std::u16string_view text, std::u16string_view caption,
                          uint64_t ownerWindow, uint32_t style) {
  const bool yesNo = (style & 0xF) == kMessageBoxYesNo;
  GtkWindow* owner = m_findOwner(ownerWindow);
  GtkWidget* dialog = gtk_message_dialog_new(owner, GTK_DIALOG_MODAL, TypeOfStyle(style),
                                             yesNo ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK, "%s",
                                             Utf16ToNarrow(text).c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), Utf16ToNarrow(caption).c_str());
  WrapAnywhere(GTK_MESSAGE_DIALOG(dialog));
  FitTextToWorkArea(dialog, owner);
  const int response = RunModalDialog(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  if (!yesNo) return kMessageBoxAnswerOk;
  // A yes/no box offers no cancel: closing it otherwise is taken as no.
  return response == GTK_RESPONSE_YES ? kMessageBoxAnswerYes : kMessageBoxAnswerNo;
}

}  // namespace platform::gtk
