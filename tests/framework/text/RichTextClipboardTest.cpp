/*
 * Tests copying a range of a rich text to the clipboard and pasting from it, with a clipboard held
 * in memory in place of the system's. Put plays the other program and goes through the platform
 * calls, while Held reads the memory clipboard directly, so it works without opening anything. The
 * calls under test return 0 on success, 2 when nothing can be pasted, 17 for malformed RTF and 24
 * when the clipboard will not open.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "framework/text/RichText.h"
#include "platform/Clipboard.h"
#include "platform/headless/MemoryClipboard.h"
#include "tests/framework/text/RichTextDescribe.h"
#include "tests/framework/text/RtfTesting.h"

namespace {

using Offer = std::pair<const char*, std::string>;

class RichTextClipboard : public testing::Test {
 protected:
  // The platform keeps a pointer to the member below. It is set once that member exists and
  // cleared before the member is destroyed, so it does not dangle between tests.
  RichTextClipboard() { platform::SetClipboardBackend(&m_clipboard); }
  ~RichTextClipboard() override { platform::SetClipboardBackend(nullptr); }

  // What another program puts on the clipboard.
  void Put(std::initializer_list<Offer> offers) {
    ASSERT_TRUE(platform::OpenClipboard(0));
    // Drops the formats of an earlier Put, which could otherwise be pasted in place of the new
    // ones.
    platform::EmptyClipboard();
    for (const Offer& offer : offers) {
      platform::SetClipboardData(offer.first, reinterpret_cast<const uint8_t*>(offer.second.data()),
                                 offer.second.size());
    }
    platform::CloseClipboard();
  }
  std::string Held(const char* format) {
    const auto formats = m_clipboard.GetFormats();
    const auto found = formats.find(format);
    // "(none)" keeps a format that is absent apart from one that is present but empty.
    return found == formats.end() ? "(none)" : std::string(found->second.begin(), found->second.end());
  }
  // Nothing left the clipboard open.
  bool Closed() {
    // Opening succeeds only if the code under test closed the clipboard; it is closed again at
    // once so that the check can be repeated.
    if (!platform::OpenClipboard(0)) return false;
    platform::CloseClipboard();
    return true;
  }

  platform::headless::MemoryClipboard m_clipboard;
};

// Ranges include both ends: Serif covers only "a", green only "f", and bold "c" and "d".
CRichText Styled() {
  CRichText doc;
  doc.AppendText(u"abcdef");
  CRichTextFont serif;
  serif.Set(u"Serif", -1, -1);
  doc.SetFontFace(serif, 0, 0);
  doc.SetColour(0xFF00FF00, 5, 5);
  doc.SetStyleFlag(1, 1, 2, 3);
  return doc;
}

TEST_F(RichTextClipboard, CopiesARangeAsRtfAndUnicodeWithTheWholeTables) {
  CRichText doc = Styled();
  ASSERT_EQ(doc.CopyToClipboard(2, 4), 0);
  EXPECT_EQ(Held(platform::kClipboardUtf8Text), "cde");
  const std::string rtf = Held(platform::kClipboardRichText);
  EXPECT_EQ(rtf, WriteRtf(doc, 2, 4));
  // Serif and green lie outside the copied "cde", yet both must be in the tables written.
  EXPECT_NE(rtf.find("Serif;"), std::string::npos);
  EXPECT_NE(rtf.find("\\green255"), std::string::npos);
  CRichText back;
  ASSERT_EQ(ReadRtf(rtf, back), 0);
  EXPECT_EQ(back.text.View(), u"cde");
  // Bold covered 2 to 3 in the source, so it covers 0 to 1 in the copy and ends at 2.
  EXPECT_EQ(Describe(back.styles), "0 b, 2");
  EXPECT_EQ(Describe(back.fonts), "0 Arial, 1 Serif");
  EXPECT_TRUE(Closed());
}

TEST_F(RichTextClipboard, FirstPastLastCopiesTheCharacterAtLast) {
  CRichText doc = Styled();
  ASSERT_EQ(doc.CopyToClipboard(5, 3), 0);
  EXPECT_EQ(Held(platform::kClipboardUtf8Text), "d");
  CRichText empty;
  // An empty document reports success and leaves the clipboard as it was, still holding "d".
  EXPECT_EQ(empty.CopyToClipboard(0, 4), 0);
  EXPECT_EQ(Held(platform::kClipboardUtf8Text), "d");
}

TEST_F(RichTextClipboard, PlainTextLineEndsBecomeLineFeedsAndEndsAreTrimmed) {
  // Trimming takes white space from the two ends only: in the fourth case the space before "b"
  // stays. In the last case the length 3 is passed so that the zero byte reaches the clipboard,
  // where it ends the text.
  const std::pair<std::string, std::u16string> cases[] = {
      {"a\r\nb", u"a\nb"},
      {"a\rb", u"a\nb"},
      {"a\n\rb", u"a\nb"},
      {"\t a\r\n\r\n b \r\n", u"a\n\n b"},
      {std::string("x\0y", 3), u"x"},
  };
  for (const auto& [clip, pasted] : cases) {
    Put({{platform::kClipboardUtf8Text, clip}});
    CRichText doc;
    // Pasting between the brackets shows exactly where the pasted text begins and ends.
    doc.AppendText(u"[]");
    EXPECT_EQ(doc.PasteFromClipboard(1), 0);
    EXPECT_EQ(doc.text.View(), u"[" + pasted + u"]");
  }
}

TEST_F(RichTextClipboard, EightBitTextAloneCanBePasted) {
  CRichText doc;
  EXPECT_EQ(CRichText::CanPaste(), 0);
  EXPECT_EQ(doc.PasteFromClipboard(0), 2);
  Put({{platform::kClipboardText, "caf\xe9"}});
  EXPECT_EQ(CRichText::CanPaste(), 1);
  EXPECT_EQ(doc.PasteFromClipboard(0), 0);
  EXPECT_EQ(doc.text.View(), u"caf\u00E9");
  EXPECT_TRUE(Closed());
}

TEST_F(RichTextClipboard, RtfIsPreferredAndTheTextAfterKeepsItsFormat) {
  Put({{platform::kClipboardUtf8Text, "plain"}, {platform::kClipboardRichText, "{\\rtf1 \\b X}"}});
  CRichText doc;
  doc.AppendText(u"ab");
  doc.SetStyleFlag(2, 1, 0, 1);
  ASSERT_EQ(doc.PasteFromClipboard(1), 0);
  EXPECT_EQ(doc.text.View(), u"aXb");
  // X brings only its own bold, and "b", pushed from 1 to 2, is italic again.
  EXPECT_EQ(Describe(doc.styles), "0 i, 1 b, 2 i");
}

TEST_F(RichTextClipboard, MalformedRtfGives17AndClosesTheClipboard) {
  // Two hex digits must follow the \' escape. The "a" read before the error must not reach the
  // document either.
  Put({{platform::kClipboardRichText, "{\\rtf1 a\\'zz}"}});
  CRichText doc;
  doc.AppendText(u"keep");
  EXPECT_EQ(doc.PasteFromClipboard(0), 17);
  EXPECT_EQ(doc.text.View(), u"keep");
  EXPECT_TRUE(Closed());
}

TEST_F(RichTextClipboard, ARefusedClipboardGives24) {
  CRichText doc = Styled();
  m_clipboard.SetRefusesOpen(true);
  EXPECT_EQ(doc.CopyToClipboard(0, 1), 24);
  EXPECT_EQ(doc.PasteFromClipboard(0), 24);
  EXPECT_EQ(CRichText::CanPaste(), 0);
}

}  // namespace
