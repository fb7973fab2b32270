/*
 * Checks the stream base class through its memory and disk kinds: typed values, byte order, text
 * lines, end of data and copying between streams. The parameterized tests run once per kind, with
 * streams made by the shared fixture, and branch where the two kinds end a line differently. Most
 * of them write or preload bytes, rewind, read back and then check the position too, because the
 * next read depends on where the last one stopped. The plain tests at the end cover what is
 * special to memory streams and copies past 2 GiB.
 */
#include "framework/base/Stream.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "framework/base/MemBlock.h"
#include "framework/base/Result.h"
#include "tests/framework/base/PositionStream.h"
#include "tests/framework/base/StreamTestKinds.h"
#include "tests/framework/base/WideStringPrinter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// In memory ReadString runs on to a zero unit, while on disk it stops at a line end. Tests of line
// ends therefore go through ReadWideLine, which picks the reader that stops at lines.
class StreamKinds : public StreamKindTest {
 protected:
  // What the kind's wide line reader gives: ReadLine in memory, ReadString on disk.
  static int ReadWideLine(tCStream* stream, tCString* out) {
    return stream->IsMemory() ? stream->ReadLine(out) : stream->ReadString(out);
  }
};
TINTORA_ON_BOTH_STREAM_KINDS(StreamKinds);

TEST_P(StreamKinds, EveryTypedValueComesBackAsWritten) {
  auto stream = Make();
  ASSERT_TRUE(stream);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  ASSERT_EQ(stream->WriteInt32(INT32_MIN), 0);
  ASSERT_EQ(stream->WriteInt8(-128), 0);
  ASSERT_EQ(stream->WriteInt16(-2), 0);
  ASSERT_EQ(stream->WriteInt64(INT64_MIN + 7), 0);
  ASSERT_EQ(stream->WriteUInt8(255), 0);
  ASSERT_EQ(stream->WriteUInt16(0xFEFF), 0);
  ASSERT_EQ(stream->WriteUInt32(0xDEADBEEF), 0);
  ASSERT_EQ(stream->WriteUInt64(0x0123456789ABCDEFull), 0);
  // Negative zero, NaN and a denormal double are values that a conversion on the way could change
  // unnoticed.
  ASSERT_EQ(stream->WriteFloat(-0.0f), 0);
  ASSERT_EQ(stream->WriteFloat(nan), 0);
  ASSERT_EQ(stream->WriteDouble(1e-310), 0);
  ASSERT_EQ(stream->WriteLong(-5), 0);
  ASSERT_EQ(stream->WritePoint({-1, 2}), 0);
  ASSERT_EQ(stream->WritePointF({0.5f, -3.25f}), 0);
  ASSERT_EQ(stream->WriteRect({1, 2, 3, 4}), 0);
  ASSERT_EQ(stream->WriteRectF({1.5f, 2.5f, 3.5f, 4.5f}), 0);
  ASSERT_EQ(stream->WriteByteOrderMark(), 0);
  // The sum is 100 bytes: values lie back to back without padding or type tags, so the reads below
  // must follow the order of the writes exactly.
  EXPECT_EQ(stream->GetLength(), 4 + 1 + 2 + 8 + 1 + 2 + 4 + 8 + 4 + 4 + 8 + 4 + 8 + 8 + 16 + 16 + 2);

  ASSERT_EQ(stream->SeekToStart(), 0);
  int32_t i32 = 0, l32 = 0;
  int8_t i8 = 0;
  int16_t i16 = 0;
  int64_t i64 = 0;
  uint8_t u8 = 0;
  uint16_t u16 = 0, mark = 0;
  uint32_t u32 = 0;
  uint64_t u64 = 0;
  float zero = 1.0f, notANumber = 0.0f;
  double tiny = 0.0;
  tCPoint point;
  tCPointF pointF;
  tCRect rect;
  tCRectF rectF;
  EXPECT_EQ(stream->ReadInt32(&i32), 0);
  EXPECT_EQ(stream->ReadInt8(&i8), 0);
  EXPECT_EQ(stream->ReadInt16(&i16), 0);
  EXPECT_EQ(stream->ReadInt64(&i64), 0);
  EXPECT_EQ(stream->ReadUInt8(&u8), 0);
  EXPECT_EQ(stream->ReadUInt16(&u16), 0);
  EXPECT_EQ(stream->ReadUInt32(&u32), 0);
  EXPECT_EQ(stream->ReadUInt64(&u64), 0);
  EXPECT_EQ(stream->ReadFloat(&zero), 0);
  EXPECT_EQ(stream->ReadFloat(&notANumber), 0);
  EXPECT_EQ(stream->ReadDouble(&tiny), 0);
  EXPECT_EQ(stream->ReadLong(&l32), 0);
  EXPECT_EQ(stream->ReadPoint(&point), 0);
  EXPECT_EQ(stream->ReadPointF(&pointF), 0);
  EXPECT_EQ(stream->ReadRect(&rect), 0);
  EXPECT_EQ(stream->ReadRectF(&rectF), 0);
  EXPECT_EQ(stream->ReadUInt16(&mark), 0);
  // The end is reported as soon as the last byte is taken, without a failing read first.
  EXPECT_EQ(stream->IsEOF(), 1);

  EXPECT_EQ(i32, INT32_MIN);
  EXPECT_EQ(i8, -128);
  EXPECT_EQ(i16, -2);
  EXPECT_EQ(i64, INT64_MIN + 7);
  EXPECT_EQ(u8, 255);
  EXPECT_EQ(u16, 0xFEFF);
  EXPECT_EQ(u32, 0xDEADBEEF);
  EXPECT_EQ(u64, 0x0123456789ABCDEFull);
  // Negative zero equals 0.0f, so just the sign bit tells whether it came back.
  EXPECT_TRUE(zero == 0.0f && std::signbit(zero));
  EXPECT_TRUE(std::isnan(notANumber));
  EXPECT_EQ(tiny, 1e-310);
  EXPECT_EQ(l32, -5);
  EXPECT_EQ(point, tCPoint(-1, 2));
  EXPECT_EQ(pointF, tCPointF(0.5f, -3.25f));
  EXPECT_EQ(rect, tCRect(1, 2, 3, 4));
  EXPECT_EQ(rectF, tCRectF(1.5f, 2.5f, 3.5f, 4.5f));
  EXPECT_EQ(mark, 0xFEFF);
}

