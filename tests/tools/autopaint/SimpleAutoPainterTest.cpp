#include "tools/autopaint/SimpleAutoPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>
#include <vector>

#include "tests/app/CurrentLayerCells.h"
#include "tests/tools/CellHash.h"
#include "tests/tools/autopaint/AutoPaintTesting.h"
#include "framework/widgets/ImWidget.h"
#include "tools/OilPaintNew.h"

namespace {

// The painter with its tool strokes noted: the points of each, in window
// coordinates.
class StrokeSpy : public CSimpleAutoPainter {
 public:
  int StartToolStroke(CToolBase* tool, const SPenSample& sample, PixelARGB colour,
                      float metallic) override {
    strokes.emplace_back();
    return CSimpleAutoPainter::StartToolStroke(tool, sample, colour, metallic);
  }
  int AddToolPoint(CToolBase* tool, const SPenSample& sample) override {
    if (!strokes.empty()) strokes.back().push_back({sample.x, sample.y});
    return CSimpleAutoPainter::AddToolPoint(tool, sample);
  }
  std::vector<std::vector<tCPointF>> strokes;
};

// The painter with the results of its slices noted.
class SliceSpy : public CSimpleAutoPainter {
 public:
  int Step() override {
    results.push_back(CSimpleAutoPainter::Step());
    return results.back();
  }
  std::vector<int> results;
};

class SimpleAutoPainterTest : public AutoPaintFixture {
 protected:
  // Ticks until the run ends; false when it never did.
  static bool RunToTheEnd(CAutoPainterBase& painter, CImage& picture, CCanvas& canvas) {
    if (painter.Start(&canvas, &picture) != 0) return false;
    for (int tick = 0; tick < 1000 && painter.IsRunning(); ++tick)
      if (painter.Advance() != 0) return false;
    return !painter.IsRunning();
  }
  static void Sparse(SSimplePainterSettings& settings) {
    settings.xSpacing = 0.5f;
    settings.ySpacing = 0.6f;
  }
};

TEST(SimpleAutoPainterShaping, ControllerOutputsShapeTheirSettingBothWays) {
  struct Case {
    float o, v, unit, signedValue;
  };
  for (const Case c : {Case{0.0f, 0.3f, 0.3f, 0.3f}, Case{1.0f, 0.3f, 1.0f, 1.0f},
                       Case{-1.0f, 0.3f, 0.0f, -1.0f}, Case{0.5f, 0.2f, 0.6f, 0.6f},
                       Case{-0.5f, 0.2f, 0.1f, -0.4f}}) {
    EXPECT_FLOAT_EQ(CSimpleAutoPainter::Unit(c.o, c.v), c.unit) << c.o << " " << c.v;
    EXPECT_FLOAT_EQ(CSimpleAutoPainter::Signed(c.o, c.v), c.signedValue) << c.o << " " << c.v;
  }
}

TEST(SimpleAutoPainterController, ClampsAfterEveryTermAndDrawsOncePerOutput) {
  using S = SSimplePainterSettings;
  struct Case {
    float first, second, third;  // weights of the first three inputs, all at 1
    float clamped;
  };
  // Summed at the end the first two would give 1 and -1; clamped as they
  // come they give 0.
  for (const Case c : {Case{1.0f, 1.0f, -1.0f, 0.0f}, Case{-1.0f, -1.0f, 1.0f, 0.0f},
                       Case{0.75f, 0.75f, -0.5f, 0.5f}, Case{0.25f, 0.25f, 0.25f, 0.75f}}) {
    float weights[S::kOutputs][S::kInputs] = {};
    for (auto& row : weights) {
      row[S::kHue] = c.first;
      row[S::kLuminance] = c.second;
      row[S::kSaturation] = c.third;
    }
    const float inputs[S::kRandom] = {1, 1, 1, 0, 0, 0, 0};
    tCRandom random{7, 11};
    float out[S::kOutputs];
    CSimpleAutoPainter::CombineInputs(weights, inputs, &random, out);
    for (int r = 0; r < S::kOutputs; ++r) EXPECT_FLOAT_EQ(out[r], c.clamped) << c.first << " " << r;
  }
  // The random term: one draw per output, in output order.
  float weights[S::kOutputs][S::kInputs] = {};
  for (int r = 0; r < S::kOutputs; ++r) weights[r][S::kRandom] = 0.25f * (r + 1);
  weights[3][S::kTime] = 1.0f;
  const float inputs[S::kRandom] = {0, 0, 0, 1, 0, 0, 0};
  tCRandom random{3, 5};
  tCRandom expected = random;
  float out[S::kOutputs];
  CSimpleAutoPainter::CombineInputs(weights, inputs, &random, out);
  for (int r = 0; r < S::kOutputs; ++r) {
    const float u = expected.NextFloat();
    const float v = r == 3 ? 1.0f : 0.0f;
    EXPECT_FLOAT_EQ(out[r], std::fmin(1.0f, std::fmax(-1.0f, (2 * u - 1) * weights[r][7] + v))) << r;
  }
  EXPECT_EQ(random.s0, expected.s0);
  EXPECT_EQ(random.s1, expected.s1);
}

TEST_F(SimpleAutoPainterTest, TheDefaultSettingsLayOnePointStrokes) {
  const auto picture = QuadrantPicture(64);
  StrokeSpy painter;
  Sparse(painter.Settings());
  ASSERT_TRUE(RunToTheEnd(painter, *picture, canvas));
  ASSERT_FALSE(painter.strokes.empty());
  EXPECT_EQ(static_cast<int>(painter.strokes.size()), painter.GetProgress().strokesDone);
  for (const auto& stroke : painter.strokes) {
    ASSERT_FALSE(stroke.empty());
    for (const tCPointF point : stroke) EXPECT_EQ(point, stroke.front());
  }
  // They paint: with the flat tip of the private brush.
  EXPECT_EQ(painter.GetBrush()->GetProperty(COilPaintNew::kFlatId), 1.0f);
  EXPECT_EQ(paint.colour, 0xFF336699u);
}

TEST_F(SimpleAutoPainterTest, AnotherAspectIsStretchedThenFittedWithTransparentMargins) {
  NewPainting(200, 80);
  // 4:3, red on the left and blue on the right.
  const auto picture =
      PictureOf(40, 30, [](int x, int) { return x < 20 ? 0xFFFF0000u : 0xFF0000FFu; });
  CSimpleAutoPainter painter;
  // Start points enough for more than one slice: the run goes on while the
  // picture is looked at.
  painter.Settings().xSpacing = 0.2f;
  painter.Settings().ySpacing = 0.2f;
  ASSERT_EQ(painter.Start(&canvas, picture.get()), 0);
  ASSERT_EQ(painter.IsRunning(), 1);
  CImage* prepared = painter.GetPreparedImage();
  ASSERT_NE(prepared, nullptr);
  ASSERT_EQ(prepared->GetWidth(), 1280);
  ASSERT_EQ(prepared->GetHeight(), 1024);
  const CImNav nav(prepared);
  EXPECT_EQ(nav.GetRow(1000)[600], 0xFFFF0000u);
  EXPECT_EQ(nav.GetRow(10)[680], 0xFF0000FFu);
  // 1280 x 1024 in 200 x 80 is 100 cells wide, centred.
  struct Case {
    float x;
    PixelARGB colour;
  };
  for (const Case c : {Case{10, 0}, Case{49, 0}, Case{51, 0xFFFF0000u}, Case{98, 0xFFFF0000u},
                       Case{102, 0xFF0000FFu}, Case{149, 0xFF0000FFu}, Case{151, 0}, Case{199, 0}})
    for (const float y : {0.0f, 40.0f, 79.0f})
      EXPECT_EQ(painter.SampleSource(nav, {c.x, y}), c.colour) << c.x << "," << y;
  painter.Stop();
}

TEST_F(SimpleAutoPainterTest, TheReducedPictureIsShownInThePreviewWhereThereIsOne) {
  auto* preview = new CImWidget();
  preview->SetId(CSimpleAutoPainter::kPreviewId);
  ASSERT_EQ(preview->SetImage(new CImage(CSimpleAutoPainter::kWorkingWidth,
                                         CSimpleAutoPainter::kWorkingHeight, 0),
                              1, 0),
            0);
  backdrop->AddChild(preview, 0);
  // A smooth gradient of many colours.
  const auto picture = PictureOf(256, 256, [](int x, int y) {
    return 0xFF000000u | static_cast<PixelARGB>(x) << 16 | static_cast<PixelARGB>(y) << 8 | 0x40u;
  });
  CSimpleAutoPainter painter;
  Sparse(painter.Settings());
  // (2^(4.5 x 0.5))^2 = 22.6: 23 colours.
  painter.Settings().hueRange = 0.5f;
  ASSERT_EQ(painter.Start(&canvas, picture.get()), 0);
  const CImNav prepared(painter.GetPreparedImage());
  const CImNav shown(preview->GetImage());
  std::vector<PixelARGB> colours;
  // Below the palette strip the reduction leaves along the top.
  for (int y = 30; y < CSimpleAutoPainter::kWorkingHeight; y += 7)
    for (int x = 0; x < CSimpleAutoPainter::kWorkingWidth; x += 7) {
      ASSERT_EQ(shown.GetRow(y)[x], prepared.GetRow(y)[x]) << x << "," << y;
      colours.push_back(prepared.GetRow(y)[x]);
    }
  std::sort(colours.begin(), colours.end());
  const auto distinct = std::unique(colours.begin(), colours.end()) - colours.begin();
  EXPECT_LE(distinct, 23);
  EXPECT_GE(distinct, 10);
}

TEST_F(SimpleAutoPainterTest, TheScanVisitsEveryCellOnceAndThenEnds) {
  struct Case {
    float xSpacing, ySpacing;
    int columns, rows;
  };
  // A transparent picture lays no stroke: every start point is looked at
  // all the same.
  const auto picture = PictureOf(16, 16, [](int, int) { return 0u; });
  for (const Case c : {Case{0.5f, 0.6f, 8, 5}, Case{0.7f, 0.45f, 5, 8}, Case{0.3f, 0.3f, 23, 18}}) {
    SliceSpy painter;
    painter.Settings().xSpacing = c.xSpacing;
    painter.Settings().ySpacing = c.ySpacing;
    ASSERT_TRUE(RunToTheEnd(painter, *picture, canvas));
    const tCPointF cell = painter.GetCellSize();
    EXPECT_EQ(c.columns, static_cast<int>(std::ceil(kWidth / cell.x))) << c.xSpacing;
    EXPECT_EQ(c.rows, static_cast<int>(std::ceil(kHeight / cell.y))) << c.ySpacing;
    EXPECT_EQ(painter.GetStartPointsVisited(), c.columns * c.rows) << c.xSpacing;
    EXPECT_EQ(painter.GetProgress().strokesDone, 0);
    EXPECT_EQ(painter.results, std::vector<int>{3}) << "one slice, and the picture is done";
  }
  // In scrambled order every cell of the grid, one more each way, but the
  // first.
  SliceSpy scrambled;
  scrambled.Settings().xSpacing = 0.5f;
  scrambled.Settings().ySpacing = 0.6f;
  scrambled.Settings().randomSequence = 1;
  ASSERT_TRUE(RunToTheEnd(scrambled, *picture, canvas));
  EXPECT_EQ(scrambled.GetStartPointsVisited(), 9 * 5 - 1);
  EXPECT_EQ(scrambled.results, std::vector<int>{3});
}

TEST_F(SimpleAutoPainterTest, AToleranceOfOneNeverBreaksAStroke) {
  // Squares of black and white about a cell wide: every step changes the
  // colour completely.
  const auto picture = PictureOf(1280, 1024, [](int x, int y) {
    return ((x / 16 + y / 16) & 1) ? 0xFFFFFFFFu : 0xFF000000u;
  });
  struct Case {
    float hue, luminance, saturation;
    bool breaks;
  };
  for (const Case c : {Case{1.0f, 1.0f, 1.0f, false}, Case{1.0f, 0.3f, 1.0f, true},
                       Case{0.0f, 1.0f, 1.0f, false}}) {
    StrokeSpy painter;
    SSimplePainterSettings& settings = painter.Settings();
    settings.xSpacing = settings.ySpacing = 0.7f;
    settings.strokeLength = 0.3f;
    settings.hueTolerance = c.hue;
    settings.luminanceTolerance = c.luminance;
    settings.saturationTolerance = c.saturation;
    ASSERT_TRUE(RunToTheEnd(painter, *picture, canvas));
    const int laid = painter.GetProgress().strokesDone;
    ASSERT_GT(laid, 0);
    if (c.breaks) {
      EXPECT_GT(static_cast<int>(painter.strokes.size()), laid) << c.luminance;
    } else {
      // Grey has no hue or saturation: those tests never break either.
      EXPECT_EQ(static_cast<int>(painter.strokes.size()), laid) << c.hue;
      for (const auto& stroke : painter.strokes) EXPECT_EQ(stroke.size(), 17u);
    }
  }
}

TEST_F(SimpleAutoPainterTest, AZoomedAndTurnedViewLaysTheSameCellsAsAnUnturnedOne) {
  const auto picture = QuadrantPicture(64);
  const auto paintOnce = [&](float zoom, float turns) {
    NewPainting(kWidth, kHeight);
    EXPECT_EQ(canvas.SetZoom(zoom, 0), 0);
    EXPECT_EQ(canvas.SetRotation(turns, 0), 0);
    CSimpleAutoPainter painter;
    Sparse(painter.Settings());
    painter.Settings().strokeLength = 0.1f;
    painter.Settings().strokeCurve = 0.3f;
    EXPECT_TRUE(RunToTheEnd(painter, *picture, canvas));
    return CurrentLayerCellBytes(&canvas);
  };
  // Which cells hold paint: the alpha of each cell of the one tile.
  const auto painted = [&](float zoom, float turns) {
    const std::vector<unsigned char> bytes = paintOnce(zoom, turns);
    std::vector<bool> cells;
    for (size_t i = 1; i + sizeof(CPaintCell) <= bytes.size(); i += sizeof(CPaintCell))
      cells.push_back(bytes[i + 3] != 0);
    return cells;
  };
  const std::vector<bool> plain = painted(1.0f, 0.0f);
  ASSERT_GT(std::count(plain.begin(), plain.end(), true), 1000);
  EXPECT_EQ(painted(1.0f, 0.125f), plain);
  // Zoomed out, the brush steps its dabs a little apart as it does under a
  // pen at that zoom; the strokes still lie where they lay.
  for (const auto& [zoom, turns] : {std::pair{0.5f, 0.125f}, std::pair{0.75f, 0.6f}}) {
    const std::vector<bool> seen = painted(zoom, turns);
    int both = 0;
    int either = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
      both += plain[i] && seen[i];
      either += plain[i] || seen[i];
    }
    EXPECT_GE(both, either * 99 / 100) << zoom << " " << turns;
  }
}


