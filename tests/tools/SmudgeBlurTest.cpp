// The smudge tool's blur pass: what a box under the nib is blurred to and
// blended back as, channel by channel, and where it changes nothing.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "framework/imaging/Blur.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ProcessorFeatures.h"
#include "paint/blend/PaintCellLerp.h"
#include "tests/tools/SmudgeTesting.h"
#include "tools/SmudgeBlurCells.h"
#include "tools/SmudgeBlurChannels.h"
#include "tools/SmudgeChordFalloffs.h"
#include "tools/base/ToolProperty.h"

namespace {

uint32_t Alpha(const CPaintCell& c) { return c.colour >> 24; }

class SmudgeBlurTest : public ::testing::Test {
 protected:
  SmudgeBlurTest() {
    smudge.SetMode(CSmudgeNew::kModeBlur);
    smudge.SetProperty(CToolProperty::kSizeId, 0.2f);  // nib 32.4
  }
  // Cells of the area by a rule of their place.
  void Paint(const tCRect& area, const std::function<CPaintCell(int x, int y)>& rule) {
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) bed.SetCell(x, y, rule(x, y));
    }
  }
  // A few segments about the point, as a slow drag gives them.
  int Blur(tCPointF at, float pressure = 1.0f, int segments = 3) {
    smudge.Start(&canvas, at, pressure);
    int result = 0;
    for (int k = 1; k <= segments && result == 0; ++k) {
      result = smudge.MoveTo(bed.target, {at.x + 0.5f * k, at.y}, &box);
    }
    return result;
  }

  CSmudgeForTest smudge;
  CCellCanvas canvas{300, 300};
  SPaintBed bed{300, 300};
  tCRect box;
};

TEST_F(SmudgeBlurTest, ASegmentAdvancesTheStrokeAsTheDragDoes) {
  smudge.Start(&canvas, {100, 100});
  ASSERT_EQ(smudge.MoveTo(bed.target, {103, 104}, &box), 2);
  EXPECT_FLOAT_EQ(smudge.GetStrokeLength(), 5.0f);
  EXPECT_FLOAT_EQ(smudge.Previous().x, 103.0f);
}

// Boxes that find nothing to blur: off the canvas nothing is even saved
// for undo; over cells without coverage nothing changes.
TEST_F(SmudgeBlurTest, BoxesWithoutPaintChangeNothing) {
  const struct {
    const char* name;
    tCPointF at;
    bool saved;
  } cases[] = {{"off the canvas", {-60, -60}, false},
               {"no coverage", {150, 150}, true},
               {"off the far edges", {400, 150}, false}};
  // Depth, shine and metallic without any alpha: paper, not paint.
  Paint({100, 100, 200, 200}, [](int x, int) {
    return CPaintCell{0x00FF8040u, static_cast<uint16_t>(x * 7), 40, 9};
  });
  const std::vector<uint64_t> before = bed.Snapshot();
  for (const auto& c : cases) {
    canvas.undoAreas.clear();
    ASSERT_EQ(Blur(c.at), 2) << c.name;
    EXPECT_EQ(bed.Snapshot(), before) << c.name;
    EXPECT_EQ(!canvas.undoAreas.empty(), c.saved) << c.name;
    if (!c.saved) {
      EXPECT_EQ(box, tCRect(0, 0, 0, 0)) << c.name;
    }
  }
}

// The box straddles the edge of the first tile; the next tile was never
// made. Every captured cell has depth 500, so the depth is not blurred and
// the painted cells keep it exactly while their colours soften.
TEST_F(SmudgeBlurTest, EqualDepthsAreKeptExactlyBesideEmptyPositions) {
  Paint({90, 40, 128, 90}, [](int x, int y) {
    return CPaintCell{0xFF000000u | ((x * 11 & 0xFFu) << 16) | ((y * 5 & 0xFFu) << 8), 500, 0, 0};
  });
  const std::vector<uint64_t> before = bed.Snapshot();
  smudge.SetBlurAmount(1.0f);
  ASSERT_EQ(Blur({126, 64}, 1.0f, 1), 2);
  int softened = 0;
  for (int y = 40; y < 90; ++y) {
    for (int x = 90; x < 128; ++x) {
      const CPaintCell c = bed.Cell(x, y);
      ASSERT_EQ(c.depth, 500) << x << "," << y;
      softened += Bits(c) != before[static_cast<size_t>(y * 300 + x)];
    }
  }
  EXPECT_GT(softened, 100);
  // The paint softened into the empty positions too.
  EXPECT_GT(Alpha(bed.Cell(128, 64)), 0u);
}

