#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "platform/TextCodec.h"

using platform::NarrowToUtf16;
using platform::Utf16ToNarrow;

namespace {

// glibc's own converter as an independent reference for the bytes
// Windows-1252 defines.
std::u16string Windows1252ByIconv(std::string bytes) {
  const iconv_t converter = iconv_open("UTF-16LE", "CP1252");
  if (converter == iconv_t(-1)) return u"(no converter)";
  std::u16string text(bytes.size(), u'\0');
  char* in = bytes.data();
  size_t inLeft = bytes.size();
  char* out = reinterpret_cast<char*>(text.data());
  size_t outLeft = text.size() * 2;
  const size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
  iconv_close(converter);
  return done == size_t(-1) ? u"(iconv failed)" : text;
}

}  // namespace

TEST(TextCodec, ValidUtf8DecodesWithSurrogatePairs) {
  const std::string bytes = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf";
  EXPECT_EQ(NarrowToUtf16(bytes), u"aé€\U0001F600\U0010FFFF");
  EXPECT_EQ(NarrowToUtf16(bytes, nullptr), 7);
  EXPECT_EQ(NarrowToUtf16(std::string("a\0b", 3)), std::u16string(u"a\0b", 3));
  EXPECT_EQ(NarrowToUtf16(""), u"");
}

TEST(TextCodec, AnythingElseDecodesByteByByteAsWindows1252) {
  const char* notUtf8[] = {
      "caf\xe9",   // a Latin-1 letter
      "\xc0\x80",  // overlong forms
      "\xe0\x80\xaf",
      "\xed\xa0\x80",         // an encoded surrogate
      "\xf4\x90\x80\x80",     // above U+10FFFF
      "ok \xe2\x82",          // a sequence cut short
      "\x80 stray",           // a continuation byte without a lead
      "\xf8\x88\x80\x80\x80"  // five-byte forms do not exist
  };
  for (const std::string bytes : notUtf8) {
    const std::u16string text = NarrowToUtf16(bytes);
    ASSERT_EQ(text.size(), bytes.size()) << bytes;
    for (size_t i = 0; i < bytes.size(); ++i) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (b < 0x80 || b >= 0xA0) {
        EXPECT_EQ(text[i], b) << bytes;
      }
    }
  }
  // The valid part before a bad byte decodes as Windows-1252 too: the text is
  // judged as a whole.
  EXPECT_EQ(NarrowToUtf16("\xc3\xa9\xff"), u"Ã©ÿ");

  std::string high;
  for (int b = 0x80; b < 0xA0; ++b) {
    if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D) high += static_cast<char>(b);
  }
  EXPECT_EQ(NarrowToUtf16(high), Windows1252ByIconv(high));
  // The five bytes Windows-1252 leaves undefined keep their value.
  EXPECT_EQ(NarrowToUtf16("\x81\x8d\x8f\x90\x9d"), u"\u0081\u008d\u008f\u0090\u009d");
}

TEST(TextCodec, EncodesUtf8AndReplacesUnpairedSurrogates) {
  EXPECT_EQ(Utf16ToNarrow(u"aé€\U0001F600"), "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
  const char16_t lone[] = {u'a', 0xD83D, u'b', 0xDE00, 0xD83D};
  EXPECT_EQ(Utf16ToNarrow(std::u16string_view(lone, 5)),
            "a\xef\xbf\xbd"
            "b\xef\xbf\xbd\xef\xbf\xbd");
  EXPECT_EQ(Utf16ToNarrow(u""), "");

  std::u16string every;
  for (char32_t c = 1; c < 0x110000; c += 97) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    if (c < 0x10000) {
      every += static_cast<char16_t>(c);
    } else {
      every += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      every += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  EXPECT_EQ(NarrowToUtf16(Utf16ToNarrow(every)), every);
}
