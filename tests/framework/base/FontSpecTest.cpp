/*
 * Checks that a font record keeps its own copy of the face name, and that Set still stores an
 * attribute when that copy cannot be allocated.
 */
#include "framework/base/FontSpec.h"

#include <gtest/gtest.h>

#include "tests/framework/base/AllocationFailure.h"

TEST(FontSpec, SetAndCopiesOwnTheirFace) {
  SFontSpec font;
  EXPECT_EQ(font.Set(u"DejaVu Sans", 2, 0), 0);
  SFontSpec copy;
  copy = font;
  font.Set(u"Other", -1, -1);
  EXPECT_EQ(copy.GetFace(), u"DejaVu Sans");
  EXPECT_EQ(copy.firstAttribute, 2);
  EXPECT_EQ(copy.secondAttribute, 0);
  EXPECT_EQ(font.GetFace(), u"Other");
  EXPECT_EQ(font.firstAttribute, -1);
}

TEST(FontSpec, SetReportsAFaceThatCannotBeCopied) {
  SFontSpec font;
  const tCString face(u"DejaVu Sans");
  // Declared outside the block so that the expectations run after the failure object has gone.
  int result;
  {
    AllocationFailure failure;
    result = font.Set(face, 1, 3);
  }
  EXPECT_EQ(result, 5);
  EXPECT_EQ(font.GetFace(), u"");
  EXPECT_EQ(font.secondAttribute, 3);
}
