/*
 * Checks the copy of a whole stream into another, for sizes past 32 bits, for a source that
 * stalls, for null arguments and on real memory and disk streams. The copy starts at the source's
 * beginning wherever its position stands, and writes from the target's current position on.
 */
#include "framework/base/StreamCopy.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/base/Result.h"
#include "tests/framework/base/PositionStream.h"
#include "tests/framework/base/StreamTestKinds.h"

namespace {

TEST(CopyStreamContents, CopiesPastTwoAndFourGibibytes) {
  // Held in 32 bits, the first length would turn negative and the second would shrink to 123.
  for (const int64_t length : {(int64_t{1} << 31) + 9, (int64_t{1} << 32) + 123}) {
    PositionStream source(length);
    PositionStream target(0);
    ASSERT_EQ(source.SetPosition(77), 0);
    ASSERT_EQ(CopyStreamContents(&source, &target), 0);
    EXPECT_EQ(target.GetLength(), length);
    EXPECT_EQ(source.GetPosition(), length);
  }
}

TEST(CopyStreamContents, ASourceThatGivesNothingBeforeItsEndFails) {
  // A read that gives nothing before the end has to end the copy with an error, or the loop would
  // never finish.
  PositionStream source(1000, /*stalls=*/true);
  PositionStream target(0);
  EXPECT_EQ(CopyStreamContents(&source, &target), kResultReadWriteFailed);
  EXPECT_EQ(CopyStreamContents(nullptr, &target), kResultBadParameter);
  EXPECT_EQ(CopyStreamContents(&source, nullptr), kResultBadParameter);
}

class CopyStreamContentsKinds : public StreamKindTest {};
TINTORA_ON_BOTH_STREAM_KINDS(CopyStreamContentsKinds);

TEST_P(CopyStreamContentsKinds, CopiesTheWholeSourceFromItsStart) {
  std::vector<uint8_t> bytes(600000);
  // As 7 is odd, 256 bytes in a row all differ, which shows up most misplaced pieces.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  std::unique_ptr<tCStream> source = MakeWith(bytes);
  std::unique_ptr<tCStream> target = Make();
  // These four bytes must survive, since the copy neither rewinds nor empties its target.
  ASSERT_EQ(target->Write("head", 4), 0);
  ASSERT_EQ(source->SetPosition(1234), 0);
  ASSERT_EQ(CopyStreamContents(source.get(), target.get()), 0);
  std::vector<uint8_t> expected = {'h', 'e', 'a', 'd'};
  expected.insert(expected.end(), bytes.begin(), bytes.end());
  EXPECT_EQ(ContentOf(target.get()), expected);

  std::unique_ptr<tCStream> empty = Make();
  std::unique_ptr<tCStream> untouched = Make();
  EXPECT_EQ(CopyStreamContents(empty.get(), untouched.get()), 0);
  EXPECT_EQ(untouched->GetLength(), 0);
}

}  // namespace
