// Seeded ink pen and gloop pen strokes whose transit coverage before pen-up,
// cells, dirty spans and undo areas are hashed and held to the values the
// pens gave before their stamps were made faster: a change made for speed
// must leave every byte as it was, on one thread and in bands.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/SineTable.h"
#include "tests/tools/CellHash.h"
#include "tests/tools/PaintToolTesting.h"
#include "tools/GloopPen.h"
#include "tools/InkPen.h"
#include "tools/base/ToolProperty.h"

namespace {

// The canvas, both beds and the mask are all squares of this side. It has to stay a multiple of 4,
// since AddTransit reads each row in groups of four cells and would otherwise run past the row's
// end.
constexpr int kSide = 300;

// Takes the coverage row by row, four neighbouring cells to a word with the leftmost in the lowest
// bits: cells 4 to 7 go in at shifts 0, 16, 32 and 48. The widening to 64 bits comes before the
// shift, as a shift by 48 would not fit a 32-bit value.
void AddTransit(CFnv& hash, CPaintCellMap& map) {
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; x += 4) {
      uint64_t word = 0;
      for (int k = 0; k < 4; ++k) word |= uint64_t(TransitAt(map, x + k, y)) << (16 * k);
      hash.Add(word);
    }
  }
}

// The areas go in as the canvas lists them, so the same rectangles in another order give another
// hash.
void AddUndoAreas(CFnv& hash, const CCellCanvas& canvas) {
  for (const tCRect& r : canvas.undoAreas) {
    // Each coordinate passes through 32 unsigned bits first, so that a negative one in the low
    // half does not spread ones over the high half: left 3 and top -1 give 0x00000003FFFFFFFF.
    hash.Add(static_cast<uint64_t>(static_cast<uint32_t>(r.left)) << 32 |
             static_cast<uint32_t>(r.top));
    hash.Add(static_cast<uint64_t>(static_cast<uint32_t>(r.right)) << 32 |
             static_cast<uint32_t>(r.bottom));
  }
}

// A stroke through seeded points, samples about 2.5 cells and 8 ms apart,
// its coverage hashed just before pen-up; some strokes are clicks.
void SeededStroke(platform::headless::HeadlessPlatform& headless, CToolBase& tool,
                  CCellCanvas& canvas, SPaintBed& bed, std::mt19937& seed, const SPenPose& base,
                  bool click, CFnv& hash) {
  // Runs from -20.0 to 319.9, so strokes also start, end and cross beyond each edge of the canvas.
  const auto place = [&] { return static_cast<float>(seed() % 3400) / 10.0f - 20.0f; };
  SPenPose pose = base;
  // Scales the base pressure by 0.70 to 1.29 and the tilt by 0.80 to 1.19, so a base pressure of
  // 0.8 can reach 1.032. A base tilt of 1 stays as it is and draws no number. Any draw added or
  // taken away here shifts all later points and colours, and with them the expected hashes.
  const auto vary = [&] {
    pose.pressure = base.pressure * (0.7f + static_cast<float>(seed() % 60) / 100.0f);
    if (base.tilt < 1.0f) pose.tilt = base.tilt * (0.8f + static_cast<float>(seed() % 40) / 100.0f);
    pose.rotation = static_cast<float>(seed() % 100) / 100.0f;
  };
  vary();
  // The braces fix the order of the two draws, x before y; as arguments of an ordinary call they
  // could be drawn either way round.
  tCPointF at{place(), place()};
  // A failed ASSERT leaves only this function, and it compiles only in one that returns void,
  // which is why the hash is passed in by reference.
  ASSERT_EQ(tool.StrokeStart(&canvas, bed.target, PoseAt(at.x, at.y, pose)), 0);
  // A click has no legs: the pen goes up where it came down, with the same pose and no time
  // passed.
  for (int leg = 0; leg < (click ? 0 : 3); ++leg) {
    const tCPointF to{place(), place()};
    const float length = std::hypot(to.x - at.x, to.y - at.y);
    // Rounded down, so samples lie 2.5 cells apart or a little more: a leg of 9 cells gets 3 steps
    // of 3. The least of one step keeps a very short leg from dividing by zero.
    const int steps = std::max(1, static_cast<int>(length / 2.5f));
    // Copied before vary() overwrites the pose, so that the leg can blend from the old pressure
    // and tilt to the new ones.
    const SPenPose from = pose;
    vary();
    for (int i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / steps;
      headless.GetClock().AdvanceMilliseconds(8);
      // Rotation is not blended: it takes the leg's new value from the first sample on.
      SPenPose now = pose;
      now.pressure = from.pressure + (pose.pressure - from.pressure) * t;
      now.tilt = from.tilt + (pose.tilt - from.tilt) * t;
      SStrokePoint p = PoseAt(at.x + (to.x - at.x) * t, at.y + (to.y - at.y) * t, now);
      ASSERT_EQ(tool.StrokePoint(&canvas, bed.target, &p, 1), 0);
    }
    // Moved on only once the leg is done, as each of its samples is measured from the leg's start.
    at = to;
  }
  AddTransit(hash, bed.cells);
  ASSERT_EQ(tool.StrokeEnd(&canvas, bed.target, PoseAt(at.x, at.y, pose)), 0);
}

