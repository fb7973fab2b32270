// Seeded ink pen strokes, refined and stamped again at pen-up, whose live
// transit coverage, cells after pen-up and the dirty spans of every redraw
// of the replay are hashed and held to the values the pen gave before it
// was made faster: a change made for speed must leave every byte as it
// was, on one thread and in bands.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>

#include "framework/imaging/SineTable.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/tools/CellHash.h"
#include "tests/tools/PaintToolTesting.h"
#include "tools/InkPen.h"
#include "tools/base/ToolProperty.h"

namespace {

constexpr int kSide = 300;

// A canvas whose clock runs on with every undo area, which each stamp of
// the replay saves, so that the replay redraws after each of its points;
// each redraw's rectangle and spans go into the hash, and a reset clears
// the spans as the painting's canvas does.
class CRedrawHashCanvas : public CCellCanvas {
 public:
  explicit CRedrawHashCanvas(platform::headless::HeadlessPlatform& headless)
      : CCellCanvas(kSide, kSide), m_headless(headless) {}
  void RecordUndoArea(const SStrokeTarget& target, const tCRect& rect) override {
    CCellCanvas::RecordUndoArea(target, rect);
    m_headless.GetClock().AdvanceMilliseconds(201);
  }
  int RenderAndInvalidate(const tCRect& rect, int) override {
    hash.Add(static_cast<uint64_t>(static_cast<uint32_t>(rect.left)) << 32 |
             static_cast<uint32_t>(rect.top));
    hash.Add(static_cast<uint64_t>(static_cast<uint32_t>(rect.right)) << 32 |
             static_cast<uint32_t>(rect.bottom));
    hash.Add(static_cast<uint64_t>(static_cast<uint32_t>(rowFirst)) << 32 |
             static_cast<uint32_t>(rowLast));
    hash.Add(static_cast<uint64_t>(static_cast<uint32_t>(columnFirst)) << 32 |
             static_cast<uint32_t>(columnLast));
    for (int y = std::max(rowFirst, 0); y <= std::min(rowLast, kSide - 1); ++y) {
      hash.Add(static_cast<uint64_t>(static_cast<uint32_t>(first[y])) << 32 |
               static_cast<uint32_t>(last[y]));
    }
    return 0;
  }
  void ResetDirtySpans() override {
    std::fill(first.begin(), first.end(), INT_MAX);
    std::fill(last.begin(), last.end(), -1);
    rowFirst = columnFirst = INT_MAX;
    rowLast = columnLast = -1;
  }

  CFnv hash;

