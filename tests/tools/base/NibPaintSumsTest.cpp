#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "framework/imaging/ProcessorFeatures.h"
#include "paint/cells/PaintCell.h"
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
  // Sums nobody wants are not made, and read as none; wanted again, they are.
  tool.PaintSums().SetWanted(false);
  tool.PaintSums().Build(tool.Head(false).paint, tool.Head(true).paint);
  EXPECT_FALSE(tool.PaintSums().Ready());
  EXPECT_FALSE(tool.PaintSums().DepthsReady());
  tool.PaintSums().SetWanted(true);
  tool.PaintSums().Build(tool.Head(false).paint, tool.Head(true).paint);
  EXPECT_TRUE(tool.PaintSums().Ready());
}

// Every form finds paint beyond the limits in either head at samples of
// either parity and at both ends, as a form that takes two samples at a
// time could look at one of each pair only.
TEST(NibPaintSums, EveryFormFindsPaintBeyondTheLimitsAtAnySample) {
  const struct {
    SPaintSample paint;
    bool ready;
  } kinds[] = {
      {{0xFF102030u, CNibPaintSums::kDepthLimit, 254, 255}, true},
      {{0x01102030u, CNibPaintSums::kDepthLimit + 1, 0, 0}, false},
      {{0x01102030u, 0, 256, 0}, false},
      {{0x01102030u, 0, 0, 256}, false},
      {{0x00102030u, 60000, 300, 300}, true},  // unpainted: counts for nothing
  };
  constexpr int kLast = SStrokeInputState::kPaintSamples - 1;
  for (CNibPaintSums::EForm form : Forms()) {
    for (bool newer : {false, true}) {
      for (int sample : {0, 1, 64, 65, kLast - 1, kLast}) {
        for (const auto& kind : kinds) {
          CRecordingTool tool;
          tool.Head(newer).paint[sample] = kind.paint;
          tool.PaintSums().Build(tool.Head(false).paint, tool.Head(true).paint, form);
          EXPECT_EQ(tool.PaintSums().Ready(), kind.ready)
              << "form " << static_cast<int>(form) << " newer " << newer << " sample " << sample
              << " depth " << kind.paint.GetDepth() << " shine " << kind.paint.value6
              << " metallic " << kind.paint.value7;
        }
      }
    }
  }
}

// A run of samples alike in all but depth ends where the colour, shine or
// metallic changes, in either head on its own, at even and odd samples and
// the last, in every form.
TEST(NibPaintSums, RunsOfLikePaintEndWhereColourShineOrMetallicChange) {
  constexpr int kLast = SStrokeInputState::kPaintSamples - 1;
  for (const CNibPaintSums::EForm form : Forms()) {
    CRecordingTool tool;
    for (bool newer : {false, true}) {
      for (SPaintSample& s : tool.Head(newer).paint) s = SPaintSample{0xFF102030u, 5, 40, 7};
    }
    SPaintSample* n = tool.Head(true).paint;
    SPaintSample* o = tool.Head(false).paint;
    n[3].depthLoad = 900;         // depth only: the run goes on
    tool.PaintSums().Build(o, n, form);
    for (int i : {0, 64, kLast}) {
      EXPECT_EQ(tool.PaintSums().SameFrom(true, i), 0) << "a head alike throughout, " << i;
      EXPECT_EQ(tool.PaintSums().SameFrom(false, i), 0) << "a head alike throughout, " << i;
    }
    n[10].colour = 0xFE102030u;   // alpha
    n[20].value6 = 42;            // shine
    n[30].value7 = 8;             // metallic
    o[50].colour = 0xFF102031u;   // blue, the older head only
    o[77].value7 = 9;             // at an odd sample
    o[kLast].value6 = 44;         // at the last
    tool.PaintSums().Build(o, n, form);
    const struct {
      bool newer;
      int sample, from;
    } cases[] = {{true, 0, 0},     {true, 9, 0},      {true, 10, 10},    {true, 19, 11},
                 {true, 20, 20},   {true, 21, 21},    {true, 30, 30},    {true, 31, 31},
                 {true, kLast, 31}, {false, 49, 0},   {false, 50, 50},   {false, 51, 51},
                 {false, 76, 51},  {false, 77, 77},   {false, 78, 78},   {false, kLast - 1, 78},
                 {false, kLast, kLast}};
    for (const auto& c : cases) {
      EXPECT_EQ(tool.PaintSums().SameFrom(c.newer, c.sample), c.from)
          << (c.newer ? "newer " : "older ") << c.sample << " form " << static_cast<int>(form);
    }
  }
}