TEST_P(StreamKinds, ValuesAreLittleEndianAndRectanglesRunTopLeftBottomRight) {
  auto stream = Make();
  ASSERT_TRUE(stream);
  stream->WriteInt32(0x01020304);
  stream->WriteRect({1, 2, 3, 4});  // left 1, top 2, right 3, bottom 4
  stream->WriteByteOrderMark();
  // After the integer come top 2, left 1, bottom 4 and right 3, which is not the order of the
  // rectangle's constructor. The mark 0xFEFF is written low byte first, as FF FE.
  EXPECT_EQ(ContentOf(stream.get()), (Bytes{4, 3, 2, 1, 2, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 3, 0,
                                            0, 0, 0xFF, 0xFE}));
}

TEST_P(StreamKinds, BigEndianReadsReverseEveryWidth) {
  const Bytes bytes = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
  auto stream = MakeWith(bytes);
  ASSERT_TRUE(stream);
  int16_t i16 = 0;
  int32_t i32 = 0;
  int64_t i64 = 0;
  uint16_t u16 = 0;
  uint32_t u32 = 0;
  uint64_t u64 = 0;
  EXPECT_EQ(stream->ReadInt16BE(&i16), 0);
  EXPECT_EQ(stream->ReadUInt16BE(&u16), 0);
  // The two 16-bit reads took bytes 0 to 3, so this one starts at 05. The wider reads rewind first
  // because they want bytes from the start.
  EXPECT_EQ(stream->ReadInt32BE(&i32), 0);
  stream->SeekToStart();
  EXPECT_EQ(stream->ReadUInt32BE(&u32), 0);
  stream->SeekToStart();
  EXPECT_EQ(stream->ReadInt64BE(&i64), 0);
  stream->SeekToStart();
  EXPECT_EQ(stream->ReadUInt64BE(&u64), 0);
  EXPECT_EQ(i16, 0x0102);
  EXPECT_EQ(u16, 0x0304);
  EXPECT_EQ(i32, 0x05060708);
  EXPECT_EQ(u32, 0x01020304u);
  EXPECT_EQ(i64, 0x0102030405060708);
  EXPECT_EQ(u64, 0x0102030405060708u);

  // 3F 80 00 00 is 1.0f, and C0 04 followed by six zeros is the double -2.5, both high byte first.
  auto reals = MakeWith({0x3F, 0x80, 0, 0, 0xC0, 0x04, 0, 0, 0, 0, 0, 0});
  ASSERT_TRUE(reals);
  float f = 0.0f;
  double d = 0.0;
  EXPECT_EQ(reals->ReadFloatBE(&f), 0);
  EXPECT_EQ(reals->ReadDoubleBE(&d), 0);
  EXPECT_EQ(f, 1.0f);
  EXPECT_EQ(d, -2.5);

  // At the end the old value is still reversed, and the read's code passed on.
  uint16_t left = 0x1234;
  EXPECT_EQ(reals->ReadUInt16BE(&left), kResultReadWriteFailed);
  // A caller must look at the result code before using the value, because a failed read does not
  // leave it as it was.
  EXPECT_EQ(left, 0x3412);
}

