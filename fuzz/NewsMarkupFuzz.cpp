// Reads arbitrary bytes as the news text of the update server's reply and
// cuts it into the items the news pane shows.
#include <cstddef>
#include <cstdint>

#include "framework/base/WideString.h"
#include "fuzz/FuzzInput.h"
#include "update/NewsMarkup.h"
#include "update/WebAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tCString news;
  news.AssignNarrowBytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
  for (const SNewsItem& item : ParseNewsMarkup(news)) {
    // An item is shown only with text, in opaque colours, and its address
    // is handed on only as a web address.
    FUZZ_CHECK(!item.text.IsEmpty());
    FUZZ_CHECK((item.textColour >> 24) == 0xFF && (item.backColour >> 24) == 0xFF);
    FUZZ_CHECK(item.text.View().find(u'_') == std::u16string_view::npos);
    if (IsWebAddress(item.address)) {
      tCString scheme = item.address.Left(8);
      scheme.MakeLower();
      FUZZ_CHECK(scheme.View().starts_with(u"http://") || scheme.View().starts_with(u"https://"));
    }
  }
  return 0;
}
