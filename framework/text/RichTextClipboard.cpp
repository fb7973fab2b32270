#include "framework/text/RichText.h"
#include "platform/Clipboard.h"

int CRichText::CanPaste() {
  if (!platform::OpenClipboard(0)) return 0;
  const bool any = platform::IsClipboardFormatAvailable(platform::kClipboardRichText) ||
                   platform::IsClipboardFormatAvailable(platform::kClipboardUtf8Text) ||
                   platform::IsClipboardFormatAvailable(platform::kClipboardText);
  platform::CloseClipboard();
  return any ? 1 : 0;
}