TEST_F(SmudgeBlurTest, AnOpaqueAreaKeepsFullAlphaWhileItsColoursSoften) {
  Paint({0, 0, 300, 300}, [](int x, int) {
    return CPaintCell{(x / 3) % 2 ? 0xFFFF2000u : 0xFF0020FFu, 100, 0, 0};
  });
  const std::vector<uint64_t> before = bed.Snapshot();
  ASSERT_EQ(Blur({150, 150}), 2);
  EXPECT_NE(bed.Snapshot(), before);
  for (int y = 120; y < 180; ++y) {
    for (int x = 120; x < 180; ++x) ASSERT_EQ(Alpha(bed.Cell(x, y)), 255u) << x << "," << y;
  }
}

TEST_F(SmudgeBlurTest, TheRadiusGrowsWithPressureNibAndAmountFromAQuarter) {
  Paint({100, 100, 200, 200}, [](int, int) { return CPaintCell{0xFF808080u, 0, 0, 0}; });
  const struct {
    float pressure, amount, size, radius;
  } cases[] = {{0.0f, 0.1f, 0.5f, 0.25f},
               {1.0f, 0.1f, 0.5f, 76.5f / 20.0f * 0.2f},
               {0.5f, 1.0f, 0.5f, 0.5f * 76.5f / 20.0f * 1.1f},
               {0.1f, 0.0f, 0.01f, 0.25f}};
  for (const auto& c : cases) {
    smudge.SetBlurAmount(c.amount);
    smudge.SetProperty(CToolProperty::kSizeId, c.size);
    ASSERT_EQ(Blur({150, 150}, c.pressure, 1), 2);
    EXPECT_FLOAT_EQ(smudge.GetBlurRadius(), c.radius) << c.pressure << " " << c.amount;
  }
}

// Blurring rounds a channel and the alpha apart: a channel that comes back
// above 255 is kept to 255, never carried into the next channel.
TEST_F(SmudgeBlurTest, BlurredChannelsAbove255AreClamped) {
  const struct {
    uint32_t channel, alpha16, value;
  } cases[] = {{65535, 65535, 255},
               {257, 257, 255},
               {600, 512, 255},
               {smudge::Premultiplied(255, 255), 65535, 255},
               {smudge::Premultiplied(128, 255), 65535, 128},
               {smudge::Premultiplied(255, 1), 257, 255},
               {0, 257, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(smudge::Unpremultiplied(c.channel, c.alpha16), c.value)
        << c.channel << "/" << c.alpha16;
  }
}

// The pass blurs both halves of an image one half after the other where the
// processor has AVX2: that must give BlurNav32's values, for boxes of every
// small nib up to the widest and for radii from the least up.
TEST_F(SmudgeBlurTest, BlurringTheHalvesInTurnIsBlurringBoth) {
  const struct {
    int width, height;
    float radius;
  } cases[] = {{3, 3, 0.25f},    {7, 12, 0.6f},    {33, 33, 1.3f},   {40, 41, 2.5f},
               {150, 150, 1.2f}, {150, 150, 7.9f}, {151, 149, 0.25f}};
  for (const auto& c : cases) {
    CImage both(c.width, c.height), halves(c.width, c.height);
    CImNav bothNav(&both), halvesNav(&halves);
    uint32_t seed = 99u + static_cast<uint32_t>(c.width);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        seed = seed * 1664525u + 1013904223u;
        // Runs of equal values beside noise, as paint under a nib has.
        const uint32_t v = (x / 9 + y / 7) % 3 == 0 ? 0xFF00C040u : seed;
        bothNav.GetRow(y)[x] = halvesNav.GetRow(y)[x] = v;
      }
    }
    ASSERT_EQ(BlurNav32(&bothNav, c.radius), 1);
    ASSERT_EQ(BlurNavHalf(&halvesNav, c.radius, 0), 1);
    ASSERT_EQ(BlurNavHalf(&halvesNav, c.radius, 1), 1);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        ASSERT_EQ(halvesNav.GetRow(y)[x], bothNav.GetRow(y)[x])
            << c.width << "x" << c.height << " r" << c.radius << " at " << x << "," << y;
      }
    }
  }
}