// Seeded runs whose planned strokes and painted cells are hashed and held
// to the values the painter gave before its planning was made faster: a
// change made for speed must leave every point and every byte as it was.
class PlannedStrokeHash : public CSimpleAutoPainter {
 public:
  int StartToolStroke(CToolBase* tool, const SPenSample& sample, PixelARGB colour,
                      float metallic) override {
    hash.Add(colour);
    hash.Add(static_cast<uint64_t>(std::bit_cast<uint32_t>(tool->GetSize())));
    AddPoint(sample);
    return CSimpleAutoPainter::StartToolStroke(tool, sample, colour, metallic);
  }
  int AddToolPoint(CToolBase* tool, const SPenSample& sample) override {
    AddPoint(sample);
    return CSimpleAutoPainter::AddToolPoint(tool, sample);
  }
  int EndToolStroke(CToolBase* tool, const SPenSample& sample) override {
    hash.Add(0xE0Du);
    AddPoint(sample);
    return CSimpleAutoPainter::EndToolStroke(tool, sample);
  }
  CFnv hash;

 private:
  void AddPoint(const SPenSample& sample) {
    hash.Add(static_cast<uint64_t>(std::bit_cast<uint32_t>(sample.x)) << 32 |
             std::bit_cast<uint32_t>(sample.y));
  }
};

