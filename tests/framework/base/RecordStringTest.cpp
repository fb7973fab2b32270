/*
 * Writes texts with WriteRecordString to a memory or disk stream and reads them back with
 * ReadRecordString, which takes the position where the record ends as its limit. The round trip is
 * checked, and so are two ways a text can lack its zero unit within that limit.
 */
#include "framework/base/RecordString.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/base/Result.h"
#include "tests/framework/base/StreamTestKinds.h"
#include "tests/framework/base/WideStringPrinter.h"

namespace {

class RecordStringTest : public testing::TestWithParam<StreamKind> {
 protected:
  StreamMaker maker;
};

TEST_P(RecordStringTest, TextsReadBackWholeUpToTheirZeroUnit) {
  std::unique_ptr<tCStream> stream = maker.Make(GetParam());
  ASSERT_NE(stream, nullptr);
  // Line ends are units like any other; an empty text is its zero unit.
  const tCString texts[] = {tCString(u"Panel"), tCString(u"two\r\nlines"), tCString()};
  for (const tCString& text : texts) ASSERT_EQ(WriteRecordString(stream.get(), text), 0);
  // A single unit with no zero behind it, so the last read meets the record's end first.
  stream->WriteUInt16(u'X');
  const int64_t end = stream->GetPosition();
  stream->SeekToStart();
  for (const tCString& text : texts) {
    // The old content has to be replaced, even by the empty text.
    tCString read(u"old");
    ASSERT_EQ(ReadRecordString(stream.get(), end, &read), 0);
    EXPECT_EQ(read, text);
  }
  // A text that reaches the record's end without its zero is damage.
  tCString rest;
  EXPECT_EQ(ReadRecordString(stream.get(), end, &rest), kResultReadWriteFailed);
  // Four bytes hold just the first two units of "Panel".
  stream->SeekToStart();
  EXPECT_EQ(ReadRecordString(stream.get(), 4, &rest), kResultReadWriteFailed)
      << "the record ends inside the first text";
}

INSTANTIATE_TEST_SUITE_P(BothStreams, RecordStringTest,
                         testing::Values(StreamKind::Memory, StreamKind::Disk),
                         [](const auto& info) { return StreamKindName(info.param); });

}  // namespace
