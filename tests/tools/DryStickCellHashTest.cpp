// Seeded crayon and chalk strokes whose cells are hashed and held to the
// values the engine gave before its dabs were made faster: a change made for
// speed must leave every byte as it was, on one thread and in bands.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "paint/cells/PaintCellTileNav.h"
#include "tests/tools/CellHash.h"
#include "tests/tools/DryStickTesting.h"
#include "tools/ChalkNew.h"
#include "tools/CrayonNew.h"

namespace {

constexpr int kSide = 300;

// Wet paint of seeded colours, heights and shine over the left half, dry
// flat paint below it, bare paper elsewhere.
void LayUnderPaint(SPaintBed& bed, std::mt19937& seed) {
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      if (x < 150 && y < 200) {
        const uint32_t colour = (0x60u + (seed() & 0x9Fu)) << 24 | (seed() & 0xFFFFFFu);
        CPaintCell cell = PaintCellOf(colour, static_cast<int>(seed() & 0x3FFu), 1);
        bed.SetCell(x, y, cell);
      } else if (y >= 200 && x < 200) {
        bed.SetCell(x, y, PaintCellOf(0xFF3070A0u, 40, 0));
      }
    }
  }
}

struct SHashCase {
  const char* name;
  float size;
  float pressure;
  bool underPaint;
  bool masked;
  int grain;       // grain strength, 0 for none, below 0 for a grain turned over
  float softness;  // the crayon's alone
  uint64_t crayonHash;
  uint64_t chalkHash;
};

// The paint colour with a metallic amount, which the crayon loads into its
// tip and the chalk's sparkle scales.
class CMetallicColourSource : public CColourSource {
 public:
  CMetallicColourSource(PixelARGB colour, float metallic)
      : CColourSource(colour), metallic(metallic) {}
  float GetCurrentMetallic() override { return metallic; }
  float metallic;
};

template <class Tool>
uint64_t PaintAndHash(const SHashCase& c, int multithreading, float metallic = 0.0f) {
  const CJobSettings jobs(multithreading, 8);
  platform::headless::HeadlessPlatform headless;
  CCellCanvas canvas(kSide, kSide);
  SPaintBed bed(kSide, kSide, 64);
  SPaintBed scratch(kSide, kSide);
  CImage16 maskImage(kSide, kSide);
  CImNav16 mask(&maskImage);
  std::mt19937 seed(211);
  if (c.underPaint) LayUnderPaint(bed, seed);
  if (c.masked) {
    // Open, half masked and fully masked bands across the diagonal.
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const int d = (x - y + kSide) / 60 % 3;
        mask.GetRow(y)[x] = d == 0 ? 0 : (d == 1 ? 0x6060 : 0xFF00);
      }
    }
    bed.target.mask = &mask;
    bed.target.scratchCells = &scratch.cells;
  }
  bed.Slope(c.grain);
  CDryStickForTest<Tool> tool;
  tool.leastBandedPieceCells = 0;
  tool.SetSize(c.size);
  if constexpr (std::is_same_v<Tool, CCrayonNew>) {
    tool.SetProperty(CCrayonNew::kSoftnessId, c.softness);
  }
  CMetallicColourSource colour(0xFF2050C0u, metallic);
  for (int stroke = 0; stroke < 6; ++stroke) {
    const auto place = [&] { return static_cast<float>(seed() % 2600) / 10.0f + 20.0f; };
    const tCPointF a{place(), place()};
    // The last stroke is a click: a round dab.
    const tCPointF b = stroke == 5 ? a : tCPointF{place(), place()};
    SPenPose pose;
    pose.pressure = c.pressure;
    colour.colour = (0x80u + (seed() & 0x7Fu)) << 24 | (seed() & 0xFFFFFFu);
    DragStroke(headless, tool, canvas, bed.target, a, b, pose);
  }

  CFnv hash;
  for (uint64_t word : bed.Snapshot()) hash.Add(word);
  for (uint64_t word : scratch.Snapshot()) hash.Add(word);
  return hash.value;
}