 private:
  platform::headless::HeadlessPlatform& m_headless;
};

struct SInkCase {
  const char* name;
  float across;  // the nib's width at pressure 1
  float smoothing;
  float taper;
  float aspect;
  float angle;
  int flat;
  int softEdge;
  bool masked;
  uint64_t transitHash;
  uint64_t resultHash;
};

struct SHashes {
  uint64_t transit;
  uint64_t result;
};

// Three seeded zig-zag strokes over seeded paint; the last one's live
// coverage is hashed before the pen is lifted.
SHashes StrokeAndHash(const SInkCase& c, int multithreading) {
  BuildSineTable();
  const CJobSettings jobs(multithreading, 8);
  platform::headless::HeadlessPlatform headless;
  CRedrawHashCanvas canvas(headless);
  SPaintBed bed(kSide, kSide);
  std::mt19937 seed(4917);
  LaySeededUnderPaint(bed, seed, kSide);
  SPaintBed backup(kSide, kSide);
  CImage16 maskImage(kSide, kSide);
  CImNav16 mask(&maskImage);
  if (c.masked) PutUnderMask(bed, backup, mask);
  CInkPen pen;
  pen.SettingsChanged();
  pen.SetProperty(CToolProperty::kSizeId, (c.across - 0.5f) / 149.5f);
  pen.SetProperty(CInkPen::kSmoothingId, c.smoothing);
  pen.SetProperty(CInkPen::kTaperId, c.taper);
  pen.SetProperty(CInkPen::kNibAspectId, c.aspect);
  pen.SetProperty(CInkPen::kNibAngleId, c.angle);
  pen.SetProperty(CInkPen::kFlatNibId, static_cast<float>(c.flat));
  pen.SetProperty(CInkPen::kSoftEdgeId, static_cast<float>(c.softEdge));
  CColourSource colour(0xFF2050C0u);
  SHashes hashes{};
  for (int stroke = 0; stroke < 3; ++stroke) {
    const auto place = [&] { return static_cast<float>(seed() % 2000) / 10.0f + 50.0f; };
    tCPointF at{place(), place()};
    colour.colour = 0xFF000000u | (seed() & 0xFFFFFFu);
    SPenPose pose;
    pose.pressure = 0.5f + static_cast<float>(seed() % 50) / 100.0f;
    EXPECT_EQ(pen.StrokeStart(&canvas, bed.target, PoseAt(at.x, at.y, pose)), 0);
    for (int i = 1; i <= 30; ++i) {
      headless.GetClock().AdvanceMilliseconds(8);
      // Zig-zag steps with seeded jitter and pressure.
      at.x = std::clamp(at.x + static_cast<float>(seed() % 90) / 10.0f - 2.0f, 5.0f, 295.0f);
      at.y = std::clamp(at.y + ((i & 4) ? 6.0f : -6.0f) + static_cast<float>(seed() % 30) / 10.0f,
                        5.0f, 295.0f);
      pose.pressure =
          std::clamp(pose.pressure + static_cast<float>(seed() % 21) / 100.0f - 0.1f, 0.05f, 1.0f);
      SStrokePoint p = PoseAt(at.x, at.y, pose);
      EXPECT_EQ(pen.StrokePoint(&canvas, bed.target, &p, 1), 0);
    }
    if (stroke == 2) {
      CFnv transit;
      for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
          transit.Add(static_cast<uint64_t>(TransitAt(bed.cells, x, y)));
        }
      }
      hashes.transit = transit.value;
    }
    EXPECT_EQ(pen.StrokeEnd(&canvas, bed.target, PoseAt(at.x, at.y, pose)), 0);
  }
  CFnv result;
  AddStrokeResult(result, bed, c.masked ? &backup : nullptr, canvas);
  result.Add(canvas.hash.value);
  hashes.result = result.value;
  return hashes;
}

// Round nibs below and above the width whose rows leave out the last
// stamp's core, oval and flat nibs, hard edges, tapered strokes, the
// thinnest nib, and one under a mask.
// clang-format off
const SInkCase kCases[] = {
    {"r20-round-smoothed", 40.0f, 0.1f, 0.0f, 1.0f, 0.0f, 0, 1, false,
     0x3BDB05609661E4F0ull, 0xEFF64762D813C249ull},
    {"r30-round-smoothed-tapered", 60.0f, 0.5f, 1.0f, 1.0f, 0.0f, 0, 1, false,
     0x98180765F08CB775ull, 0xEEBDDDB8AE7F3A8Bull},
    {"r75-round-smoothed", 150.0f, 0.1f, 0.0f, 1.0f, 0.0f, 0, 1, false,
     0xA39D86BBE34BFF77ull, 0x85F963B4919FD713ull},
    {"r12-round-hard", 24.0f, 0.3f, 0.0f, 1.0f, 0.0f, 0, 0, false,
     0xA663DAC90AE74111ull, 0x517707E2884CEC54ull},
    {"r25-oval", 50.0f, 0.2f, 0.3f, 0.4f, 0.3f, 0, 1, false,
     0xC6526A5A71DC6760ull, 0x5654F797565E8A84ull},
    {"r25-flat", 50.0f, 0.2f, 0.0f, 0.3f, 0.6f, 1, 1, false,
     0x1577FFDFDD7D123Bull, 0x44F43CD278339241ull},
    {"thinnest-nib", 1.5f, 0.4f, 0.0f, 1.0f, 0.0f, 0, 1, false,
     0x7E3D15E8ACE00A07ull, 0xDEEE5684F251C528ull},
    {"r20-round-masked", 40.0f, 0.1f, 0.0f, 1.0f, 0.0f, 0, 1, true,
     0xF6C0E5298968A885ull, 0x956775E7787FB3C6ull},
};
// clang-format on

TEST(InkPenCellHashTest, SeededStrokesKeepTheirCoverageCellsAndRedraws) {
  for (const SInkCase& c : kCases) {
    for (int multithreading : {0, 1}) {
      const SHashes hashes = StrokeAndHash(c, multithreading);
      const char* where = multithreading ? " in bands" : " on one thread";
      EXPECT_EQ(hashes.transit, c.transitHash) << c.name << where;
      EXPECT_EQ(hashes.result, c.resultHash) << c.name << where;
    }
  }
}

}  // namespace