// A row of layer cells into the capture images against the data model's
// elements, and the notes against those of each cell in turn: rows shorter
// than an eight, of whole eights and past them, whose depth, attribute or
// last byte is the same throughout or changes only at their far end,
// opaque, bare and mixed.
TEST_F(SmudgeBlurTest, ARowsCaptureIsEachCellsCapture) {
  uint32_t seed = 5;
  const auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 4;
  };
  for (int round = 0; round < 64 * 5; ++round) {
    const int kLength = std::array{61, 3, 8, 13, 23}[round / 64];
    std::vector<CPaintCell> cells(kLength);
    const int kind = round % 8;
    for (int i = 0; i < kLength; ++i) {
      const uint32_t a = kind == 0         ? 255u
                         : kind == 1       ? 0u
                         : next() % 3 == 0 ? 255u
                                           : next() & 0xFFu;
      const bool changes = (kind & 4) ? i == kLength - 1 : next() % 2 == 0;
      cells[i] = CPaintCell{a << 24 | (next() & 0xFFFFFFu),
                            static_cast<uint16_t>((kind & 2) && !changes ? 700u : next()),
                            static_cast<uint8_t>((kind & 2) && !changes ? 0x43u : next()),
                            static_cast<uint8_t>((kind & 6) && !changes ? 0x11u : next())};
    }
    std::vector<uint32_t> ar(kLength + 5), gb(kLength + 5), da(kLength + 5);
    std::vector<uint16_t> lb(kLength + 5);
    const smudge::SCaptureRow row{ar.data(), gb.data(), da.data(), lb.data()};
    smudge::SCaptureNotes notes, want;
    const int first = round % 5;
    smudge::CaptureCells(cells.data(), row, first, first + kLength, &notes);
    for (int i = 0; i < kLength; ++i) {
      const CPaintCell& c = cells[i];
      const uint32_t a = c.colour >> 24;
      const auto pre = [&](int shift) {
        return smudge::Premultiplied((c.colour >> shift) & 0xFFu, a);
      };
      ASSERT_EQ(ar[first + i], (a * 257u) << 16 | pre(16)) << round << " at " << i;
      ASSERT_EQ(gb[first + i], pre(8) << 16 | pre(0)) << round << " at " << i;
      ASSERT_EQ(da[first + i], uint32_t{c.depth} << 16 | (c.wetShine & 0xFEu) * 257u) << round;
      ASSERT_EQ(lb[first + i], c.metallic * 257u) << round << " at " << i;
      want.notOpaque |= a < 255;
      want.coverage |= a > 0;
      want.depth.Note(c.depth);
      want.attribute.Note(c.wetShine);
      want.last.Note(c.metallic);
    }
    EXPECT_EQ(notes.notOpaque, want.notOpaque) << round;
    EXPECT_EQ(notes.coverage, want.coverage) << round;
    for (const auto& [got, expected] :
         {std::pair{notes.depth, want.depth}, std::pair{notes.attribute, want.attribute},
          std::pair{notes.last, want.last}}) {
      EXPECT_EQ(got.value, expected.value) << round;
      EXPECT_EQ(got.varies, expected.varies) << round;
    }
  }
}

