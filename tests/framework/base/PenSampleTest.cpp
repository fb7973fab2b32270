/*
 * Checks the arithmetic on pen samples and how a stylus point is built from a sample and a packed
 * 64-bit value. Sums, differences and scaling treat the fields differently, so each result is
 * compared field by field with one written out in full.
 */
#include "framework/base/PenSample.h"

#include <gtest/gtest.h>

namespace {

void ExpectSample(const SPenSample& s, const SPenSample& expected) {
  EXPECT_EQ(s.x, expected.x);
  EXPECT_EQ(s.y, expected.y);
  EXPECT_EQ(s.pressure, expected.pressure);
  EXPECT_EQ(s.tilt, expected.tilt);
  EXPECT_EQ(s.rotation, expected.rotation);
  EXPECT_EQ(s.flags, expected.flags);
  EXPECT_EQ(s.carried, expected.carried);
  EXPECT_EQ(s.interpolated, expected.interpolated);
}

// Halves, quarters and eighths are exact in binary, so the results can be compared with plain
// equality.
const SPenSample kLeft(10.0f, 20.0f, 0.5f, 1.0f, 0.25f, 0, 7.0f, 2.0f);
const SPenSample kRight(2.0f, 4.0f, 0.25f, 0.5f, 0.75f, 5, 9.0f, 1.0f);

}  // namespace

TEST(PenSample, SumAndDifferenceKeepTheLeftRotationAndCarriedValueAndMergeFlags) {
  // Flags 0 and 5 merge to 1, neither their sum nor their bitwise or. Rotation and the carried
  // value come from the left operand, so swapping the operands changes them.
  ExpectSample(kLeft + kRight, {12.0f, 24.0f, 0.75f, 1.5f, 0.25f, 1, 7.0f, 3.0f});
  ExpectSample(kLeft - kRight, {8.0f, 16.0f, 0.25f, 0.5f, 0.25f, 1, 7.0f, 1.0f});
  ExpectSample(kRight + kLeft, {12.0f, 24.0f, 0.75f, 1.5f, 0.75f, 1, 9.0f, 3.0f});
  SPenSample noFlags = kLeft;
  ExpectSample(kLeft + noFlags, {20.0f, 40.0f, 1.0f, 2.0f, 0.25f, 0, 7.0f, 4.0f});
}

TEST(PenSample, ScalingKeepsRotationFlagsAndCarriedValue) {
  ExpectSample(kRight * 2.0f, {4.0f, 8.0f, 0.5f, 1.0f, 0.75f, 5, 9.0f, 2.0f});
  ExpectSample(kRight / 2.0f, {1.0f, 2.0f, 0.125f, 0.25f, 0.75f, 5, 9.0f, 0.5f});
}

TEST(StylusPoint, DefaultIsUprightWithFullLastValue) {
  const SStylusPoint p;
  ExpectSample(p, {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0, 0.0f, 1.0f});
  EXPECT_EQ(p.inputState, 0);
  EXPECT_EQ(p.eventKind, 0);
}

TEST(StylusPoint, TakesTheSampleAndTheTwoWordsLowHalfFirst) {
  const SStylusPoint p(kRight, static_cast<int64_t>(0xFFFFFFFF00000002ull));
  ExpectSample(p, kRight);
  EXPECT_EQ(p.inputState, 2);
  EXPECT_EQ(p.eventKind, -1);
  // The low half is all ones and becomes -1 without disturbing the 1 in the high half.
  const SStylusPoint q(kLeft, (int64_t{1} << 32) | 0xFFFFFFFFll);
  EXPECT_EQ(q.inputState, -1);
  EXPECT_EQ(q.eventKind, 1);
}
