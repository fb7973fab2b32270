/*
 * Checks how a tool's settings record is written and read, and how sizes and properties are set by
 * call and by message. A record is the tool id, the length and words of a base block, then the
 * length and words of the tool's own block. Tests build records word by word, write them to a
 * memory file, rewind and read them into a tool. Reading takes all or nothing: on a damaged record
 * the tool keeps its earlier state and the result is 16, whereas setters refuse a value that is no
 * finite number with 6.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "framework/base/MemFile.h"
#include "paint/ToolSizeScale.h"
#include "tests/tools/base/StrokeTesting.h"

namespace {

// A settings record word by word: the base block's length and fields as
// given, then the tool block.
struct SRecordWords {
  int32_t id = CRecordingTool::kId;
  std::vector<uint32_t> base;  // L1 is its size in bytes unless given
  std::optional<int32_t> baseLength;
  std::vector<uint32_t> block;
  std::optional<int32_t> blockLength;
};

// Leaves both lengths unset, so Write derives them from the words actually held.
SRecordWords Record(std::vector<uint32_t> base, std::vector<uint32_t> block = {},
                    int32_t id = CRecordingTool::kId) {
  SRecordWords words;
  words.id = id;
  words.base = std::move(base);
  words.block = std::move(block);
  return words;
}

// A record whose length words say other than what it holds.
SRecordWords Lengths(SRecordWords words, std::optional<int32_t> base,
                     std::optional<int32_t> block) {
  words.baseLength = base;
  words.blockLength = block;
  return words;
}

uint32_t Bits(float f) {
  // Copies the bit pattern instead of converting the value, because the record stores floats as
  // raw 32-bit words.
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

void Write(tCMemFile* stream, const SRecordWords& words) {
  stream->WriteInt32(words.id);
  // Six base words give a length of 24. A length set by Lengths replaces that number alone; the
  // words written after it stay the same, which is how a record comes to contradict itself.
  stream->WriteInt32(words.baseLength.value_or(static_cast<int32_t>(words.base.size() * 4)));
  for (uint32_t w : words.base) stream->WriteUInt32(w);
  stream->WriteInt32(words.blockLength.value_or(static_cast<int32_t>(words.block.size() * 4)));
  for (uint32_t w : words.block) stream->WriteUInt32(w);
}

class ToolSettingsTest : public ::testing::Test {
 protected:
  // The tool's state before each read: none of it matches a record below.
  void SetUp() override {
    // The tests with several cases call this again for each one, so a value left by the previous
    // case cannot pass for one that was kept.
    tool.SetStrokeCount(3);
    tool.SetSize(0.4f);
    tool.SetMousePressure(0.7f);
    tool.SetNoiseOffset(11);
    tool.grit = 0.25f;
  }
  int Read(const SRecordWords& words) {
    // Writes at the current position, so a test that reads repeatedly has to move the stream back
    // to 0 first or the new record would land behind the old one.
    Write(&stream, words);
    stream.SeekToStart();
    return tool.ReadSettingsRecord(&stream);
  }
  CRecordingTool tool;
  tCMemFile stream;
};

// The first word is the stroke count, the second the size and the fifth the mouse pressure.
const std::vector<uint32_t> kFullBase = {9, Bits(0.8f), 1, 77, Bits(0.2f), 0};

TEST_F(ToolSettingsTest, AWrittenRecordReadsBackIntoAFreshTool) {
  tool.SetNibReversed(1);
  tool.SetAutoClean(0);
  ASSERT_EQ(tool.WriteSettingsRecord(&stream), 0);
  // Id, base length, six base words, block length and one float for the grit: 40 bytes.
  EXPECT_EQ(stream.GetLength(), 4 + 4 + 24 + 4 + 4);
  stream.SeekToStart();
  CRecordingTool fresh;
  ASSERT_EQ(fresh.ReadSettingsRecord(&stream), 0);
  EXPECT_EQ(fresh.GetStrokeCount(), 3u);
  EXPECT_FLOAT_EQ(fresh.GetSize(), 0.4f);
  EXPECT_EQ(fresh.GetNibReversed(), 1);
  EXPECT_EQ(fresh.GetNoiseOffset(), 11u);
  EXPECT_FLOAT_EQ(fresh.GetMousePressure(), 0.7f);
  EXPECT_EQ(fresh.GetAutoClean(), 0);
  EXPECT_FLOAT_EQ(fresh.grit, 0.25f);
  EXPECT_EQ(stream.GetPosition(), stream.GetLength());
}

TEST_F(ToolSettingsTest, RecordsOfOtherVersionsReadAsFarAsTheyReach) {
  struct Case {
    const char* name;
    std::vector<uint32_t> base;
    uint32_t strokeCount;
    float size;
    float mousePressure;
  } cases[] = {
      // An older record holds only the stroke counter.
      {"L1 = 4", {9}, 9, 0.4f, 0.7f},
      // A newer one has eight more bytes, which are skipped.
      {"L1 = 32", {9, Bits(0.8f), 1, 77, Bits(0.2f), 0, 0xDEAD, 0xBEEF}, 9, 0.8f, 0.2f},
      {"size -3", {9, Bits(-3.0f)}, 9, 0.0f, 0.7f},
      {"size 25, pressure 4", {9, Bits(25.0f), 0, 0, Bits(4.0f), 5}, 9, 10.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SetUp();
    stream.SetPosition(0);
    EXPECT_EQ(Read(Record(c.base, {Bits(0.75f)})), 0) << c.name;
    EXPECT_EQ(tool.GetStrokeCount(), c.strokeCount) << c.name;
    // Sizes read from a record are limited to 0..10, so -3 becomes 0 and 25 becomes 10. A record
    // that ends before the size leaves the 0.4 from SetUp.
    EXPECT_FLOAT_EQ(tool.GetSize(), c.size) << c.name;
    EXPECT_FLOAT_EQ(tool.GetMousePressure(), c.mousePressure) << c.name;
    // The tool block is read in every case.
    EXPECT_FLOAT_EQ(tool.grit, 0.75f) << c.name;
    // The reader must stop right behind the record whatever the base length: 20 bytes for a base
    // of one word, 48 for one of eight.
    EXPECT_EQ(stream.GetPosition(), static_cast<int64_t>(4 + 4 + c.base.size() * 4 + 4 + 4))
        << c.name;
  }
}

TEST_F(ToolSettingsTest, SizesAreScaledWhileAPaintingIsReadAtAScale) {
  ToolSizeScale = 2.0f;
  // An EXPECT lets the test run on after a failure, so the global scale is put back in any case;
  // an ASSERT could leave it at 2 for later tests. The stored 0.8 doubles to 1.6.
  EXPECT_EQ(Read(Record(kFullBase)), 0);
  ToolSizeScale = 1.0f;
  EXPECT_FLOAT_EQ(tool.GetSize(), 1.6f);
}

TEST_F(ToolSettingsTest, TwoRecordsBackToBackReadOneAfterTheOther) {
  Write(&stream, Record(kFullBase, {Bits(0.5f)}));
  // The second base block holds the stroke count alone, so the reader must find the tool block by
  // the length and not by a fixed offset.
  Write(&stream, Record({21}, {Bits(0.125f)}));
  stream.SeekToStart();
  ASSERT_EQ(tool.ReadSettingsRecord(&stream), 0);
  EXPECT_FLOAT_EQ(tool.grit, 0.5f);
  ASSERT_EQ(tool.ReadSettingsRecord(&stream), 0);
  EXPECT_EQ(tool.GetStrokeCount(), 21u);
  EXPECT_FLOAT_EQ(tool.grit, 0.125f);
  EXPECT_EQ(stream.GetPosition(), stream.GetLength());
}

TEST_F(ToolSettingsTest, DamagedOrForeignRecordsChangeNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    SRecordWords words;
  } cases[] = {
      {"another tool's record", Record(kFullBase, {}, 4900)},
      {"base block past the end", Lengths(Record(kFullBase), 400, std::nullopt)},
      {"negative base block", Lengths(Record(kFullBase), -8, std::nullopt)},
      {"tool block past the end", Lengths(Record(kFullBase, {1}), std::nullopt, 64)},
      {"size not a number", Record({9, Bits(nan)})},
      {"pressure infinite", Record({9, Bits(0.8f), 0, 0, Bits(INFINITY)})},
  };
  for (const Case& c : cases) {
    SetUp();
    stream.SetPosition(0);
    // The stroke count 9 in front of a bad size is readable, yet it must not be taken over: fields
    // are applied only once the whole record has proved good.
    EXPECT_EQ(Read(c.words), 16) << c.name;
    EXPECT_EQ(tool.GetStrokeCount(), 3u) << c.name;
    EXPECT_FLOAT_EQ(tool.GetSize(), 0.4f) << c.name;
    EXPECT_FLOAT_EQ(tool.GetMousePressure(), 0.7f) << c.name;
    EXPECT_FLOAT_EQ(tool.grit, 0.25f) << c.name;
  }
}

TEST_F(ToolSettingsTest, TheToolBlockEndsWhereItsLengthSays) {
  // An empty tool block followed by another record: the tool, which reads
  // its grit unconditionally, is not called and does not run into it.
  Write(&stream, Record(kFullBase));
  Write(&stream, Record({21}, {Bits(0.125f)}));
  stream.SeekToStart();
  ASSERT_EQ(tool.ReadSettingsRecord(&stream), 0);
  EXPECT_TRUE(tool.blockLengths.empty());
  EXPECT_FLOAT_EQ(tool.grit, 0.25f);
  // A block too short for the tool's field is damage to the tool, and the
  // next record is not touched; the tool is then given its own settings
  // back.
  stream.SetPosition(0);
  // Overwrites the stream from its start. The block claims 2 bytes and the 16-bit write below
  // supplies them, so the length is true but too small for the float.
  Write(&stream, Lengths(Record(kFullBase), std::nullopt, 2));
  stream.WriteUInt16(0);
  const int64_t next = stream.GetPosition();
  stream.WriteInt32(CRecordingTool::kId);
  stream.SeekToStart();
  EXPECT_EQ(tool.ReadSettingsRecord(&stream), 16);
  // The call with 2 is the failed read. The call with 4 hands the tool its own earlier block, one
  // float, to undo whatever the failed read may have changed.
  EXPECT_EQ(tool.blockLengths, (std::vector<int>{2, 4}));
  EXPECT_LE(stream.GetPosition(), next);
}

// A tool whose block holds two fields and that, as engines do, takes each
// as it reads it.
class CTwoFieldTool : public CRecordingTool {
 public:
  int WriteSettings(tCStream* stream) override {
    int result = stream->WriteFloat(grit);
    if (result == 0) result = stream->WriteFloat(tooth);
    return result;
  }
  int ReadSettings(tCStream* stream, int) override {
    // Grit is already stored when the read of tooth fails, so the tool cannot undo the change
    // itself and relies on ReadSettingsRecord to restore it.
    int result = stream->ReadExactValue(&grit);
    if (result == 0) result = stream->ReadExactValue(&tooth);
    return result;
  }
  float tooth = 0.5f;
};

TEST_F(ToolSettingsTest, AToolBlockTheToolFindsShortChangesNothing) {
  struct Case {
    const char* name;
    std::vector<uint32_t> block;
  } cases[] = {
      {"shorter than the first field", {}},
      {"holding the first field only", {Bits(0.9f)}},
  };
  for (const Case& c : cases) {
    CTwoFieldTool two;
    two.SetStrokeCount(3);
    two.SetSize(0.4f);
    two.SetMousePressure(0.7f);
    two.grit = 0.25f;
    tCMemFile record;
    // The lengths are 2 and 6 bytes. With 6, grit is read as 0.9 and two bytes remain for tooth,
    // which needs four; the restore must then bring grit back to 0.25.
    Write(&record, Lengths(Record(kFullBase, c.block), std::nullopt,
                           static_cast<int32_t>(c.block.size() * 4 + 2)));
    // Supplies the two extra bytes claimed, so that the failure arises inside the tool's read and
    // not from a block running past the end.
    record.WriteUInt16(0);
    record.SeekToStart();
    EXPECT_EQ(two.ReadSettingsRecord(&record), 16) << c.name;
    EXPECT_EQ(two.GetStrokeCount(), 3u) << c.name;
    EXPECT_FLOAT_EQ(two.GetSize(), 0.4f) << c.name;
    EXPECT_FLOAT_EQ(two.GetMousePressure(), 0.7f) << c.name;
    EXPECT_FLOAT_EQ(two.grit, 0.25f) << c.name;
    EXPECT_FLOAT_EQ(two.tooth, 0.5f) << c.name;
  }
}

TEST(ToolSettings, SizeIsClampedAndMustBeANumber) {
  CRecordingTool tool;
  // The cases run in order on one tool: 0.3 is stored by the third, and the two refused values
  // after it must leave it there. Through SetSize the lower limit is 0.01. The nib size follows as
  // 2.5 + 0.3 * (75 - 2.5) = 24.25.
  struct Case {
    float set;
    int result;
    float stored;
  } cases[] = {{0.0f, 0, 0.01f}, {25.0f, 0, 10.0f}, {0.3f, 0, 0.3f},
               {std::numeric_limits<float>::quiet_NaN(), 6, 0.3f}, {-INFINITY, 6, 0.3f}};
  for (const Case& c : cases) {
    EXPECT_EQ(tool.SetSize(c.set), c.result) << c.set;
    EXPECT_FLOAT_EQ(tool.GetSize(), c.stored) << c.set;
  }
  // Every change rebuilt the tables; the refused ones did not.
  EXPECT_EQ(tool.rebuilds, 3);
  // The nib spans min..max by size.
  EXPECT_FLOAT_EQ(tool.GetNibSize(1.0f), 2.5f + 0.3f * 72.5f);
}

TEST(ToolSettings, HasPropertyAsksTheListAndFreesIt) {
  CRecordingTool tool;
  EXPECT_EQ(tool.HasProperty(CToolProperty::kSizeId), 1);
  EXPECT_EQ(tool.HasProperty(CToolProperty::kMousePressureId), 0);
  // The tool still fills its list, but a nonzero result makes the answer 0 even for a property
  // that is in it.
  tool.listResult = 5;
  EXPECT_EQ(tool.HasProperty(CToolProperty::kSizeId), 0);
}

TEST(ToolSettings, PropertyMessagesSetAndQueryAndRefuseWhatIsNoNumber) {
  CRecordingTool tool;
  CToolBase::SPropertyValue value{CRecordingTool::kGritId, 0.6f};
  EXPECT_EQ(tool.OnMessage(CToolBase::kMessageProperty, &tool, PayloadOf(&value), 1), 0);
  EXPECT_FLOAT_EQ(tool.grit, 0.6f);
  value = {CRecordingTool::kGritId, std::numeric_limits<float>::infinity()};
  EXPECT_EQ(tool.OnMessage(CToolBase::kMessagePropertyQuiet, &tool, PayloadOf(&value), 1), 6);
  EXPECT_FLOAT_EQ(tool.grit, 0.6f);
  // Zeroed before the query, so the 0.6 read afterwards can only come from the tool.
  value = {CRecordingTool::kGritId, 0.0f};
  tool.OnMessage(CToolBase::kMessageProperty, &tool, PayloadOf(&value), 0);
  EXPECT_FLOAT_EQ(value.value, 0.6f);

  float size = 0.5f;
  tool.OnMessage(CToolBase::kMessageSize, &tool, PayloadOf(&size), 1);
  size = NAN;
  EXPECT_EQ(tool.OnMessage(CToolBase::kMessageSize, &tool, PayloadOf(&size), 1), 6);
  // The variable still holds NaN from the refused set, and the query replaces it with the size
  // kept from before.
  tool.OnMessage(CToolBase::kMessageSize, &tool, PayloadOf(&size), 0);
  EXPECT_FLOAT_EQ(size, 0.5f);
  float limit = 0.0f;
  tool.OnMessage(CToolBase::kMessageMaxNibSize, &tool, PayloadOf(&limit), 0);
  EXPECT_FLOAT_EQ(limit, 75.0f);
  tool.OnMessage(CToolBase::kMessageMinNibSize, &tool, PayloadOf(&limit), 0);
  EXPECT_FLOAT_EQ(limit, 2.5f);
}

TEST(ToolSettings, ResetToDefaultsKeepsSizeAndCounters) {
  CRecordingTool tool;
  tool.SetSize(2.0f);
  tool.SetStrokeCount(5);
  tool.SetMousePressure(0.9f);
  // Mouse pressure returns to 0.5, while the size and stroke count set above survive.
  tool.OnMessage(CToolBase::kMessageResetToDefaults, &tool, 0, 1);
  EXPECT_FLOAT_EQ(tool.GetMousePressure(), 0.5f);
  EXPECT_FLOAT_EQ(tool.GetSize(), 2.0f);
  EXPECT_EQ(tool.GetStrokeCount(), 5u);
}

}  // namespace