// A row's capture goes on from the notes that the row's earlier tile spans
// left: a value recorded before, the same or another, or already varying,
// against uniform cells and cells with one differing value in an eight, the
// last eight or the tail.
TEST_F(SmudgeBlurTest, ACaptureGoesOnFromTheNotesOfTheSpansBefore) {
  constexpr int kLength = 21;
  const CPaintCell plain{0x80402010u, 700, 0x43, 0x11};
  // What the spans before recorded, from a value each cell holds: none, that
  // value, the next one, that value already varying.
  const auto before = [](int kind, int value) {
    return kind == 0 ? smudge::SSeen{} : smudge::SSeen{value + (kind == 2 ? 1 : 0), kind == 3};
  };
  for (int kind = 0; kind < 4; ++kind) {
    for (int odd : {-1, 0, 7, 12, 20}) {
      std::vector<CPaintCell> cells(kLength, plain);
      if (odd >= 0) cells[odd] = CPaintCell{0x80402010u, 699, 0x45, 0x12};
      std::vector<uint32_t> ar(kLength), gb(kLength), da(kLength);
      std::vector<uint16_t> lb(kLength);
      smudge::SCaptureNotes notes;
      notes.depth = before(kind, plain.depth);
      notes.attribute = before(kind, plain.wetShine);
      notes.last = before(kind, plain.metallic);
      smudge::SCaptureNotes want = notes;
      smudge::CaptureCells(cells.data(), {ar.data(), gb.data(), da.data(), lb.data()}, 0, kLength,
                           &notes);
      for (const CPaintCell& c : cells) {
        want.depth.Note(c.depth);
        want.attribute.Note(c.wetShine);
        want.last.Note(c.metallic);
      }
      for (const auto& [got, expected] :
           {std::pair{notes.depth, want.depth}, std::pair{notes.attribute, want.attribute},
            std::pair{notes.last, want.last}}) {
        EXPECT_EQ(got.value, expected.value) << kind << " odd " << odd;
        EXPECT_EQ(got.varies, expected.varies) << kind << " odd " << odd;
      }
    }
  }
}

// Every alpha with every byte in each colour channel and in the shine and
// metallic bytes, captured in lanes as one by one.
TEST_F(SmudgeBlurTest, EveryByteUnderEveryAlphaIsCapturedAsOneByOne) {
  constexpr int kLength = 256 * 256;
  std::vector<CPaintCell> cells(kLength);
  for (int i = 0; i < kLength; ++i) {
    const auto a = static_cast<uint32_t>(i >> 8), c = static_cast<uint32_t>(i & 0xFF);
    cells[i] = CPaintCell{a << 24 | c << 16 | (c ^ 0x5Au) << 8 | (255u - c),
                          static_cast<uint16_t>(i), static_cast<uint8_t>(c ^ 0xA5u),
                          static_cast<uint8_t>(255u - c)};
  }
  std::vector<uint32_t> ar(kLength), gb(kLength), da(kLength);
  std::vector<uint16_t> lb(kLength);
  smudge::SCaptureNotes notes;
  smudge::CaptureCells(cells.data(), {ar.data(), gb.data(), da.data(), lb.data()}, 0, kLength,
                       &notes);
  for (int i = 0; i < kLength; ++i) {
    const CPaintCell& c = cells[i];
    const uint32_t a = c.colour >> 24;
    const auto pre = [&](int shift) { return smudge::Premultiplied((c.colour >> shift) & 0xFFu, a); };
    ASSERT_EQ(ar[i], (a * 257u) << 16 | pre(16)) << "at " << i;
    ASSERT_EQ(gb[i], pre(8) << 16 | pre(0)) << "at " << i;
    ASSERT_EQ(da[i], uint32_t{c.depth} << 16 | (c.wetShine & 0xFEu) * 257u) << "at " << i;
    ASSERT_EQ(lb[i], c.metallic * 257u) << "at " << i;
  }
}

// The blend-back's weights along a chord against ChordFalloffs': nibs from
// the least to the widest, rows through the middle and near the rim, and
// chords of every length past the last whole eight.
TEST_F(SmudgeBlurTest, AChordsWeightsAreThoseOfTheSharedRule) {
  const float radii[] = {1.5f, 2.2f, 16.2f, 20.0f, 37.3f, 75.0f};
  for (float radius : radii) {
    for (float dy : {0.0f, 0.13f, -0.5f, 0.97f, 0.9999f}) {
      const float centre = 100.37f + radius;
      const int left = static_cast<int>(centre - radius) - 3;
      const smudge::SChord chord =
          smudge::DiscChord(centre, radius, dy, left, static_cast<int>(centre + radius) + 4);
      std::vector<float> lanes(static_cast<size_t>(4 * radius + 20), -1.0f), one(lanes);
      smudge::ChordFalloffsInLanes(lanes.data(), chord, left, centre, radius, dy);
      smudge::ChordFalloffs(one.data(), chord, left, centre, radius, dy);
      for (size_t i = 0; i < lanes.size(); ++i) {
        if (std::isnan(one[i])) {
          ASSERT_TRUE(std::isnan(lanes[i])) << radius << " " << dy << " at " << i;
        } else {
          ASSERT_EQ(lanes[i], one[i]) << radius << " " << dy << " at " << i;
        }
      }
    }
  }
}