struct SBedCase {
  bool underPaint;
  bool masked;
  int grain;              // grain strength, below 0 for a grain turned over
  // 65536 is one grain pixel per cell, so 47000 is about 0.72 of one and 90000 about 1.37.
  int grainStep = 65536;  // 16.16 grain pixels per cell
};

// Sets up a fresh painting, runs four strokes with the given tool and returns one hash of it all.
// The coverage goes in during each stroke, the cells, spans and undo areas once after the last,
// and that order is part of the expected values.
template <class Setup>
uint64_t PaintAndHash(CToolBase& tool, const SBedCase& c, uint32_t seedValue, const SPenPose& pose,
                      int multithreading, Setup&& setup) {
  const CJobSettings jobs(multithreading, 8);
  platform::headless::HeadlessPlatform headless;
  BuildStrokeFalloffTable();
  BuildSineTable();
  CCellCanvas canvas(kSide, kSide);
  SPaintBed bed(kSide, kSide, 64);
  SPaintBed backup(kSide, kSide);
  std::mt19937 seed(seedValue);
  if (c.underPaint) LaySeededUnderPaint(bed, seed, kSide);
  bed.Slope(c.grain);
  bed.target.grainStep = c.grainStep;
  CImage16 maskImage(kSide, kSide);
  CImNav16 mask(&maskImage);
  if (c.masked) PutUnderMask(bed, backup, mask);
  CColourSource colour(0xFF2050C0u);
  // Runs before SettingsChanged, so that the tool works out its state from the case's properties.
  setup();
  tool.SettingsChanged();
  CFnv hash;
  for (int stroke = 0; stroke < 4; ++stroke) {
    colour.colour = (0x80u + (seed() & 0x7Fu)) << 24 | (seed() & 0xFFFFFFu);
    // Three drags, then a click as the last stroke.
    SeededStroke(headless, tool, canvas, bed, seed, pose, stroke == 3, hash);
  }
  AddStrokeResult(hash, bed, c.masked ? &backup : nullptr, canvas);
  AddUndoAreas(hash, canvas);
  return hash.value;
}

// The nib's settings.
struct SInkNib {
  float aspect;
  float angle;
  bool flat;
  bool soft;
};

struct SInkCase {
  const char* name;
  // Each run starts its own generator from this, so cases can be added or reordered without
  // changing the others' hashes.
  uint32_t seed;
  float size;  // 0.33 gives a nib of about 40 at the pressure, 1.25 of 150
  float smoothing;
  float taper;
  SInkNib nib;
  float pressure;
  SBedCase bed;
  uint64_t hash;
};

// The values stand in the order of SInkNib's fields: kFlat has aspect 0.3, angle 0.6, a flat nib
// and a soft edge.
const SInkNib kRound{1.0f, 0.0f, false, true}, kRoundHard{1.0f, 0.0f, false, false};
const SInkNib kOval{0.4f, 0.3f, false, true}, kWideOval{0.6f, 0.8f, false, true};
const SInkNib kHardOval{0.5f, 0.45f, false, false};
const SInkNib kFlat{0.3f, 0.6f, true, true}, kHardFlat{0.5f, 0.1f, true, false};

// clang-format off
const SInkCase kInkCases[] = {
    {"r20-smoothed-bare", 501, 0.33f, 0.1f, 0.0f, kRound, 0.8f, {false, false, 256},
     0x71A097ADC372C8C5ull},
    {"r75-smoothed-paint", 502, 1.25f, 0.1f, 0.0f, kRound, 0.8f, {true, false, 256},
     0x01FCC0C1571B553Eull},
    {"r20-live-paint", 503, 0.33f, 0.0f, 0.0f, kRound, 0.8f, {true, false, 0},
     0x3CBD3D34D8E755F9ull},
    {"r75-live-bare-hard", 504, 1.25f, 0.0f, 0.0f, kRoundHard, 0.8f, {false, false, 0},
     0x62555AB401375F14ull},
    {"r20-tapered-oval", 505, 0.33f, 0.5f, 1.0f, kOval, 0.7f, {true, false, 256},
     0x149377ACA68E0420ull},
    {"r75-oval-masked", 506, 1.25f, 0.2f, 0.5f, kWideOval, 0.9f, {true, true, 256},
     0x928FB57490B744B3ull},
    {"flat-paint", 507, 0.5f, 0.3f, 0.3f, kFlat, 0.8f, {true, false, 0}, 0x3F565782E30F79CFull},
    {"flat-hard-masked", 508, 0.4f, 0.0f, 0.0f, kHardFlat, 0.8f, {false, true, 0},
     0xAD896F5262819146ull},
    {"thin-soft", 509, 0.01f, 0.1f, 0.0f, kRound, 0.8f, {false, false, 0}, 0xE0D455EB7A88C02Eull},
    {"r75-oval-hard-live", 510, 1.25f, 0.0f, 0.0f, kHardOval, 0.8f, {true, false, 0},
     0xC321E7A59C13CA63ull},
    {"r75-round-masked", 511, 1.25f, 0.1f, 0.0f, kRound, 0.8f, {true, true, 0},
     0x3E21195C6C727C1Bull},
    {"flat-hard-smoothed", 512, 0.6f, 0.2f, 0.0f, kHardFlat, 0.8f, {true, false, 0},
     0x1FAF98CF7B129D19ull},
    {"flat-wide-live", 513, 1.0f, 0.0f, 0.0f, {1.0f, 0.7f, true, true}, 0.9f, {false, false, 256},
     0x3E3B92BB21C5156Bull},
};
// clang-format on

