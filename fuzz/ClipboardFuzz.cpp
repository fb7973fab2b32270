// Puts arbitrary bytes on the clipboard under the format that option bits
// 1 and 2 choose (PNG, bitmap, UTF-8 text, plain text) and reads the
// clipboard's image, into a 32-bit or (option bit 0) an 8-bit image, and its
// text. The readers must answer, never crash, and an image read has pixels.
#include <cstddef>
#include <cstdint>

#include "framework/app/App.h"
#include "fuzz/FuzzImage.h"
#include "fuzz/FuzzInput.h"
#include "platform/Clipboard.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

CApp& Application() {
  static platform::headless::HeadlessPlatform headless;
  static CApp app;
  return app;
}

constexpr const char* kFormats[] = {platform::kClipboardPng, platform::kClipboardBmp,
                                    platform::kClipboardUtf8Text, platform::kClipboardText};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CApp& app = Application();
  const tCFuzzInput input(data, size);
  const uint8_t* bytes = size > 0 ? data + 1 : data;
  const size_t count = size > 0 ? size - 1 : 0;
  FUZZ_CHECK(platform::OpenClipboard(0));
  platform::EmptyClipboard();
  platform::SetClipboardData(kFormats[input.Option(1) | input.Option(2) << 1], bytes, count);
  platform::CloseClipboard();
  tCFuzzImage target(input);
  if (app.GetClipboardImage(target.Get()) == 0) FUZZ_CHECK(target.Get()->HasPixels());
  tCString text;
  app.GetClipboardText(text);
  return 0;
}