// A row's blurred cells, in lanes and one by one, against the cells the
// blend-back's rule builds from each position: for every choice of the
// channels that vary, over alphas from none to whole and colours that
// unpremultiply past 255.
TEST_F(SmudgeBlurTest, ARowsBlurredCellsAreEachPositionsBlurredCell) {
  constexpr int kLength = 203;
  std::vector<uint32_t> ar(kLength), gb(kLength), da(kLength);
  std::vector<uint16_t> lb(kLength);
  uint32_t seed = 31;
  const auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 4;
  };
  const uint32_t alphas[] = {0, 1, 255, 256, 65535, 30000};
  for (int i = 0; i < kLength; ++i) {
    const uint32_t v = next() % 3 == 0 ? alphas[next() % 6] : next() & 0xFFFFu;
    // Channels up to the alpha, now and then beyond it.
    const auto channel = [&] {
      return next() % 7 == 0 ? next() & 0xFFFFu : v == 0 ? 0 : next() % (v + 1);
    };
    ar[i] = v << 16 | channel();
    gb[i] = channel() << 16 | channel();
    da[i] = next();
    lb[i] = static_cast<uint16_t>(next());
  }
  const smudge::SBlurredRow row{ar.data(), gb.data(), da.data(), lb.data()};
  for (int flags = 0; flags < 16; ++flags) {
    CSmudgeNew::SBlurSummary s;
    s.notOpaque = flags & 1;
    s.someCoverage = 1;
    s.depthVaries = (flags >> 1) & 1;
    s.attributeVaries = (flags >> 2) & 1;
    s.lastVaries = (flags >> 3) & 1;
    s.depth = 4321;
    s.attribute = 0x51;
    s.last = 0x9C;
    // Rows shorter than an eight, of whole eights and past them.
    const int end = std::array{kLength, 8, 11, 19, kLength - 2}[flags % 5];
    std::vector<CPaintCell> cells(kLength), lanes(kLength);
    smudge::BlurredCellsOfRow(row, s, 3, end, cells.data());
    const int done = ProcessorHasAvx2() ? smudge::BlurredCellsAvx2(row, s, 3, end, lanes.data()) : 3;
    for (int i = 3; i < end; ++i) {
      const uint32_t v = ar[i] >> 16;
      CPaintCell want{};
      if (v > 0) {
        const uint32_t red = ar[i] & 0xFFFFu, green = gb[i] >> 16, blue = gb[i] & 0xFFFFu;
        const auto un = [&](uint32_t c) {
          return s.notOpaque ? smudge::Unpremultiplied(c, v) : c >> 8;
        };
        want = CPaintCell{
            (v >> 8) << 24 | un(red) << 16 | un(green) << 8 | un(blue),
            static_cast<uint16_t>(s.depthVaries ? da[i] >> 16 : 4321u),
            static_cast<uint8_t>(s.attributeVaries ? ((da[i] & 0xFFFFu) >> 8) & 0xFEu : 0x51u),
            static_cast<uint8_t>(s.lastVaries ? lb[i] >> 8 : 0x9Cu)};
      }
      ASSERT_TRUE(smudge::SameCell(cells[i], want)) << "flags " << flags << " at " << i;
      if (i < done) {
        ASSERT_TRUE(smudge::SameCell(lanes[i], want)) << "lanes, flags " << flags << " at " << i;
      }
    }
  }
}