// Where the reader asks for it, the AVX2 form sums the depths (with the
// shines) alone at first when both heads hold one paint throughout but for
// their depths, or, asked for one colour, one colour and metallic value
// whatever their shines: the same depth and shine sums as the whole
// build's; Ready completes the rest, the whole build's sums. Any other
// paint, or the SSE2 form, sums every quantity at once.
TEST(NibPaintSums, OnePaintThroughoutSumsTheDepthsFirstWhereAsked) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "only the AVX2 form sums the depths alone";
  using Form = CNibPaintSums::EForm;
  constexpr int kSamples = SStrokeInputState::kPaintSamples;
  constexpr int kLast = kSamples - 1;
  const SPaintSample paint{0xC0102030u, 0, 40, 7};
  // A change to one sample of one head after both are filled with paint.
  const struct {
    const char* name;
    bool newer;
    int sample;
    SPaintSample changed;
    bool alone, ready;
    Form form;
    bool forOneColour = false;  // else asked for one paint
  } cases[] = {
      {"one paint", true, 0, paint, true, true, Form::kAvx2},
      {"another depth", false, kLast, {0xC0102030u, 8000, 40, 7}, true, true, Form::kAvx2},
      {"too deep", true, 64, {0xC0102030u, CNibPaintSums::kDepthLimit + 1, 40, 7}, true, false,
       Form::kAvx2},
      {"the SSE2 form", true, 0, paint, false, true, Form::kSse2},
      {"another colour", false, 0, {0xC0102031u, 0, 40, 7}, false, true, Form::kAvx2},
      {"another shine", true, 1, {0xC0102030u, 0, 42, 7}, false, true, Form::kAvx2},
      {"another metallic", false, kLast, {0xC0102030u, 0, 40, 8}, false, true, Form::kAvx2},
      {"one colour, another shine", true, 1, {0xC0102030u, 0, 42, 7}, true, true, Form::kAvx2,
       true},
      {"one colour, another depth and shine", false, kLast, {0xC0102030u, 8000, 0, 7}, true, true,
       Form::kAvx2, true},
      {"one colour, the SSE2 form", true, 1, {0xC0102030u, 0, 42, 7}, false, true, Form::kSse2,
       true},
      {"one colour, another colour", false, 0, {0xC0102031u, 0, 40, 7}, false, true, Form::kAvx2,
       true},
      {"one colour, another alpha", true, kLast, {0xC1102030u, 0, 40, 7}, false, true,
       Form::kAvx2, true},
      {"one colour, another metallic", false, kLast, {0xC0102030u, 0, 40, 8}, false, true,
       Form::kAvx2, true},
  };
  std::mt19937 random(3);
  for (const auto& c : cases) {
    CRecordingTool tool;
    for (bool newer : {false, true}) {
      for (SPaintSample& s : tool.Head(newer).paint) {
        s = paint;
        s.depthLoad = (random() & 0xFFFF0000u) | (random() % CNibPaintSums::kDepthLimit);
      }
    }
    tool.Head(c.newer).paint[c.sample] = c.changed;
    // Value-initialised: sums not yet written out are 0.
    const auto whole = std::make_unique<CNibPaintSums>();
    const auto first = std::make_unique<CNibPaintSums>();
    if (c.forOneColour) {
      first->SumDepthsAloneForOneColour(true);
    } else {
      first->SumDepthsAloneForOnePaint(true);
    }
    whole->Build(tool.Head(false).paint, tool.Head(true).paint, c.form);
    first->Build(tool.Head(false).paint, tool.Head(true).paint, c.form);
    ASSERT_EQ(first->DepthsReady(), c.ready) << c.name;
    if (!c.ready) continue;
    auto same = [&](int quantity) {
      for (int i = 0; i <= kSamples; ++i) {
        for (int head = 0; head < 2; ++head) {
          if (first->UpTo(i).pairs[quantity][head] != whole->UpTo(i).pairs[quantity][head] ||
              (i < kSamples &&
               first->Sample(i).pairs[quantity][head] != whole->Sample(i).pairs[quantity][head])) {
            return false;
          }
        }
      }
      return true;
    };
    EXPECT_TRUE(same(CNibPaintSums::kDepth)) << c.name;
    EXPECT_TRUE(same(CNibPaintSums::kShine)) << c.name;
    EXPECT_EQ(first->UpTo(kSamples).pairs[CNibPaintSums::kAlpha][0] == 0.0, c.alone) << c.name;
    ASSERT_TRUE(first->Ready()) << c.name;
    ASSERT_TRUE(whole->Ready()) << c.name;
    for (int q = 0; q < CNibPaintSums::kQuantities; ++q) EXPECT_TRUE(same(q)) << c.name << " " << q;
  }
}

// Bands of rows ask for every quantity at once: the sums are completed
// once, and every thread reads the whole build's sums, while another
// reads the depths on.
TEST(NibPaintSums, ThreadsAskingAtOnceAllReadTheCompletedSums) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "only the AVX2 form sums the depths alone";
  constexpr int kSamples = SStrokeInputState::kPaintSamples;
  CRecordingTool tool;
  std::mt19937 random(9);
  for (bool newer : {false, true}) {
    for (SPaintSample& s : tool.Head(newer).paint) {
      s = SPaintSample{0x80405060u, static_cast<uint32_t>(random() % CNibPaintSums::kDepthLimit), 10, 3};
    }
  }
  const auto whole = std::make_unique<CNibPaintSums>();
  whole->Build(tool.Head(false).paint, tool.Head(true).paint, CNibPaintSums::EForm::kAvx2);
  for (int round = 0; round < 200; ++round) {
    const auto first = std::make_unique<CNibPaintSums>();
    first->SumDepthsAloneForOnePaint(true);
    first->Build(tool.Head(false).paint, tool.Head(true).paint, CNibPaintSums::EForm::kAvx2);
    std::atomic<int> apart = 0;
    // All start at once, so that they ask while the sums are completed.
    std::latch start(4);
    auto readAll = [&] {
      start.arrive_and_wait();
      if (!first->Ready()) ++apart;
      for (int q = 0; q < CNibPaintSums::kQuantities; ++q) {
        for (int head = 0; head < 2; ++head) {
          if (first->UpTo(kSamples).pairs[q][head] != whole->UpTo(kSamples).pairs[q][head]) ++apart;
        }
      }
    };
    auto readDepths = [&] {
      start.arrive_and_wait();
      for (int i = 0; i <= kSamples; ++i) {
        if (first->UpTo(i).pairs[CNibPaintSums::kDepth][0] !=
            whole->UpTo(i).pairs[CNibPaintSums::kDepth][0]) {
          ++apart;
        }
      }
    };
    std::vector<std::thread> threads;
    threads.emplace_back(readDepths);
    for (int k = 0; k < 3; ++k) threads.emplace_back(readAll);
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(apart.load(), 0) << round;
  }
}

}  // namespace
