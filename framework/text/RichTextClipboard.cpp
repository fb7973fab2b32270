#include <algorithm>
#include <string>
#include <vector>

#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/text/RichText.h"
#include "framework/text/RtfParser.h"
#include "platform/Clipboard.h"
#include "platform/TextCodec.h"

// The clipboard is opened without an owner window: the text library lies
// below the application's windows, and the desktop needs none to exchange
// text.

namespace {

constexpr platform::WindowHandle kNoOwner = 0;

// Rich text from other programs first, then their Unicode text, then text
// of unknown encoding; null when none is offered.
const char* PasteFormat() {
  for (const char* format :
       {platform::kClipboardRichText, platform::kClipboardUtf8Text, platform::kClipboardText}) {
    if (platform::IsClipboardFormatAvailable(format)) return format;
  }
  return nullptr;
}

// Every line end of plain text becomes the line feed that separates
// paragraphs; breaks and blanks at the ends are not pasted.
tCString PlainPaste(const std::vector<uint8_t>& bytes) {
  const std::u16string decoded = platform::ClipboardBytesToText(bytes);
  tCString text(decoded.data(), static_cast<int>(decoded.size()));
  text.Replace(u"\r\n", u"\n");
  text.Replace(u"\n\r", u"\n");
  text.ReplaceChar(u'\r', u'\n');
  text.Trim(u"\t \n\r");
  return text;
}

}  // namespace

int CRichText::CanPaste() {
  platform::ClipboardSession clipboard(kNoOwner);
  return clipboard.IsOpen() && PasteFormat() ? 1 : 0;
}

int CRichText::CopyToClipboard(int first, int last) {
  const int length = text.GetLength();
  if (length == 0) return kResultSuccess;
  last = std::clamp(last, 0, length - 1);
  first = std::clamp(first, 0, last);
  platform::ClipboardSession clipboard(kNoOwner);
  if (!clipboard.IsOpen() || !platform::EmptyClipboard()) return kResultCreateFailed;
  tCMemFile rtf;
  if (const int result = CRTFParser().Write(rtf, *this, first, last)) return result;
  if (!platform::SetClipboardData(platform::kClipboardRichText, rtf.GetData(),
                                  static_cast<size_t>(rtf.GetDataSize())))
    return kResultCreateFailed;
  const std::string utf8 = platform::Utf16ToNarrow(text.View().substr(first, last - first + 1));
  if (!platform::SetClipboardData(platform::kClipboardUtf8Text,
                                  reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size()))
    return kResultCreateFailed;
  return kResultSuccess;
}

int CRichText::PasteFromClipboard(int position, size_t maxBytes) {
  platform::ClipboardSession clipboard(kNoOwner);
  if (!clipboard.IsOpen()) return kResultCreateFailed;
  const char* format = PasteFormat();
  if (!format) return kResultHandled;
  std::vector<uint8_t> bytes;
  if (!platform::GetClipboardData(format, bytes)) return kResultCreateFailed;
  if (bytes.size() > maxBytes) return kResultInvalidFile;
  if (format == platform::kClipboardRichText) {
    tCMemFile file;
    if (!bytes.empty() && file.Write(bytes.data(), static_cast<int>(bytes.size())))
      return kResultOutOfMemory;
    file.SeekToStart();
    file.SetNarrowText(1);
    return CRTFParser().ReadInsert(file, *this, 0, position);
  }
  const tCString plain = PlainPaste(bytes);
  InsertText(plain.GetBuffer(), position);
  return kResultSuccess;
}