// The blend-back of a run in lanes against the walk's cell by cell, over
// seeded runs of every length up to a few lanes: any paint among bare
// cells, paint throughout, opaque paint throughout, and opaque paint among
// cells that neither hold nor are given paint, so that only some lanes
// move; with weights strictly between the ends throughout, or with 0, 1
// and cells outside the disc among them; on a layer that keeps its
// transparency too.
TEST_F(SmudgeBlurTest, ARunsBlendBackInLanesIsTheWalksCellByCell) {
  if (!ProcessorHasAvx2() || !__builtin_cpu_supports("fma")) GTEST_SKIP() << "no AVX2 and FMA";
  enum class ERuns { kAny, kPaint, kOpaque, kOpaqueAmongBare };
  std::mt19937 seed(112);
  const auto seededCell = [&](ERuns kind) {
    static constexpr uint32_t kAlphas[] = {0, 1, 128, 254, 255};
    const uint32_t pick = seed() % 8;
    uint32_t alpha = pick < 5 ? kAlphas[pick] : seed() & 0xFFu;
    if (kind == ERuns::kPaint) alpha = std::max(alpha, 1u);
    if (kind == ERuns::kOpaque || kind == ERuns::kOpaqueAmongBare) alpha = 255;
    return CPaintCell{static_cast<uint32_t>(alpha << 24 | (seed() & 0xFFFFFFu)),
                      static_cast<uint16_t>(seed()), static_cast<uint8_t>(seed()),
                      static_cast<uint8_t>(seed())};
  };
  const auto bits = [](const CPaintCell& c) {
    return uint64_t{c.colour} | (uint64_t{c.GetSecondWord()} << 32);
  };
  for (const bool keeps : {false, true}) {
    smudge::SKeptAlpha kept{{}, nullptr};
    kept.on = keeps;
    kept.paper = 0xF0E8D0u;
    for (const ERuns kind : {ERuns::kAny, ERuns::kPaint, ERuns::kOpaque, ERuns::kOpaqueAmongBare}) {
      for (const bool between : {true, false}) {
        for (int count = 1; count <= 27; ++count) {
          std::vector<CPaintCell> cells, blurred;
          std::vector<uint32_t> alphaRed;
          std::vector<float> falloffs;
          for (int i = 0; i < count; ++i) {
            cells.push_back(seededCell(kind));
            const uint32_t pick = seed() % 6;
            blurred.push_back(pick == 0 ? cells.back() : seededCell(kind));
            // A blurred alpha below one 256th still holds paint.
            uint32_t v = Alpha(blurred.back()) * 257u + (pick == 1 ? seed() % 257u : 0u);
            if (kind == ERuns::kOpaqueAmongBare && pick == 2) {
              cells.back() = blurred.back() = CPaintCell{};
              v = 0;
            }
            alphaRed.push_back(std::min(v, 65535u) << 16 | (seed() & 0xFFFFu));
            const float weight = static_cast<float>(seed() % 9999 + 1) / 10000.0f;
            const uint32_t end = between ? 9 : seed() % 9;
            falloffs.push_back(end == 0   ? smudge::kOutsideDisc
                               : end == 1 ? 0.0f
                               : end == 2 ? 1.0f
                               : end == 3 ? 1.0f / 1024.0f
                                          : weight);
          }
          std::vector<CPaintCell> expected = cells;
          for (int i = 0; i < count; ++i) {
            CPaintCell& cell = expected[i];
            const uint32_t a0 = Alpha(cell);
            if (std::isnan(falloffs[i]) || ((alphaRed[i] >> 16) == 0 && a0 == 0) ||
                smudge::SameCell(cell, blurred[i])) {
              continue;
            }
            paint_cell_lerp::LerpCellsWith(cell, blurred[i], falloffs[i], paint_cell_lerp::SharesOf,
                                           paint_cell_lerp::PlainRgb);
            kept.Apply(&cell, a0);
          }
          smudge::BlurLayDownRunAvx2(cells.data(), blurred.data(), falloffs.data(), alphaRed.data(),
                                     count, kept);
          for (int i = 0; i < count; ++i) {
            ASSERT_EQ(bits(cells[i]), bits(expected[i]))
                << "runs " << static_cast<int>(kind) << (between ? " between" : " with ends")
                << " run " << count << " cell " << i << (keeps ? " kept" : "");
          }
        }
      }
    }
  }
}