TEST_P(StreamKinds, AShortReadSucceedsWithAPartialValueAndReadExactReportsIt) {
  auto stream = MakeWith({0xAA, 0xBB});
  ASSERT_TRUE(stream);
  uint32_t value = 0x11223344;
  EXPECT_EQ(stream->ReadUInt32(&value), 0);
  // The value lies in memory as 44 33 22 11. The two bytes read replace the low ones, giving AA BB
  // 22 11, and the high half keeps its old content.
  EXPECT_EQ(value, 0x1122BBAAu);
  EXPECT_EQ(stream->ReadUInt32(&value), kResultReadWriteFailed);

  stream->SeekToStart();
  EXPECT_EQ(stream->ReadExactValue(&value), kResultReadWriteFailed);
  stream->SeekToStart();
  uint16_t whole = 0;
  EXPECT_EQ(stream->ReadExactValue(&whole), 0);
  EXPECT_EQ(whole, 0xBBAA);
  // The stream is at its end here, yet asking for no bytes succeeds; a negative count is refused
  // as a bad parameter.
  EXPECT_EQ(stream->ReadExact(&whole, 0), 0);
  EXPECT_EQ(stream->ReadExact(&whole, -1), kResultBadParameter);
}

TEST_P(StreamKinds, GeometryReadsStopAtTheFirstFailure) {
  auto stream = MakeWith({7, 0, 0, 0, 8, 0, 0, 0});
  ASSERT_TRUE(stream);
  tCRect rect(-1, -1, -1, -1);
  EXPECT_EQ(stream->ReadRect(&rect), kResultReadWriteFailed);
  // The file order is top, then left: 7 and 8 arrive, the read of bottom finds no data, and the
  // last two fields keep their -1.
  EXPECT_EQ(rect, tCRect(8, 7, -1, -1));
}

TEST_P(StreamKinds, StringsComeBackThroughReadString) {
  // Memory strings run to their zero unit, line end included; disk lines come
  // back with one LF for the line end.
  const std::u16string lineEnd = GetParam() == StreamKind::Memory ? u"\r\n" : u"\n";
  // The texts cover an empty line, a character that takes two UTF-16 units and a line longer than
  // the 1024-unit block of the wide reader.
  const std::u16string texts[] = {u"ab", u"", u"\u00e4\u20ac \U0001F58C", std::u16string(1500, u'x')};
  for (const std::u16string& text : texts) {
    auto stream = Make();
    ASSERT_TRUE(stream);
    // The second argument 1 asks for a line end after the text.
    ASSERT_EQ(stream->WriteString(text.c_str(), 1), 0);
    ASSERT_EQ(stream->WriteString(u"next", 1), 0);
    stream->SeekToStart();
    tCString first, second;
    EXPECT_EQ(stream->ReadString(&first), 0);
    EXPECT_EQ(stream->ReadString(&second), 0);
    EXPECT_EQ(first, (text + lineEnd).c_str());
    EXPECT_EQ(second, (u"next" + lineEnd).c_str());
    EXPECT_EQ(stream->IsEOF(), 1);
  }
}

