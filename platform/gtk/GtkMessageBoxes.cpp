#include "platform/gtk/GtkMessageBoxes.h"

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
  GtkWidget* dialog = gtk_message_dialog_new(
      m_findOwner(ownerWindow), GTK_DIALOG_MODAL, TypeOfStyle(style),
      yesNo ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK, "%s", Utf16ToNarrow(text).c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), Utf16ToNarrow(caption).c_str());
  WrapAnywhere(GTK_MESSAGE_DIALOG(dialog));
  const int response = RunModalDialog(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  if (!yesNo) return kMessageBoxAnswerOk;
  // A yes/no box offers no cancel: closing it otherwise is taken as no.
  return response == GTK_RESPONSE_YES ? kMessageBoxAnswerYes : kMessageBoxAnswerNo;
}

}  // namespace platform::gtk