TEST(PenStampCellHashTest, SeededInkPenStrokesKeepTheirCells) {
  for (const SInkCase& c : kInkCases) {
    // Both runs are held to the one hash, so the dirty spans and undo areas must agree between one
    // thread and bands too.
    for (int multithreading : {0, 1}) {
      CInkPen pen;
      // The last value, the rotation, has no effect, as SeededStroke draws its own before the pen
      // comes down.
      const SPenPose pose{c.pressure, 1.0f, 0.0f};
      const uint64_t hash = PaintAndHash(pen, c.bed, c.seed, pose, multithreading, [&] {
        pen.SetSize(c.size);
        pen.SetProperty(CInkPen::kSmoothingId, c.smoothing);
        pen.SetProperty(CInkPen::kTaperId, c.taper);
        pen.SetProperty(CInkPen::kNibAspectId, c.nib.aspect);
        pen.SetProperty(CInkPen::kNibAngleId, c.nib.angle);
        pen.SetProperty(CInkPen::kFlatNibId, c.nib.flat ? 1.0f : 0.0f);
        pen.SetProperty(CInkPen::kSoftEdgeId, c.nib.soft ? 1.0f : 0.0f);
      });
      // On a mismatch the hash that came out is printed in hex, in the form the table uses.
      EXPECT_EQ(hash, c.hash) << c.name << (multithreading ? " in bands" : " on one thread")
                              << std::hex << " 0x" << hash;
    }
  }
}

struct SGloopCase {
  const char* name;
  uint32_t seed;
  float size;  // 0.262 gives a nib of about 40, 1.0 of 150
  float pressure;
  // Below 1 it is varied for each leg: 0.05 gives 0.04 to about 0.06.
  float tilt;  // 1 upright
  SBedCase bed;
  uint64_t hash;
};

// clang-format off
const SGloopCase kGloopCases[] = {
    {"r20-upright-grain", 601, 0.262f, 0.8f, 1.0f, {false, false, 256}, 0x3B71CAB8BB10E830ull},
    {"r75-upright-paint", 602, 1.0f, 0.8f, 1.0f, {true, false, 256, 70000}, 0x4593B6B04F4D70B2ull},
    {"r20-tilted-paint", 603, 0.262f, 0.9f, 0.5f, {true, false, -200, 47000},
     0xFE25EE8BD783D4E7ull},
    {"r75-tilted-no-grain", 604, 1.0f, 0.7f, 0.3f, {false, false, 0}, 0x52BD3CA3C3DD76FBull},
    {"r40-steep-tilt", 605, 0.5f, 1.0f, 0.06f, {true, false, 300, 90000}, 0xEA6D0B5D45F93569ull},
    {"r40-masked", 606, 0.5f, 0.8f, 0.7f, {true, true, 256}, 0x0DCAD841FCFF9DC1ull},
    {"thin-light", 607, 0.01f, 0.3f, 1.0f, {false, false, 256}, 0xBB49B174FF96CEC7ull},
    {"r75-upright-masked-no-grain", 608, 1.0f, 1.0f, 1.0f, {false, true, 0}, 0x7CFB42D0BAAA764Cull},
    {"r75-lowest-altitude-masked", 609, 1.0f, 0.9f, 0.05f, {true, true, 256}, 0x05B5E346833938E7ull},
    {"r75-lowest-altitude-sunk-grain", 610, 1.0f, 0.8f, 0.05f, {false, false, -256, 30000},
     0x812BD53B3D8D355Aull},
};
// clang-format on

TEST(PenStampCellHashTest, SeededGloopPenStrokesKeepTheirCells) {
  for (const SGloopCase& c : kGloopCases) {
    for (int multithreading : {0, 1}) {
      // A new pen for each run, so nothing carries over from the run before; only its size is set
      // here.
      CGloopPen pen;
      const SPenPose pose{c.pressure, c.tilt, 0.0f};
      const uint64_t hash =
          PaintAndHash(pen, c.bed, c.seed, pose, multithreading, [&] { pen.SetSize(c.size); });
      EXPECT_EQ(hash, c.hash) << c.name << (multithreading ? " in bands" : " on one thread")
                              << std::hex << " 0x" << hash;
    }
  }
}

}  // namespace