// The shared reciprocal gives the division's floor for every alpha, at the
// channels whose quotient is whole or lies next to a whole one.
TEST_F(SmudgeBlurTest, TheSharedReciprocalUnpremultipliesAsTheDivisionDoes) {
  for (uint32_t alpha16 = 1; alpha16 <= 65535; ++alpha16) {
    const smudge::CUnpremultiplier over(alpha16);
    for (uint32_t q = 0; q <= 256; q += alpha16 < 256 ? 1 : 7) {
      // The least channel whose quotient reaches q, and its neighbours.
      const uint64_t least = (uint64_t{q} * alpha16 + 255) / 256;
      for (uint64_t channel = least > 0 ? least - 1 : 0; channel <= least + 1; ++channel) {
        if (channel > 65535) break;
        const auto c = static_cast<uint32_t>(channel);
        ASSERT_EQ(over(c), smudge::Unpremultiplied(c, alpha16)) << c << "/" << alpha16;
      }
    }
    ASSERT_EQ(over(65535), smudge::Unpremultiplied(65535, alpha16)) << alpha16;
  }
}

// The lanes' blurred colours likewise, for every alpha, each channel in
// each of the three places, beside a neighbour of another alpha; every
// quotient near the clamp, where an estimated reciprocal strays most.
TEST_F(SmudgeBlurTest, TheLanesUnpremultiplyAsTheDivisionDoes) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
  CSmudgeNew::SBlurSummary s;
  s.notOpaque = 1;
  s.someCoverage = 1;
  std::vector<uint32_t> channels;
  for (uint32_t alpha16 = 1; alpha16 <= 65535; ++alpha16) {
    channels.clear();
    for (uint32_t q = 0; q <= 256; q += alpha16 < 256 || q >= 240 ? 1 : 7) {
      const uint64_t least = (uint64_t{q} * alpha16 + 255) / 256;
      for (uint64_t channel = least > 0 ? least - 1 : 0; channel <= least + 1; ++channel) {
        if (channel <= 65535) channels.push_back(static_cast<uint32_t>(channel));
      }
    }
    channels.push_back(65535);
    const size_t n = channels.size();
    const size_t length = (n + 7) / 8 * 8;
    std::vector<uint32_t> ar(length), gb(length), da(length);
    std::vector<uint16_t> lb(length);
    for (size_t i = 0; i < length; ++i) {
      const uint32_t alpha = i < n ? alpha16 : 65536 - alpha16;
      ar[i] = alpha << 16 | channels[i % n];
      gb[i] = channels[(i + 1) % n] << 16 | channels[(i + 2) % n];
    }
    std::vector<CPaintCell> cells(length);
    const smudge::SBlurredRow row{ar.data(), gb.data(), da.data(), lb.data()};
    ASSERT_EQ(smudge::BlurredCellsAvx2(row, s, 0, static_cast<int>(length), cells.data()),
              static_cast<int>(length));
    for (size_t i = 0; i < length; ++i) {
      const uint32_t v = ar[i] >> 16;
      const uint32_t want = smudge::Unpremultiplied(ar[i] & 0xFFFFu, v) << 16 |
                            smudge::Unpremultiplied(gb[i] >> 16, v) << 8 |
                            smudge::Unpremultiplied(gb[i] & 0xFFFFu, v);
      ASSERT_EQ(cells[i].colour & 0xFFFFFFu, want) << "alpha " << v << " at " << i;
    }
  }
}

// Thin paint of full red keeps its colour exactly where it is uniform.
TEST_F(SmudgeBlurTest, ThinFullRedKeepsItsColour) {
  Paint({100, 100, 128, 200}, [](int, int) { return CPaintCell{0x01FF0000u, 0, 0, 0}; });
  ASSERT_EQ(Blur({128, 150}), 2);
  for (int y = 140; y < 160; ++y) {
    for (int x = 112; x < 124; ++x) {
      ASSERT_EQ(bed.Cell(x, y).colour, 0x01FF0000u) << x << "," << y;
    }
  }
}

