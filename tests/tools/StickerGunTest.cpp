// The sticker spray's evaluations, its resting-pen wait, its properties
// and its settings record.
#include "tools/StickerGun.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/base/Chunks.h"
#include "framework/base/MemFile.h"
#include "tools/base/ToolProperty.h"

namespace {

// With all inputs at zero, what the evaluation gives can come only from the weights, the placement
// number and the other arguments.
constexpr float kNoInputs[CStickerGun::kInputCount] = {};

// The column a grid of 4 x 3 gives on successive placements with one
// weight on the sequence input.
std::vector<int> Columns(float weight) {
  CStickerGun gun;
  gun.ApplyPreset(2);
  gun.SetVariation(weight, CStickerGun::stickerColumn, CStickerGun::inputSequence);
  std::vector<int> columns;
  // The placement number n is the only thing that changes between calls. The 3 is the highest
  // index allowed, so four columns, 0 to 3, are possible.
  for (int n = 0; n < 5; ++n)
    columns.push_back(gun.EvaluateIndex(CStickerGun::stickerColumn, kNoInputs, n, 0.7f, 3, true));
  return columns;
}

TEST(StickerGunTest, TheGridSequenceStepsForwardsAtHalfAndBackwardsAtMinusHalf) {
  // At weight 0.5 the column is n modulo 4, so placement 4 is back at 0. At -0.5 it counts down
  // from 0, and placement 1 wraps to column 3.
  EXPECT_EQ(Columns(0.5f), (std::vector<int>{0, 1, 2, 3, 0}));
  EXPECT_EQ(Columns(-0.5f), (std::vector<int>{0, 3, 2, 1, 0}));
  EXPECT_EQ(Columns(0.0f), (std::vector<int>{0, 0, 0, 0, 0})) << "no weight, no random draw";
}

TEST(StickerGunTest, TheSignedHueTermFollowsTheHueWave) {
  CStickerGun gun;
  gun.ApplyPreset(2);
  gun.SetVariation(1.0f, CStickerGun::stickerLightness, CStickerGun::inputHue);
  float inputs[CStickerGun::kInputCount] = {};
  const struct {
    // The expected values lie on a triangle wave that is 0 at hue 0, peaks at 1 for 0.25 and
    // bottoms out at 0.75. Hue 0.6 gives 1 - 4 * 0.35 = -0.4 on the way down, and 0.9 gives 4 *
    // (0.9 - 1) = -0.4 on the way up.
    float hue, expected;
  } kCases[] = {{0.6f, -0.4f}, {0.25f, 1.0f}, {0.0f, 0.0f}, {0.9f, -0.4f}};
  for (const auto& c : kCases) {
    inputs[CStickerGun::inputHue] = c.hue;
    EXPECT_NEAR(gun.EvaluateSigned(CStickerGun::stickerLightness, inputs, 0, 0.3f), c.expected, 1e-5f)
        << "hue " << c.hue;
  }
}

TEST(StickerGunTest, UnitEvaluationsWrapLiftAndClamp) {
  CStickerGun gun;
  gun.ApplyPreset(2);
  gun.SetVariation(0.75f, CStickerGun::stickerRotation, CStickerGun::inputConstant);
  gun.SetVariation(0.5f, CStickerGun::stickerRotation, CStickerGun::inputTilt);
  float inputs[CStickerGun::kInputCount] = {};
  inputs[CStickerGun::inputTilt] = 1.0f;
  // The constant adds its whole weight although its entry in inputs is 0, so the sum is 0.75 + 0.5
  // * 1 = 1.25. With the first flag set it wraps to 0.25; without it, the next line gets it
  // clamped to 1.
  EXPECT_NEAR(gun.EvaluateUnit(CStickerGun::stickerRotation, inputs, 0, 0.0f, true, false), 0.25f, 1e-6f);
  EXPECT_FLOAT_EQ(gun.EvaluateUnit(CStickerGun::stickerRotation, inputs, 0, 0.0f, false, false), 1.0f);
  gun.SetVariation(-0.5f, CStickerGun::stickerScale, CStickerGun::inputPressure);
  inputs[CStickerGun::inputPressure] = 1.0f;
  // The second flag adds 1 to a negative term: -0.5 * 1 + 1 = 0.5.
  EXPECT_FLOAT_EQ(gun.EvaluateUnit(CStickerGun::stickerScale, inputs, 0, 0.0f, false, true), 0.5f)
      << "a negative term lifted by 1";
}

TEST(StickerGunTest, ARestingPenWaitsLongerTheLowerTheDensity) {
  // The wait does not fall linearly: half density already brings 200 down to 40, not 100. The
  // stroke tests let these same waits pass on their clock.
  EXPECT_EQ(CStickerGun::RestingWait(0.5f), 40u);
  EXPECT_EQ(CStickerGun::RestingWait(0.0f), 200u);
  EXPECT_EQ(CStickerGun::RestingWait(1.0f), 0u);
}

TEST(StickerGunTest, OnlyExactlyOneTurnsTimedStepsOn) {
  CStickerGun gun;
  EXPECT_EQ(gun.GetProperty(CStickerGun::kTimedStepsId), 1.0f);
  gun.SetProperty(CStickerGun::kTimedStepsId, 0.5f);
  // The getter is the inverse of the property: 0.5 is not rounded up to on, so stepping goes by
  // distance only.
  EXPECT_EQ(gun.GetStepByDistanceOnly(), 1);
  EXPECT_EQ(gun.FlowsAtRest(), 0) << "a resting pen places nothing";
  gun.SetProperty(CStickerGun::kTimedStepsId, 1.0f);
  EXPECT_EQ(gun.GetStepByDistanceOnly(), 0);
  EXPECT_EQ(gun.FlowsAtRest(), 1);
}

TEST(StickerGunTest, ThePropertiesStartWithTheSheetList) {
  CStickerGun gun;
  tCArray<CToolProperty*> list;
  ASSERT_EQ(gun.ListProperties(&list), 0);
  std::vector<std::pair<unsigned, int>> rows;
  for (int i = 0; i < list.GetCount(); ++i) {
    // The ids lie above the range of a signed 32-bit integer, so the common offset is taken off in
    // unsigned arithmetic, leaving short numbers to compare.
    rows.emplace_back(static_cast<unsigned>(list[i]->id) - 3000000000u, list[i]->kind);
    // The listed properties belong to the caller, so each is freed once its id and kind are
    // copied.
    delete list[i];
  }
  EXPECT_EQ(rows, (std::vector<std::pair<unsigned, int>>{
                      {137, 8}, {141, 0}, {142, 2}, {143, 2}, {144, 2}, {98, 3}, {99, 3}, {65, 3}, {100, 5}}));
}

// A settings record of the given chunks, each a tag and its payload.
struct SChunk {
  uint32_t tag;
  std::vector<uint8_t> payload;
};
template <class T>
std::vector<uint8_t> Bytes(std::initializer_list<T> values) {
  // Copies the values as they lie in memory, so T has to be a plain type such as an integer or a
  // float; two int32_t values give 8 bytes.
  std::vector<uint8_t> bytes(values.size() * sizeof(T));
  std::memcpy(bytes.data(), values.begin(), bytes.size());
  return bytes;
}
int ReadRecord(CStickerGun& gun, const std::vector<SChunk>& chunks) {
  tCMemFile file;
  for (const SChunk& chunk : chunks) {
    file.WriteUInt32(chunk.tag);
    // Each chunk is a 32-bit tag, a 64-bit size and the payload. The size counts the payload
    // alone, not the 12 bytes before it.
    file.WriteInt64(static_cast<int64_t>(chunk.payload.size()));
    file.Write(chunk.payload.data(), static_cast<int>(chunk.payload.size()));
  }
  const int length = static_cast<int>(file.GetLength());
  file.SeekToStart();
  return gun.ReadSettings(&file, length);
}
// The coefficient chunk of rows rows, each with every input at value.
std::vector<uint8_t> Coefficients(int rows, float value) {
  std::vector<uint8_t> bytes;
  const auto add = [&bytes](const void* p) {
    const auto* b = static_cast<const uint8_t*>(p);
    bytes.insert(bytes.end(), b, b + 4);
  };
  // A row is its own tag followed by a tag and value pair for each input. With 14 inputs that
  // makes 4 + 14 * 8 = 116 bytes.
  for (int p = 0; p < rows; ++p) {
    const uint32_t tag = CStickerGun::kTagParameter + static_cast<uint32_t>(p);
    add(&tag);
    for (int i = 0; i < CStickerGun::kInputCount; ++i) {
      const uint32_t input = CStickerGun::kTagInput + static_cast<uint32_t>(i);
      add(&input);
      add(&value);
    }
  }
  return bytes;
}

TEST(StickerGunTest, TheSettingsRecordRoundTripsInItsChunkOrder) {
  CStickerGun gun;
  gun.SetVariation(-0.25f, CStickerGun::stickerOffset, CStickerGun::inputCanvasRadius);
  gun.SetProperty(CStickerGun::kDensityId, 0.8f);
  gun.SetProperty(CStickerGun::kShadowId, 0.0f);
  tCMemFile file;
  ASSERT_EQ(gun.WriteSettings(&file), 0);
  // The tags at the top level, in order.
  std::vector<uint32_t> tags;
  file.SeekToStart();
  // Only the headers are read and each payload is skipped by its size, so the tags nested in the
  // coefficient chunk do not show up in the list.
  while (file.GetPosition() < file.GetLength()) {
    uint32_t tag = 0;
    int64_t size = 0;
    file.ReadExactValue(&tag);
    file.ReadExactValue(&size);
    tags.push_back(tag);
    file.SetPosition(file.GetPosition() + size);
  }
  // The order is part of what is checked, and it is not plainly ascending: the chunk ending in C4
  // stands before C3.
  EXPECT_EQ(tags, (std::vector<uint32_t>{0xFF003D01u, 0xFF003D02u, 0xFF003D03u, 0xFF003D40u,
                                         0xFF003DC1u, 0xFF003DC2u, 0xFF003DC4u, 0xFF003DC3u,
                                         0xFF003DC5u, 0xFF003DC6u, 0xFF003DC7u, 0xFF003DC8u}));
  CStickerGun again;
  file.SeekToStart();
  ASSERT_EQ(again.ReadSettings(&file, static_cast<int>(file.GetLength())), 0);
  EXPECT_EQ(again.GetVariation(CStickerGun::stickerOffset, CStickerGun::inputCanvasRadius), -0.25f);
  // This cell was not set above, so it shows that a value left at its default also comes through
  // the round trip.
  EXPECT_EQ(again.GetVariation(CStickerGun::stickerHue, CStickerGun::inputHue), 1.0f);
  EXPECT_FLOAT_EQ(again.GetDensity(), 0.8f);
  EXPECT_EQ(again.GetProperty(CStickerGun::kShadowId), 0.0f);
}

TEST(StickerGunTest, TheSettingsRecordClampsItsValues) {
  // Builds the two count chunks that have to precede the coefficients, with the number of inputs
  // fixed at 14.
  const auto counts = [](int rows) {
    return std::vector<SChunk>{{CStickerGun::kChunkParameterCount, Bytes<int32_t>({rows})},
                               {CStickerGun::kChunkInputCount, Bytes<int32_t>({14})}};
  };
  struct SCase {
    const char* what;
    std::vector<SChunk> chunks;
    float row0, row5;
  };
  std::vector<SCase> cases;
  {
    // Row 0 already holds 1.0 before the read, so it is row 5, going from 0 to 1.0, that proves
    // the values were read and clamped.
    std::vector<SChunk> c = counts(10);
    c.push_back({CStickerGun::kChunkCoefficients, Coefficients(10, 3.0f)});
    cases.push_back({"3.0 read as 1.0", c, 1.0f, 1.0f});
  }
  {
    // The payload holds ten rows but the count says five, so rows 0 to 4 take -0.5 and row 5 keeps
    // its 0.
    std::vector<SChunk> c = counts(5);
    c.push_back({CStickerGun::kChunkCoefficients, Coefficients(10, -0.5f)});
    cases.push_back({"five rows announced fill five", c, -0.5f, 0.0f});
  }
  {
    // Row 0 is expected to keep the 1.0 set before the read, because no rows have been announced
    // when the coefficients arrive.
    std::vector<SChunk> c{{CStickerGun::kChunkCoefficients, Coefficients(10, -0.5f)}};
    const std::vector<SChunk> after = counts(10);
    c.insert(c.end(), after.begin(), after.end());
    cases.push_back({"coefficients before the counts change nothing", c, 1.0f, 0.0f});
  }
  {
    // The chunk declares one row but the counts announce ten: the walk
    // stops at the chunk's end instead of reading the next chunk as rows.
    std::vector<SChunk> c = counts(10);
    c.push_back({CStickerGun::kChunkCoefficients, Coefficients(1, -0.5f)});
    c.push_back({CStickerGun::kChunkDensity, Bytes<float>({0.25f})});
    cases.push_back({"the inner walk stays inside its chunk", c, -0.5f, 0.0f});
  }
  for (const SCase& c : cases) {
    CStickerGun gun;
    // Gives row 0 a value that differs from -0.5, so a row that was skipped can be told from one
    // that was read.
    gun.SetVariation(1.0f, CStickerGun::stickerRow, CStickerGun::inputConstant);
    ASSERT_EQ(ReadRecord(gun, c.chunks), 0) << c.what;
    EXPECT_EQ(gun.GetVariation(CStickerGun::stickerRow, CStickerGun::inputConstant), c.row0) << c.what;
    // Row 5 (lightness) on input 0 is 0 by default.
    EXPECT_EQ(gun.GetVariation(CStickerGun::stickerLightness, CStickerGun::inputConstant), c.row5)
        << c.what;
  }
  CStickerGun gun;
  // An empty coefficient chunk and a tag that WriteSettings does not produce are both passed over
  // without failing the record. The offset 250 is held to 100 while -7 stays, the colour is made
  // opaque, and density 7 becomes 1.
  ASSERT_EQ(ReadRecord(gun, {{CStickerGun::kChunkCoefficients, {}},
                             {CStickerGun::kChunkShadowOffset, Bytes<int32_t>({250, -7})},
                             {CStickerGun::kChunkShadowColour, Bytes<uint32_t>({0x00123456u})},
                             {CStickerGun::kChunkDensity, Bytes<float>({7.0f})},
                             {0xFF003DFFu, Bytes<int32_t>({1, 2, 3})}}),
            0);
  EXPECT_EQ(gun.GetShadowOffset().x, 100);
  EXPECT_EQ(gun.GetShadowOffset().y, -7);
  EXPECT_EQ(gun.GetShadowColour(), 0xFF123456u);
  EXPECT_EQ(gun.GetDensity(), 1.0f);
}

TEST(StickerGunTest, ARecordLongerThanTheStreamIsRefused) {
  CStickerGun gun;
  tCMemFile file;
  file.WriteUInt32(CStickerGun::kChunkDensity);
  file.SeekToStart();
  // The stream holds only the 4 bytes of one tag while 100 are announced, and the answer is 16
  // instead of a partial read.
  EXPECT_EQ(gun.ReadSettings(&file, 100), 16);
}

}  // namespace

