/*
 * Takes a picture from the clipboard into an image. ReadClipboardImage opens a clipboard session
 * for the main window and looks for PNG, then TIFF, then BMP. Encoded bytes go to
 * ReadClipboardPicture, which wraps them as a memory file for the image decoders; BMP bytes go to
 * ReadClipboardBitmap, which may call ReadClipboardPicture in turn.
 */
#include "framework/app/ClipboardPicture.h"

#include <cstdint>
#include <vector>

#include "framework/app/ClipboardBitmap.h"
#include "framework/app/AppBase.h"
#include "framework/app/WinWindow.h"

#include "framework/base/FileTypeList.h"
#include "framework/base/MemBlock.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImageImport.h"
#include "platform/Clipboard.h"

int ReadClipboardPicture(const uint8_t* data, size_t size, const tChar* format, CImageBase* image) {
  // The memory block takes its size as an int.
  if (!data || size > static_cast<size_t>(INT32_MAX)) return kResultHandled;
  tCOSMemBlock block(const_cast<unsigned char*>(data), static_cast<int>(size));
  tCMemFile memory(&block);
  tCFTypeEntry wanted;
  // The type detected from the bytes must be the one the caller named, so data under a wrong label
  // is refused and not decoded as something else.
  if (FindDecoderByName(format, wanted) || DetectImageType(&memory) != wanted.id)
    return kResultHandled;
  return LoadImageFromStream(&memory, image, nullptr);
}

namespace {

// Encoded images shorter than this hold no picture.
constexpr size_t kMinimumEncodedImage = 17;

struct SClipboardPicture {
  const char* format;
  const tChar* decoder;
};
// The order is the preference: PNG wins when both are offered.
constexpr SClipboardPicture kPictures[] = {{platform::kClipboardPng, u"PNG"},
                                           {platform::kClipboardTiff, u"TIFF"}};

}  // namespace

int ReadClipboardImage(CImageBase* image) {
  if (!image) return kResultHandled;
  CWinWindow* main = GetMainWindow();
  platform::ClipboardSession clipboard(main ? main->GetHandle() : 0);
  if (!clipboard.IsOpen()) return kResultCreateFailed;
  std::vector<uint8_t> bytes;
  // The first format on offer decides. If its data cannot be fetched, is too short or fails to
  // decode, that result is returned and no later format is tried.
  for (const SClipboardPicture& picture : kPictures) {
    if (!platform::IsClipboardFormatAvailable(picture.format)) continue;
    if (!platform::GetClipboardData(picture.format, bytes)) return kResultCreateFailed;
    if (bytes.size() < kMinimumEncodedImage) return kResultHandled;
    return ReadClipboardPicture(bytes.data(), bytes.size(), picture.decoder, image);
  }
  if (platform::IsClipboardFormatAvailable(platform::kClipboardBmp)) {
    if (!platform::GetClipboardData(platform::kClipboardBmp, bytes)) return kResultCreateFailed;
    return ReadClipboardBitmap(bytes.data(), bytes.size(), image);
  }
  return kResultHandled;
}
