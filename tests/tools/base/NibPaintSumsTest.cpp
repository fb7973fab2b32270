#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "framework/imaging/ProcessorFeatures.h"
#include "paint/PaintCell.h"
#include "tests/tools/base/StrokeTesting.h"

namespace {

// Random paint in both heads: some samples empty, depths up to the given
// limit, shine and metallic bytes.
void FillHeads(CRecordingTool& tool, std::mt19937& random, uint32_t deepest) {
  std::uniform_int_distribution<uint32_t> byte(0, 255), depth(0, deepest), pick(0, 3);
  for (bool newer : {false, true}) {
    for (SPaintSample& s : tool.Head(newer).paint) {
      const uint32_t alpha = pick(random) == 0 ? 0u : byte(random);
      s.colour = (alpha << 24) | (byte(random) << 16) | (byte(random) << 8) | byte(random);
      s.depthLoad = depth(random);
      s.value6 = byte(random) & 0xFEu;
      s.value7 = byte(random);
    }
  }
  for (int i = 0; i < SStrokeInputState::kPaintSamples; ++i) {
    tool.Profile()[i] = {static_cast<float>(byte(random)) / 255.0f, 0.5f};
  }
}

// The forms of the averaging this processor runs.
std::vector<CNibPaintSums::EForm> Forms() {
  if (ProcessorHasAvx2()) return {CNibPaintSums::EForm::kSse2, CNibPaintSums::EForm::kAvx2};
  return {CNibPaintSums::EForm::kSse2};
}

// The averaging sampler gives the same cell and height from the running
// sums, in each of its forms, as from adding sample by sample, at every
// place and width.
TEST(NibPaintSums, AveragingFromTheSumsMatchesSampleBySample) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f), width(1.0f, 119.0f);
  CRecordingTool tool;
  for (int round = 0; round < 40 * static_cast<int>(Forms().size()); ++round) {
    const CNibPaintSums::EForm form = Forms()[static_cast<size_t>(round) % Forms().size()];
    FillHeads(tool, random, CNibPaintSums::kDepthLimit);
    for (int i = 0; i < 500; ++i) {
      // Whole, half and arbitrary positions and widths.
      const float position = i % 5 == 0 ? static_cast<float>(i % 11) / 10.0f : unit(random);
      const float w = i % 7 == 0 ? 120.0f / static_cast<float>(2 + i % 9) : width(random);
      const float newWeight = i % 3 == 0 ? 1.0f : unit(random);
      CPaintCell bySample{}, bySums{};
      float heightBySample = 0.0f, heightBySums = 0.0f;
      tool.PaintSums().Drop();
      tool.SampleNibPaint(&bySample, &heightBySample, newWeight, position, w);
      tool.PaintSums().Build(tool.Head(false).paint, tool.Head(true).paint, form);
      ASSERT_TRUE(tool.PaintSums().Ready());
      tool.SampleNibPaint(&bySums, &heightBySums, newWeight, position, w);
      ASSERT_EQ(bySums.colour, bySample.colour) << position << " " << w << " " << newWeight;
      ASSERT_EQ(bySums.GetSecondWord(), bySample.GetSecondWord()) << position << " " << w;
      ASSERT_EQ(heightBySums, heightBySample);
    }
  }
}

TEST(NibPaintSums, DeepPaintOrWideBytesLeaveTheSumsUnready) {
  CRecordingTool tool;
  tool.Head(true).paint[3] = SPaintSample{0xFF102030u, CNibPaintSums::kDepthLimit, 0, 0};
  tool.PaintSums().Build(tool.Head(false).paint, tool.Head(true).paint);
  EXPECT_TRUE(tool.PaintSums().Ready());
  tool.Head(false).paint[7] = SPaintSample{0x01102030u, CNibPaintSums::kDepthLimit + 1, 0, 0};
  tool.PaintSums().Build(tool.Head(false).paint, tool.Head(true).paint);
  EXPECT_FALSE(tool.PaintSums().Ready());
  tool.Head(false).paint[7] = SPaintSample{0x01102030u, 0, 256, 0};
  tool.PaintSums().Build(tool.Head(false).paint, tool.Head(true).paint);
  EXPECT_FALSE(tool.PaintSums().Ready());
  // Unpainted samples count for nothing, however deep.
  tool.Head(false).paint[7] = SPaintSample{0x00102030u, 60000, 0, 0};
  tool.PaintSums().Build(tool.Head(false).paint, tool.Head(true).paint);
  EXPECT_TRUE(tool.PaintSums().Ready());
}

}  // namespace
