/*
 * Moves text and images between the framework and the platform clipboard. Both setters open it for
 * the main window, empty it and then store their data; the image setter prepares its bytes
 * beforehand, the text setter while the clipboard is open. Reading text picks a format, fetches
 * the raw bytes and decodes them, while reading an image is left to ReadClipboardImage. In the
 * methods written out here, kResultHandled means there was nothing to do and kResultCreateFailed
 * that a step failed.
 */
#include <vector>

#include "framework/app/AppWin.h"
#include "framework/app/ClipboardBitmap.h"
#include "framework/app/ClipboardPicture.h"
#include "framework/app/WinWindow.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "platform/Clipboard.h"
#include "platform/TextCodec.h"

namespace {

// The clipboard is opened for the main window, as its owner.
platform::WindowHandle MainWindowHandle() {
  CWinWindow* main = GetMainWindow();
  return main ? main->GetHandle() : 0;
}

// Saves into a memory file and copies the bytes out, since that file ends with this function.
// SaveImageToStream answers non-zero on failure, whereas this answers true on success.
bool EncodePng(CImageBase* image, std::vector<uint8_t>& out) {
  tCMemFile file;
  if (SaveImageToStream(&file, image, u"PNG", ImageSaveOptions())) return false;
  const unsigned char* data = file.GetData();
  out.assign(data, data + file.GetDataSize());
  return true;
}

}  // namespace

int CAppWin::SetClipboardText(const tCString& text) {
  platform::ClipboardSession clipboard(MainWindowHandle());
  if (!clipboard.IsOpen() || !platform::EmptyClipboard()) return kResultCreateFailed;
  const std::string utf8 = platform::Utf16ToNarrow(text.View());
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  return platform::SetClipboardData(platform::kClipboardUtf8Text, bytes, utf8.size())
             ? kResultSuccess
             : kResultCreateFailed;
}

int CAppWin::SetClipboardImage(CImageBase* image) {
  if (!image || !image->HasPixels() || image->IsCompressed()) return kResultHandled;
  std::vector<uint8_t> bitmap;
  std::vector<uint8_t> png;
  // Both encodings are finished before the clipboard is touched, so a failure here leaves its
  // former contents in place.
  if (WriteClipboardBitmap(image, bitmap) || !EncodePng(image, png)) return kResultCreateFailed;
  platform::ClipboardSession clipboard(MainWindowHandle());
  if (!clipboard.IsOpen() || !platform::EmptyClipboard()) return kResultCreateFailed;
  if (!platform::SetClipboardData(platform::kClipboardPng, png.data(), png.size()) ||
      !platform::SetClipboardData(platform::kClipboardBmp, bitmap.data(), bitmap.size()))
    return kResultCreateFailed;
  return kResultSuccess;
}

// UTF-8 text wins when both formats are offered; with neither, out keeps its value and the
// clipboard is not opened.
int CAppWin::GetClipboardText(tCString& out) {
  const char* format = nullptr;
  if (platform::IsClipboardFormatAvailable(platform::kClipboardUtf8Text))
    format = platform::kClipboardUtf8Text;
  else if (platform::IsClipboardFormatAvailable(platform::kClipboardText))
    format = platform::kClipboardText;
  else
    return kResultHandled;
  platform::ClipboardSession clipboard(MainWindowHandle());
  std::vector<uint8_t> bytes;
  if (!clipboard.IsOpen() || !platform::GetClipboardData(format, bytes))
    return kResultCreateFailed;
  const std::u16string wide = platform::ClipboardBytesToText(bytes);
  out.Assign(wide.data(), static_cast<int>(wide.size()));
  return kResultSuccess;
}

int CAppWin::GetClipboardImage(CImageBase* image) { return ReadClipboardImage(image); }
