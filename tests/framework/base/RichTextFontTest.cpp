/*
 * Checks that CRichTextFont keeps its own copy of the face name and that Set reports a copy that
 * fails.
 */
#include <gtest/gtest.h>

#include "framework/base/RichTextFont.h"
#include "tests/framework/base/AllocationFailure.h"

TEST(RichTextFont, SetAndCopiesOwnTheirFace) {
  CRichTextFont font;
  EXPECT_EQ(font.Set(u"DejaVu Sans", 2, 0), 0);
  CRichTextFont copy;
  copy = font;
  // Changing the source afterwards shows whether the two fonts share anything.
  font.Set(u"Other", -1, -1);
  EXPECT_EQ(copy.GetFace(), u"DejaVu Sans");
  EXPECT_EQ(copy.firstAttribute, 2);
  EXPECT_EQ(copy.secondAttribute, 0);
  EXPECT_EQ(font.GetFace(), u"Other");
  EXPECT_EQ(font.firstAttribute, -1);
}

TEST(RichTextFont, SetReportsAFaceThatCannotBeCopied) {
  CRichTextFont font;
  const tCString face(u"DejaVu Sans");
  int result;
  {
    AllocationFailure failure;
    result = font.Set(face, 1, 3);
  }
  EXPECT_EQ(result, 5);
  EXPECT_EQ(font.GetFace(), u"");
  // The attributes are stored even when the face is not.
  EXPECT_EQ(font.secondAttribute, 3);
}