TEST_P(StreamKinds, LinesInARowComeBackThroughTheirCounterpartReaders) {
  // Wide lines through ReadString, 8-bit lines through ReadNarrowString, each
  // ending as the kind's reader ends it.
  const bool memory = GetParam() == StreamKind::Memory;
  const std::u16string texts[] = {u"one", u"", u"caf\u00e9 \U0001F58C"};
  auto stream = Make();
  ASSERT_TRUE(stream);
  for (const std::u16string& text : texts) ASSERT_EQ(stream->WriteString(text.c_str(), 1), 0);
  // The 8-bit lines follow the wide ones in the same stream, so one wide read stopping a byte off
  // would garble everything after it.
  for (const std::u16string& text : texts)
    ASSERT_EQ(stream->WriteNarrowString(text.c_str(), 1), 0);
  stream->SeekToStart();
  for (const std::u16string& text : texts) {
    tCString line;
    EXPECT_EQ(stream->ReadString(&line), 0);
    EXPECT_EQ(line, (text + (memory ? u"\r\n" : u"\n")).c_str());
  }
  for (const std::u16string& text : texts) {
    tCString line;
    EXPECT_EQ(stream->ReadNarrowString(&line), 0);
    // The disk reader keeps the CR but must still step over the LF, or the next line would start
    // with it.
    EXPECT_EQ(line, (text + (memory ? u"\n" : u"\r")).c_str());
  }
  EXPECT_EQ(stream->IsEOF(), 1);
}

TEST_P(StreamKinds, NarrowTextModeWritesAndReadsEightBitText) {
  auto stream = Make();
  ASSERT_TRUE(stream);
  stream->SetNarrowText(1);
  ASSERT_EQ(stream->WriteString(u"caf\u00e9", 1), 0);
  // The mode turns the wide writer's output into UTF-8, with é as C3 A9. Memory strings also get a
  // closing zero byte, which disk lines lack.
  const Bytes expected = stream->IsMemory() ? Bytes{'c', 'a', 'f', 0xC3, 0xA9, '\r', '\n', 0}
                                            : Bytes{'c', 'a', 'f', 0xC3, 0xA9, '\r', '\n'};
  EXPECT_EQ(ContentOf(stream.get()), expected);
  stream->SeekToStart();
  tCString text;
  EXPECT_EQ(stream->ReadLine(&text), 0);
  // Memory turns the line end into LF; the disk reader keeps its first character.
  EXPECT_EQ(text, stream->IsMemory() ? u"caf\u00e9\n" : u"caf\u00e9\r");
}

TEST_P(StreamKinds, NarrowTextThatIsNotUtf8IsReadAsWindows1252) {
  // E9 would open a three-byte UTF-8 sequence, but a zero follows 80, so the text is not valid
  // UTF-8. In Windows-1252 the two bytes are é and the euro sign.
  auto stream = MakeWith({'c', 'a', 'f', 0xE9, 0x80, 0});
  ASSERT_TRUE(stream);
  tCString text;
  EXPECT_EQ(stream->ReadNarrowString(&text), 0);
  EXPECT_EQ(text, u"caf\u00e9\u20ac");
  // The closing zero is consumed although it is not part of the text.
  EXPECT_EQ(stream->GetPosition(), 6);
}

TEST_P(StreamKinds, WideLineReaderEndsAtEveryKindOfLineEnd) {
  // CR LF and LF CR count as one line end, while CR CR is two, so the second CR stays for the next
  // line. A zero unit ends the line without adding an LF. A leading byte order mark is dropped
  // from the text but counts in the position: 1 + 2 + 2 = 5 units.
  const struct {
    std::u16string units;
    std::u16string line;
    int64_t nextUnit;  // where the position is left
  } cases[] = {
      {u"ab\r\ncd", u"ab\n", 4},
      {u"ab\ncd", u"ab\n", 3},
      {u"ab\n\rcd", u"ab\n", 4},
      {u"ab\rcd", u"ab\n", 3},
      {u"ab\r\rcd", u"ab\n", 3},
      {std::u16string(u"ab\0cd", 5), u"ab", 3},
      {u"abcd", u"abcd", 4},
      {u"\xFEFF" u"ab\r\n", u"ab\n", 5},
  };
  for (const auto& c : cases) {
    auto stream = MakeWith(Utf16Bytes(c.units));
    ASSERT_TRUE(stream);
    tCString line;
    EXPECT_EQ(ReadWideLine(stream.get(), &line), 0);
    EXPECT_EQ(line, c.line.c_str());
    // The position is in bytes, two per unit. It must stand right behind the line end, however far
    // ahead the reader has fetched.
    EXPECT_EQ(stream->GetPosition(), 2 * c.nextUnit) << line.ToNarrow();
  }
}

