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

}  // namespace

int GtkMessageBoxes::Show(std::u16string_view text, std::u16string_view caption,
                          uint64_t ownerWindow, uint32_t style) {
  const bool yesNo = (style & 0xF) == kMessageBoxYesNo;
  GtkWidget* dialog = gtk_message_dialog_new(
      m_findOwner(ownerWindow), GTK_DIALOG_MODAL, TypeOfStyle(style),
      yesNo ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK, "%s", Utf16ToNarrow(text).c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), Utf16ToNarrow(caption).c_str());
  const int response = RunModalDialog(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  if (!yesNo) return kMessageBoxAnswerOk;
  // A yes/no box offers no cancel: closing it otherwise is taken as no.
  return response == GTK_RESPONSE_YES ? kMessageBoxAnswerYes : kMessageBoxAnswerNo;
}

}  // namespace platform::gtk
