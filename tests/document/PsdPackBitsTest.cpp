/*
 * Checks the PackBits row codec by exact packed bytes, by round trips and by damaged input. Pack
 * runs the sizing call and then the encoder, and Unpack feeds packed bytes through a memory stream
 * to the decoder. In the packed data a header n below 128 is followed by n + 1 literal samples,
 * one above 128 by a sample repeated 257 - n times, and 128 itself does nothing. The decoder
 * returns 0 for a row that is merely short and an error for one that overruns the row or its
 * input.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "document/PsdPackBits.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"

namespace {

// The output is sized by PackBitsRowSize alone, so the check also proves that the sizing call and
// the encoder agree to the byte.
std::vector<uint8_t> Pack(const std::vector<uint8_t>& row) {
  const int count = static_cast<int>(row.size());
  std::vector<uint8_t> out(static_cast<size_t>(PackBitsRowSize(row.data(), count)));
  EXPECT_EQ(PackBitsEncodeRow(row.data(), count, out.data(), static_cast<int>(out.size())),
            static_cast<int>(out.size()));
  return out;
}

// Unpacks the bytes from a stream into a row of rowBytes, starting zeroed.
int Unpack(const std::vector<uint8_t>& packed, int rowBytes, int bytesPerSample,
           std::vector<uint8_t>* row) {
  tCMemFile stream;
  // data() of an empty vector may be null, so nothing is written then.
  if (!packed.empty()) stream.Write(packed.data(), static_cast<int>(packed.size()));
  stream.SeekToStart();
  CMemBlockT<unsigned char> block;
  block.Resize(rowBytes, 1);
  const int result = PsdUnpackRow(&stream, &block, bytesPerSample, static_cast<int>(packed.size()));
  // The row is copied out whatever the result, because the block dies with this function.
  row->assign(block.GetBuffer(), block.GetBuffer() + rowBytes);
  return result;
}

// The first C ends the literal (header 2, three bytes), and 0xFF repeats C the other 257 - 255 = 2
// times.
TEST(PackBits, PairAfterLiteralClosesTheLiteralWithItsFirstByte) {
  const std::vector<uint8_t> row = {'A', 'B', 'C', 'C', 'C', 'D'};
  EXPECT_EQ(Pack(row), (std::vector<uint8_t>{2, 'A', 'B', 'C', 0xFF, 'C', 0, 'D'}));
}

// 0x82 is 130, a run of 257 - 130 = 127, and 0xD3 is 211, a run of 46: 127 + 127 + 46 = 300.
TEST(PackBits, RunsStopAt127Bytes) {
  const std::vector<uint8_t> row(300, 9);
  EXPECT_EQ(Pack(row), (std::vector<uint8_t>{0x82, 9, 0x82, 9, 0xD3, 9}));
}

TEST(PackBits, LiteralsStopAt127Bytes) {
  std::vector<uint8_t> row(200);
  for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i);
  const std::vector<uint8_t> packed = Pack(row);
  // Two headers and 200 literal bytes. The first header takes 127 bytes, so the second stands at
  // index 128 and covers the other 73.
  ASSERT_EQ(packed.size(), 202u);
  EXPECT_EQ(packed[0], 126);
  EXPECT_EQ(packed[128], 72);
}

TEST(PackBits, TooSmallOutputStopsEarly) {
  const std::vector<uint8_t> row = {'A', 'B', 'C', 'C', 'C', 'D'};
  uint8_t out[5] = {};
  // The first literal takes 4 bytes. The run after it needs 2 more, which 5 cannot hold, so the
  // count stops at the last whole packet.
  EXPECT_EQ(PackBitsEncodeRow(row.data(), 6, out, 5), 4);
}

TEST(PackBits, ChannelRowsPackTheSelectedByte) {
  // The shifts give different shapes: 44 55 55 55 at 0, four equal bytes at 8 and 24, and two
  // pairs at 16.
  const std::vector<uint32_t> pixels = {0x11223344, 0x11223355, 0x11AA3355, 0x11AA3355};
  for (const int shift : {0, 8, 16, 24}) {
    std::vector<uint8_t> bytes;
    for (const uint32_t p : pixels) bytes.push_back(static_cast<uint8_t>(p >> shift));
    const std::vector<uint8_t> expected = Pack(bytes);
    std::vector<uint8_t> out(16);
    ASSERT_EQ(PackBitsChannelRowSize(pixels.data(), 4, shift), static_cast<int>(expected.size()));
    ASSERT_EQ(PackBitsEncodeChannelRow(pixels.data(), 4, shift, out.data(), 16),
              static_cast<int>(expected.size()));
    out.resize(expected.size());
    EXPECT_EQ(out, expected) << "shift " << shift;
  }
}

TEST(PackBits, RandomRowsRoundTrip) {
  std::mt19937 random(7);
  for (int trial = 0; trial < 50; ++trial) {
    std::vector<uint8_t> row(1 + random() % 700);
    // Few values, so that runs and literals alternate.
    for (uint8_t& b : row) b = static_cast<uint8_t>(random() % 3);
    std::vector<uint8_t> unpacked;
    ASSERT_EQ(Unpack(Pack(row), static_cast<int>(row.size()), 1, &unpacked), 0);
    EXPECT_EQ(unpacked, row);
  }
}

// Most writers count bytes in a packed row whatever the depth; some count
// 2-byte samples. The bytes are read first, the samples only when they fill
// the row and the bytes do not.
TEST(PsdUnpackRow, TwoByteSamplesAreUnpackedByteByByteFirst) {
  struct Case {
    const char* what;
    std::vector<uint8_t> packed;
    int result;
    std::vector<uint8_t> row;
  } cases[] = {
      {"both readings fill the row",
       {0x00, 0x00, 0xFE, 0xFE, 0xFD, 0x00},
       0,
       {0x00, 0xFE, 0xFE, 0xFE, 0x00, 0x00, 0x00, 0x00}},
      {"only the bytes fill it",
       {0x01, 'A', 'B', 0xFB, 'C'},
       0,
       {'A', 'B', 'C', 'C', 'C', 'C', 'C', 'C'}},
      {"only the samples fill it: a pair repeated three times, a literal pair, a no-op",
       {0xFE, 0x12, 0x34, 0x00, 0x56, 0x78, 0x80},
       0,
       {0x12, 0x34, 0x12, 0x34, 0x12, 0x34, 0x56, 0x78}},
      {"neither fills it", {0xFF, 'A', 0x80}, 0, {'A', 'A', 0, 0, 0, 0, 0, 0}},
      {"the bytes are damaged, the samples short",
       {0x00, 'A', 0x05},
       0,
       {'A', 0x05, 0, 0, 0, 0, 0, 0}},
      {"both are damaged", {0x05, 'A'}, kResultReadWriteFailed, {}},
  };
  // In the first case the bytes give 1 + 3 + 4 = 8, and the samples 2 + 6 = 8 as well, so the
  // expected row shows which reading wins.
  for (const Case& c : cases) {
    std::vector<uint8_t> row;
    ASSERT_EQ(Unpack(c.packed, 8, 2, &row), c.result) << c.what;
    if (c.result == 0) { EXPECT_EQ(row, c.row) << c.what; }
  }
}

TEST(PsdUnpackRow, DamagedRowsFail) {
  std::vector<uint8_t> row;
  struct Case {
    const char* what;
    std::vector<uint8_t> packed;
  } cases[] = {
      {"repeat beyond the row", {0xFC, 1}},
      {"literal beyond the row", {0x04, 1, 2, 3, 4, 5}},
      {"literal beyond the input", {0x02, 1}},
      {"repeat without its sample", {0xFF}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Unpack(c.packed, 4, 1, &row), kResultReadWriteFailed) << c.what;
}

TEST(PsdUnpackRow, ShortRowIsNoError) {
  std::vector<uint8_t> row;
  EXPECT_EQ(Unpack({0x00, 7}, 4, 1, &row), 0);
  EXPECT_EQ(row, (std::vector<uint8_t>{7, 0, 0, 0}));
}

// The row buffer is reused from row to row: what a short row does not
// reach must not keep the previous row's samples.
TEST(PsdUnpackRow, AShortRowLeavesNothingOfThePreviousRow) {
  tCMemFile stream;
  stream.WriteUInt8(0);
  stream.WriteUInt8(7);
  stream.SeekToStart();
  CMemBlockT<unsigned char> block;
  block.Resize(4, 1);
  // Filled by hand, so the zeros expected below can only come from PsdUnpackRow.
  std::memset(block.GetBuffer(), 0xEE, 4);
  ASSERT_EQ(PsdUnpackRow(&stream, &block, 1, 2), 0);
  EXPECT_EQ(std::vector<uint8_t>(block.GetBuffer(), block.GetBuffer() + 4),
            (std::vector<uint8_t>{7, 0, 0, 0}));
}

TEST(PsdUnpackRow, PackedBytesMissingFromTheStream) {
  tCMemFile stream;
  stream.WriteUInt8(0);
  stream.SeekToStart();
  CMemBlockT<unsigned char> block;
  block.Resize(4, 1);
  // The caller announces 3 packed bytes but the stream holds 1, which is an error and not a short
  // row.
  EXPECT_EQ(PsdUnpackRow(&stream, &block, 1, 3), kResultReadWriteFailed);
}

}  // namespace