TEST_P(StreamKinds, ByteOrderMarksSwitchTheWideReadersByteOrder) {
  // FE FF: the text that follows is big-endian, until a mark FF FE.
  const Bytes bytes = {0xFE, 0xFF, 0, 'a', 0, 'b', 0, '\n', 0xFF, 0xFE, 'c', 0, '\n', 0};
  // The first line's end is stored as 00 0A and is found only if the units are swapped before the
  // comparison. The second mark stands at the start of the second line and turns the order back.
  auto stream = MakeWith(bytes);
  ASSERT_TRUE(stream);
  tCString first, second;
  EXPECT_EQ(ReadWideLine(stream.get(), &first), 0);
  EXPECT_EQ(ReadWideLine(stream.get(), &second), 0);
  EXPECT_EQ(first, u"ab\n");
  EXPECT_EQ(second, u"c\n");
  EXPECT_EQ(stream->IsEOF(), 1);
}

TEST_P(StreamKinds, WideLinesLongerThanOneBlockComeBackWhole) {
  // 3000 units, and a CR LF split across the 1024-unit block boundary.
  std::u16string units(3000, u'w');
  units += u"\r\n";
  std::u16string split(1023, u's');
  split += u"\r\nz";
  for (const std::u16string& text : {units, split}) {
    auto stream = MakeWith(Utf16Bytes(text));
    ASSERT_TRUE(stream);
    tCString line;
    EXPECT_EQ(ReadWideLine(stream.get(), &line), 0);
    // Both CR and LF come back as one LF, hence the + 1 here and the + 2 in the position. In the
    // split text CR is unit 1023, the last of its block, and LF is the first of the next: the
    // length is 1024 and the position 2050, just before the z.
    EXPECT_EQ(line.GetLength(), static_cast<int>(text.find(u'\r')) + 1);
    const int64_t lineEnd = static_cast<int64_t>(text.find(u'\r'));
    EXPECT_EQ(stream->GetPosition(), 2 * (lineEnd + 2));
  }
}

TEST_P(StreamKinds, EveryStringReaderReachesTheEnd) {
  // Hostile endings: no terminator, half a unit. Reading until the end stops.
  const Bytes endings[] = {{'a', 0, 'b', 0}, {'a', 0, 'b'}, {'a'}, {0xFF, 0xFE}};
  for (int reader = 0; reader < 3; ++reader) {
    for (const Bytes& bytes : endings) {
      auto stream = MakeWith(bytes);
      ASSERT_TRUE(stream);
      tCString text;
      int reads = 0;
      // The limit of 10 keeps a reader that makes no progress from hanging the test. Result codes
      // are ignored on purpose, since just reaching the end counts here.
      while (!stream->IsEOF() && reads < 10) {
        ++reads;
        if (reader == 0) stream->ReadString(&text);
        if (reader == 1) stream->ReadLine(&text);
        if (reader == 2) stream->ReadNarrowString(&text);
      }
      EXPECT_LE(reads, 2) << "reader " << reader << ", " << bytes.size() << " bytes";
    }
  }
}

TEST_P(StreamKinds, StringReadersAnswer16AtTheEnd) {
  auto stream = Make();
  ASSERT_TRUE(stream);
  tCString text(u"kept");
  EXPECT_EQ(stream->ReadString(&text), kResultReadWriteFailed);
  EXPECT_EQ(stream->ReadLine(&text), kResultReadWriteFailed);
  EXPECT_EQ(stream->ReadNarrowString(&text), kResultReadWriteFailed);
  // Unlike the big-endian number reads, a failing string read leaves the caller's text alone.
  EXPECT_EQ(text, u"kept");
}