// Two halves that differ in colour and in the channels of the case: what
// varies is blurred, what is uniform keeps its value exactly.
TEST_F(SmudgeBlurTest, OnlyTheChannelsThatVaryAreBlurred) {
  struct SHalf {
    uint16_t depth;
    uint8_t attribute, last;
  };
  const struct {
    const char* name;
    SHalf left, right;
    bool depth, attribute, last;
  } cases[] = {{"depth only", {100, 40, 7}, {900, 40, 7}, true, false, false},
               {"attribute only", {300, 20, 7}, {300, 200, 7}, false, true, false},
               {"depth and attribute", {100, 20, 7}, {900, 200, 7}, true, true, false},
               {"neither", {300, 40, 7}, {300, 40, 7}, false, false, false},
               {"last byte", {300, 40, 0}, {300, 40, 250}, false, false, true}};
  for (const auto& c : cases) {
    bed.cells.ClearTiles();
    Paint({0, 0, 300, 300}, [&](int x, int) {
      const SHalf& h = x < 150 ? c.left : c.right;
      return CPaintCell{x < 150 ? 0xFFE02020u : 0xFF2020E0u, h.depth, h.attribute, h.last};
    });
    ASSERT_EQ(Blur({150, 150}), 2) << c.name;
    bool depthBetween = false, attributeBetween = false, lastBetween = false;
    for (int x = 130; x < 170; ++x) {
      const CPaintCell cell = bed.Cell(x, 150);
      const auto between = [](int v, int a, int b) {
        return v > std::min(a, b) && v < std::max(a, b);
      };
      depthBetween |= between(cell.depth, c.left.depth, c.right.depth);
      attributeBetween |= between(cell.wetShine, c.left.attribute, c.right.attribute);
      lastBetween |= between(cell.metallic, c.left.last, c.right.last);
      if (!c.depth) {
        ASSERT_EQ(cell.depth, c.left.depth) << c.name << " " << x;
      }
      if (!c.attribute) {
        ASSERT_EQ(cell.wetShine, c.left.attribute) << c.name << " " << x;
      }
      if (!c.last) {
        ASSERT_EQ(cell.metallic, c.left.last) << c.name << " " << x;
      }
    }
    EXPECT_EQ(depthBetween, c.depth) << c.name;
    EXPECT_EQ(attributeBetween, c.attribute) << c.name;
    EXPECT_EQ(lastBetween, c.last) << c.name;
    EXPECT_NE(bed.Cell(150, 150).colour, 0xFF2020E0u) << c.name;
  }
}

// Paint of every kind, with gaps and thin paint, blurred by bands on four
// processors and on the calling thread alone.
TEST_F(SmudgeBlurTest, BandsAndOneThreadGiveTheSameCells) {
  std::vector<uint64_t> first;
  for (const int multithreading : {0, 1}) {
    const CJobSettings jobs(multithreading, 4);
    CSmudgeForTest tool;
    tool.SetMode(CSmudgeNew::kModeBlur);
    tool.SetProperty(CToolProperty::kSizeId, 0.4f);
    tool.SetBlurAmount(0.7f);
    SPaintBed painted(300, 300);
    CCellCanvas on(300, 300);
    for (int y = 60; y < 240; ++y) {
      for (int x = 60; x < 240; ++x) {
        if ((x / 9 + y / 13) % 4 == 0) continue;
        const uint32_t alpha = (x * 3 + y) % 2 ? 0xFF000000u : 0x90000000u;
        CPaintCell cell{alpha | ((x * 13 & 0xFFu) << 16) | ((y * 7 & 0xFFu) << 8) | 0x30u,
                        static_cast<uint16_t>(x * y % 3000),
                        static_cast<uint8_t>(x % 17 * 2 + (y & 1)), static_cast<uint8_t>(y % 60)};
        painted.SetCell(x, y, cell);
      }
    }
    tool.Start(&on, {100, 120}, 0.8f);
    for (int k = 1; k <= 20; ++k) {
      ASSERT_EQ(tool.MoveTo(painted.target, {100.0f + 5 * k, 120.0f + 3 * k}, &box), 2);
    }
    if (multithreading == 0) {
      first = painted.Snapshot();
    } else {
      EXPECT_EQ(painted.Snapshot(), first);
    }
  }
}

// The stroke's end shrinks the capture images; the next stroke grows them
// again and blurs as before.
TEST_F(SmudgeBlurTest, AStrokeAfterTheEndBlursAgain) {
  Paint({100, 100, 200, 200}, [](int x, int) {
    return CPaintCell{x % 2 ? 0xFF0000FFu : 0xFFFFFFFFu, 0, 0, 0};
  });
  ASSERT_EQ(Blur({150, 150}), 2);
  EXPECT_EQ(smudge.EndStroke(bed.target, &box), 2);
  ASSERT_EQ(Blur({120, 120}), 2);
  EXPECT_NE(bed.Cell(120, 120).colour, 0xFFFFFFFFu);
}

}  // namespace
