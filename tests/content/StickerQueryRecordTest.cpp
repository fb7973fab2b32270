/*
 * Checks that a new record is all zeros and that its answer is a float kept bitwise in the first
 * integer field.
 */
#include "content/StickerQueryRecord.h"

#include <gtest/gtest.h>

namespace {

TEST(StickerQueryRecord, StartsClearedAndCarriesTheAnswerAsAFloat) {
  StickerQueryRecord record;
  for (int32_t field : record.fields) EXPECT_EQ(field, 0);
  EXPECT_EQ(record.GetAnswer(), 0.0f);
  record.fields[1] = 10;
  record.SetAnswer(0.75f);
  // 0.75 is 1.5 times 2 to the -1, which has these IEEE 754 bits.
  EXPECT_EQ(record.fields[0], 0x3F400000);
  EXPECT_EQ(record.GetAnswer(), 0.75f);
  EXPECT_EQ(record.fields[1], 10);
  static_assert(sizeof(StickerQueryRecord) == 11 * sizeof(int32_t));
}

}  // namespace
