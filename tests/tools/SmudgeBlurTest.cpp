// The smudge tool's blur pass: what a box under the nib is blurred to and
// blended back as, channel by channel, and where it changes nothing.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "framework/imaging/Blur.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ProcessorFeatures.h"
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
