/*
 * Checks that SCellSequence walks a grid in a scattered order without repeating a cell, answering
 * 0 for each cell and 3 with the last one.
 */
#include "framework/base/CellSequence.h"

#include <gtest/gtest.h>

#include <vector>

TEST(CellSequence, VisitsEveryCellOfAGridOnceButTheFirstAndEndsWithThree) {
  SCellSequence sequence;
  sequence.Reset(100, 100);
  EXPECT_EQ(sequence.bits, 7);
  EXPECT_EQ(sequence.mask, 127u);
  std::vector<int> visits(100 * 100, 0);
  int status = 0;
  int calls = 0;
  // The limit on calls ends the loop if 3 never comes. A sound round takes 9999 calls, since cell
  // 0 is left out.
  while (status == 0 && calls < 1 << 22) {
    int32_t x = -1;
    int32_t y = -1;
    status = sequence.Next(&x, &y);
    ++calls;
    // The last cell comes with the 3.
    ASSERT_TRUE(x >= 0 && x < 100 && y >= 0 && y < 100) << x << "," << y;
    ++visits[y * 100 + x];
  }
  EXPECT_EQ(status, 3);
  EXPECT_EQ(visits[0], 0) << "the cell of state 0 is never reached";
  for (int i = 1; i < 100 * 100; ++i) ASSERT_EQ(visits[i], 1) << i % 100 << "," << i / 100;
  // The next round starts over in the same order.
  EXPECT_EQ(sequence.state, 1u);
}

TEST(CellSequence, AGridOfOneRowKeepsToIt) {
  SCellSequence sequence(5, 1);
  // The wider side decides: 5 columns need 3 bits, although one row would need none.
  EXPECT_EQ(sequence.bits, 3);
  std::vector<int> visits(5, 0);
  int32_t x = 0;
  int32_t y = 0;
  int status = 0;
  while (status == 0) {
    status = sequence.Next(&x, &y);
    ASSERT_LT(x, 5);
    ASSERT_EQ(y, 0);
    ++visits[x];
  }
  EXPECT_EQ(status, 3);
  EXPECT_EQ(visits, (std::vector<int>{0, 1, 1, 1, 1}));
}