// One cell of the matrix by message: read, written within [-1, 1], and a
// cell outside the matrix refused rather than taken for its edge.
TEST(StickerGunTest, ACellOfTheMatrixIsExchangedByItsIndices) {
  CStickerGun gun;
  using Cell = CStickerGun::SVariationCell;
  // Row 9 and column 13 are the last valid indices, so this also covers the far corner of the
  // matrix. The last argument of OnMessage chooses the direction: 1 writes the cell, 0 reads it
  // back into value.
  Cell set{9, 13, 1.5f, 1};
  ASSERT_EQ(gun.OnMessage(CStickerGun::kMessageVariation, nullptr, PayloadOf(&set), 1), 0);
  Cell read{9, 13, 0.0f, 1};
  ASSERT_EQ(gun.OnMessage(CStickerGun::kMessageVariation, nullptr, PayloadOf(&read), 0), 0);
  EXPECT_EQ(read.value, 1.0f);
  const float edge = gun.GetVariation(9, 12);
  // Two of these cells lie one step past the last row or column and one lies before the first row.
  // Writing and reading both have to refuse them.
  for (Cell outside : {Cell{10, 0, 0.5f, 1}, Cell{0, 14, 0.5f, 1}, Cell{-1, 3, 0.5f, 1}}) {
    EXPECT_EQ(gun.OnMessage(CStickerGun::kMessageVariation, nullptr, PayloadOf(&outside), 1), 6);
    EXPECT_EQ(gun.OnMessage(CStickerGun::kMessageVariation, nullptr, PayloadOf(&outside), 0), 6);
  }
  EXPECT_EQ(gun.GetVariation(9, 12), edge);
  // A message without a payload gets the same answer, 6, as a cell outside the matrix.
  EXPECT_EQ(gun.OnMessage(CStickerGun::kMessageVariation, nullptr, 0, 0), 6);
}
