#include "framework/text/RichText.h"

#include <gtest/gtest.h>

namespace {

TEST(RichText, FirstFontEntryIsMadeFromTheDefaultFace) {
  CRichText text;
  EXPECT_EQ(text.GetDefaultFontFace(), u"Arial");
  EXPECT_EQ(text.GetFontCount(), 0);
  text.SetDefaultFontFace(u"TN3_BaseFont");
  const SRichFontEntry* entry = text.GetFontEntry(0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->family, 0);
  EXPECT_EQ(entry->pitch, 0);
  EXPECT_EQ(entry->charset, 0);
  EXPECT_EQ(entry->face, u"TN3_BaseFont");
  // Asking again, or past the end, gives the same entry.
  EXPECT_EQ(text.GetFontEntry(3), entry);
  EXPECT_EQ(text.GetFontCount(), 1);
}

TEST(RichText, EmptyOrNullFaceEmptiesTheDefaultButKeepsItsBuffer) {
  for (const tChar* face : {static_cast<const tChar*>(nullptr), u""}) {
    CRichText text;
    const int capacity = text.GetDefaultFontFace().GetCapacity();
    text.SetDefaultFontFace(face);
    EXPECT_TRUE(text.GetDefaultFontFace().IsEmpty());
    EXPECT_EQ(text.GetDefaultFontFace().GetCapacity(), capacity);
  }
}

}  // namespace