TEST_P(StreamKinds, CopyFromClipsOffsetAndCount) {
  Bytes source(3000);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 7);
  // A maker of its own is needed because the fixture's Make gives just the kind under test.
  // Together with the parameter this covers copies within a kind and from one to the other.
  StreamMaker sources;
  for (StreamKind sourceKind : {StreamKind::Memory, StreamKind::Disk}) {
    auto from = sources.MakeWith(sourceKind, source);
    ASSERT_TRUE(from);
    // A count of -1 means up to the end. 2900 with 500 is cut to the 100 bytes left. An offset
    // past the end or below zero copies nothing and still succeeds; first is then 3000, the end of
    // the source, so that the expected range is valid and empty.
    const struct {
      int64_t offset, count;
      size_t first, size;
    } cases[] = {
        {0, -1, 0, 3000}, {1000, 1500, 1000, 1500}, {2900, 500, 2900, 100}, {5000, 10, 3000, 0},
        {-1, 10, 3000, 0},
    };
    for (const auto& c : cases) {
      auto to = Make();
      ASSERT_TRUE(to);
      // The source is reused from case to case, so the offset must count from its start and not
      // from where the last copy stopped.
      EXPECT_EQ(to->CopyFrom(from.get(), c.offset, c.count), 0);
      EXPECT_EQ(ContentOf(to.get()), Bytes(source.begin() + c.first,
                                            source.begin() + c.first + c.size))
          << c.offset << " " << c.count;
    }
  }
}

TEST_P(StreamKinds, CopyFromRefusesItselfAndNull) {
  auto stream = MakeWith({1, 2, 3});
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->CopyFrom(stream.get(), 0, -1), kResultBadParameter);
  EXPECT_EQ(stream->CopyFrom(nullptr, 0, -1), kResultBadParameter);
}

TEST(Stream, CopyFromAnOwnedMemoryStreamLeavesItsPosition) {
  tCMemFile source, borrowedTarget, target;
  source.Write("abcdef", 6);
  source.SetPosition(1);
  EXPECT_EQ(target.CopyFrom(&source, 2, 3), 0);
  // Data in an owned buffer can be taken straight from memory, so the source's position stays at
  // 1.
  EXPECT_EQ(source.GetPosition(), 1);
  EXPECT_EQ(ContentOf(&target), (Bytes{'c', 'd', 'e'}));

  // Any other stream is read through its position.
  CMemBlock block;
  block.Resize(4, 0);
  std::memcpy(block.GetBuffer(), "wxyz", 4);
  // The stream works on the caller's block, which is declared earlier and so outlives it.
  tCMemFile borrowed(&block);
  EXPECT_EQ(borrowedTarget.CopyFrom(&borrowed, 1, 2), 0);
  // The copy moved to offset 1 and read 2 bytes.
  EXPECT_EQ(borrowed.GetPosition(), 3);
  EXPECT_EQ(ContentOf(&borrowedTarget), (Bytes{'x', 'y'}));
}

// A large painting's preview may pass 2 GB: an owned memory stream's data
// goes on in pieces as large as a write takes, each from where it lies.
TEST(Stream, CopyFromAnOwnedMemoryStreamPast2GiBWritesItAllInOrder) {
  constexpr int64_t kFrom = 5;
  // The copy has 2^31 + 95 bytes to write: a first piece of INT_MAX bytes and a second of 96.
  constexpr int64_t kLength = (int64_t{1} << 31) + 100;
  tCMemFile source;
  // The target checks each piece's first eight bytes against its own
  // position; the bytes between are never touched.
  for (const int64_t at : {int64_t{0}, int64_t{INT_MAX}}) {
    // Each marker holds the target position at which its piece must begin: 0, and INT_MAX for the
    // second piece. The source places lie kFrom further on.
    ASSERT_EQ(source.SetPosition(kFrom + at), 0);
    ASSERT_EQ(source.WriteInt64(at), 0);
  }
  // The last marker ends short of kLength; moving the position past the end makes the memory
  // stream that long.
  ASSERT_EQ(source.SetPosition(kLength), 0);
  PositionStream target(0);
  EXPECT_EQ(target.CopyFrom(&source, kFrom, -1), 0);
  EXPECT_EQ(target.GetLength(), kLength - kFrom);
}

TEST(Stream, GetPosition32GivesTheLowHalf) {
  tCMemFile stream;
  stream.Write("abc", 3);
  int position = -1;
  EXPECT_EQ(stream.GetPosition32(&position), 0);
  EXPECT_EQ(position, 3);
  // A memory stream made from a null block counts as closed, and asking for its position gives an
  // error code.
  tCMemFile closed(nullptr);
  EXPECT_EQ(closed.GetPosition32(&position), kResultInvalidFile);
}

}  // namespace