// Sizes giving nibs of about 20, 40, 75 and 150 cells: the widest read one
// point of the tip, the narrower average it.
const SHashCase kCases[] = {
    {"small-bare", 0.2f, 0.5f, false, false, 300, 0.5f, 0x3DAD302AD54BB7E5ull,
     0x0102B9B9A39EEC81ull},
    {"small-paint-light", 0.2f, 0.15f, true, false, 300, 0.0f, 0x06B55902EBCDDFF9ull,
     0xD9EB9948900F3067ull},
    {"middle-paint-grain-over", 0.5f, 0.8f, true, false, -300, 1.0f, 0x90948FBE1361D0D3ull,
     0x24F1335FAC868B28ull},
    {"middle-masked", 0.5f, 0.6f, true, true, 200, 0.3f, 0xC1D866FCBC0C3CC1ull,
     0xF583524ADA083EA7ull},
    {"large-bare-no-grain", 1.0f, 1.0f, false, false, 0, 0.5f, 0x5342344DBF7FBC43ull,
     0x132DEFFA8AECC2F5ull},
    {"large-paint-hard", 1.0f, 1.2f, true, false, 300, 0.8f, 0x8240D2A410FB5B5Full,
     0xC6F3340E4DD39A6Bull},
    {"large-masked-grain-over", 1.0f, 0.4f, true, true, -150, 0.5f, 0x1D03F0713D3CEF8Bull,
     0x071AD9B45BF133AEull},
    {"huge-bare", 2.0f, 0.8f, false, false, 300, 0.5f, 0x40DBAF920A698069ull,
     0xC4A006586B7450E8ull},
    {"huge-paint-masked", 2.0f, 1.0f, true, true, -200, 0.2f, 0xC2A03D39CE195606ull,
     0x7C15AC8CD1BF5CCFull},
};

TEST(DryStickCellHashTest, SeededCrayonStrokesKeepTheirCells) {
  for (const SHashCase& c : kCases) {
    for (int multithreading : {0, 1}) {
      EXPECT_EQ(PaintAndHash<CCrayonNew>(c, multithreading), c.crayonHash)
          << c.name << (multithreading ? " in bands" : " on one thread");
    }
  }
}

TEST(DryStickCellHashTest, SeededChalkStrokesKeepTheirCells) {
  for (const SHashCase& c : kCases) {
    for (int multithreading : {0, 1}) {
      EXPECT_EQ(PaintAndHash<CChalkNew>(c, multithreading), c.chalkHash)
          << c.name << (multithreading ? " in bands" : " on one thread");
    }
  }
}

// Some of the cases above with a metallic paint colour.
struct SMetallicCase {
  int index;  // into kCases
  float metallic;
  uint64_t crayonHash;
  uint64_t chalkHash;
};

const SMetallicCase kMetallicCases[] = {
    {0, 0.7f, 0xE88A50CFF4F4F386ull, 0xBDFD89F1B35EF020ull},
    {2, 1.0f, 0x0341107098287771ull, 0xAAB3C85E1DF6E94Cull},
    {7, 0.35f, 0x693D44A11B2C1845ull, 0x48B55F4C1820D615ull},
};

TEST(DryStickCellHashTest, SeededMetallicStrokesKeepTheirCells) {
  for (const SMetallicCase& m : kMetallicCases) {
    const SHashCase& c = kCases[m.index];
    for (int multithreading : {0, 1}) {
      const char* where = multithreading ? " in bands" : " on one thread";
      EXPECT_EQ(PaintAndHash<CCrayonNew>(c, multithreading, m.metallic), m.crayonHash)
          << c.name << " crayon, metallic " << m.metallic << where;
      EXPECT_EQ(PaintAndHash<CChalkNew>(c, multithreading, m.metallic), m.chalkHash)
          << c.name << " chalk, metallic " << m.metallic << where;
    }
  }
}

}  // namespace