TEST_F(SimpleAutoPainterTest, TheStrokesAndCellsOfAFewSlicesStayAsTheyWere) {
  struct Case {
    const char* name;
    int width, height;  // of the painting; the picture is 5:4
    int scrambled;
    float length, curve, tolerance;
    bool controller;  // every weight of the controller at a small value
    uint64_t strokesHash;
    uint64_t cellsHash;
  };
  // Smooth gradients with a ripple: strokes break where the colour moves.
  const auto picture = PictureOf(320, 256, [](int x, int y) {
    const int r = (x * 255 / 320 + static_cast<int>(30 * std::sin(y * 0.09))) & 255;
    const int g = (y * 255 / 256 + static_cast<int>(30 * std::sin(x * 0.13))) & 255;
    const int b = ((x + y) * 127 / 576 + ((x * 7 + y * 13) & 31)) & 255;
    return 0xFF000000u | static_cast<PixelARGB>(r << 16 | g << 8 | b);
  });
  for (const Case c : {
           Case{"scan", 300, 240, 0, 0.1f, 0.2f, 0.15f, false,
                0xe4d9d358a2265ae9ull, 0xce133604b0ba4b40ull},
           Case{"scrambled", 300, 240, 1, 0.15f, -0.3f, 0.1f, false,
                0x0b6d9e3ec25b7906ull, 0x63743165bebc1424ull},
           Case{"controlled", 300, 240, 0, 0.08f, 0.1f, 0.2f, true,
                0x7b3bd5b1b558ff27ull, 0xfb6779257cf4b367ull},
           Case{"unbroken", 300, 240, 1, 0.2f, 0.0f, 1.0f, true,
                0xe83fa133cdf55058ull, 0x3f90c1c903adf684ull},
           // Margins above and below, then beside the picture.
           Case{"wide", 320, 170, 0, 0.1f, 0.2f, 0.15f, false,
                0xb2b4900806a9bd32ull, 0x6a4772101a7d3eebull},
           Case{"tall", 190, 260, 1, 0.12f, 0.1f, 0.2f, true,
                0x5483cce14c4ddf91ull, 0xe3263a45ec333239ull},
           // Strokes of about 180 points, each queued whole before the
           // brush walks them.
           Case{"long", 300, 240, 0, 1.2f, 0.05f, 1.0f, false,
                0x8ad6d2cf6cfdeec9ull, 0xa23eb3ab5d242068ull},
       }) {
    NewPainting(c.width, c.height);
    PlannedStrokeHash painter;
    SSimplePainterSettings& settings = painter.Settings();
    settings.xSpacing = settings.ySpacing = 0.2f;
    settings.randomSequence = c.scrambled;
    settings.strokeLength = c.length;
    settings.strokeCurve = c.curve;
    settings.hueTolerance = settings.luminanceTolerance = c.tolerance;
    settings.saturationTolerance = c.tolerance;
    if (c.controller)
      for (auto& row : settings.weights)
        for (float& weight : row) weight += 0.05f;
    ASSERT_EQ(painter.Start(&canvas, picture.get()), 0) << c.name;
    for (int slice = 0; slice < 2 && painter.IsRunning(); ++slice)
      ASSERT_EQ(painter.Advance(), 0) << c.name;
    EXPECT_GE(painter.GetProgress().strokesDone, 100) << c.name;
    EXPECT_GE(painter.GetStepCount(), 3) << c.name;
    painter.hash.Add(static_cast<uint64_t>(painter.GetProgress().strokesDone));
    CFnv cells;
    for (const unsigned char byte : CurrentLayerCellBytes(&canvas)) cells.Add(byte);
    painter.Stop();
    EXPECT_EQ(painter.hash.value, c.strokesHash)
        << c.name << std::hex << " 0x" << painter.hash.value;
    EXPECT_EQ(cells.value, c.cellsHash) << c.name << std::hex << " 0x" << cells.value;
  }
}

}  // namespace
