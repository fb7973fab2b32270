/*
 * Checks that a preview canvas can paint a sample stroke with the chosen tool while the painting,
 * its undo history, the tool and the paint colour stay as they were. The fixture sets up a
 * backbone holding the painting and a separate preview; Pick selects a tool in the backbone and
 * makes the preview follow it, and only then is PaintToolDemo called. Results are read back as
 * paint cells, composite pixels or a tool snapshot. A substitute crayon counts points, fails on
 * request and moves a fake clock, so failure and the time limit can be driven exactly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/DWKBackbone.h"
#include "app/ProxyCanvas.h"
#include "canvas/Renderer.h"
#include "document/project/ProjectInfo.h"
#include "framework/app/App.h"
#include "framework/app/PressureCurve.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImLocker.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/ImWidget.h"
#include "paint/CanvasInfo.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/layers/LayerManager.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/app/CurrentLayerCells.h"
#include "tools/CrayonNew.h"
#include "tools/base/ToolPaintSource.h"
#include "tools/base/XFormOverlayManager.h"

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 120;

// Walks each layer over the whole canvas, skipping layers that are not a CLayer or have no cell
// map. A position painted in two layers counts twice, so this is a count of cells and not of
// visible pixels.
int PaintedCells(CCanvas& canvas) {
  int painted = 0;
  CLayerManager* layers = canvas.GetLayerManager();
  for (int i = 0; i < layers->GetLayerCount(); ++i) {
    auto* layer = dynamic_cast<CLayer*>(layers->GetLayer(i));
    if (!layer || !layer->GetPaintCellMap()) continue;
    CPaintCellNav nav(layer->GetPaintCellMap());
    for (int y = 0; y < canvas.GetHeight(); ++y)
      for (int x = 0; x < canvas.GetWidth(); ++x) {
        const CPaintCell* cell = nav.PeekCell(x, y);
        // The top byte is alpha: a cell of 0x00FFFFFF counts as unpainted, and so does a null
        // cell.
        if (cell && (cell->colour >> 24) != 0) ++painted;
      }
  }
  return painted;
}

// What a demonstration could change of the painter's tool and of the paint
// colour: the settings, and the state its next stroke starts from (the
// paint in the nib, the count that decides whether the nib is cleaned).
struct SToolState {
  std::vector<unsigned char> settings;
  int nibReversed;
  uint32_t noise;
  uint32_t random[2];
  SStrokePoint last;
  uint32_t strokes;
  SStrokeInputState newHead;
  PixelARGB colour;
  float metallic;
  int lighting;

  // Takes the settings as the bytes the tool itself writes, so whatever the record covers is
  // compared without being named here. Colour and metallic come from the shared paint source and
  // lighting from the renderer, because a demonstration could disturb those as well.
  static SToolState Of(CToolBase& tool, const CTN3Renderer* renderer) {
    tCMemFile record;
    EXPECT_EQ(tool.WriteSettingsRecord(&record), 0);
    const unsigned char* data = record.GetData();
    // The values are matched to the fields by position, so a new field must go in at the same
    // place in both lists.
    SToolState state{std::vector<unsigned char>(data, data + record.GetDataSize()),
                     tool.GetNibReversed(),
                     tool.GetNoiseOffset(),
                     {tool.GetRandom().s0, tool.GetRandom().s1},
                     tool.GetLastSample(),
                     tool.GetStrokeCount(),
                     tool.GetNewHead(),
                     GetToolPaintSource()->GetCurrentColour(),
                     GetToolPaintSource()->GetCurrentMetallic(),
                     renderer->lightingEnabled};
    return state;
  }
  void ExpectEqual(const SToolState& other) const {
    EXPECT_EQ(settings, other.settings);
    EXPECT_EQ(nibReversed, other.nibReversed);
    EXPECT_EQ(noise, other.noise);
    EXPECT_EQ(random[0], other.random[0]);
    EXPECT_EQ(random[1], other.random[1]);
    EXPECT_EQ(std::memcmp(&last, &other.last, sizeof last), 0);
    EXPECT_EQ(strokes, other.strokes);
    // Only the paint of the stroke head is compared; its other members may differ without failing
    // a test.
    EXPECT_EQ(std::memcmp(newHead.paint, other.newHead.paint, sizeof newHead.paint), 0)
        << "the nib holds the painter's paint";
    EXPECT_EQ(colour, other.colour);
    EXPECT_EQ(metallic, other.metallic);
    EXPECT_EQ(lighting, other.lighting);
  }
};

// A crayon whose stroke counts its points and can fail part way.
class CCountingCrayon : public CCrayonNew {
 public:
  // The count and the callback come before the failure check, so the failing point is counted too:
  // with failAt at 4, three points are painted and points ends at 4.
  int StrokePoint(CStrokeCanvas* canvas, const SStrokeTarget& target, SStrokePoint* sample,
                  int live) override {
    ++points;
    if (onPoint) onPoint();
    if (failAt && points == failAt) return kResultOutOfMemory;
    return CCrayonNew::StrokePoint(canvas, target, sample, live);
  }
  std::function<void()> onPoint;
  int points = 0;
  // Number of the point that fails, counted from 1; 0 lets the whole stroke through.
  int failAt = 0;
};

// A preview whose demonstrations paint with a counting crayon.
class CCountingProxy : public CProxyCanvas {
 public:
  bool counting = false;
  std::function<void()> onPoint;
  // Kept here as well as in the crayon, which is replaced for each demonstration. This total runs
  // on until a test sets it back to 0.
  int points = 0;
  int failAt = 0;

 protected:
  // Each call builds a new crayon and destroys the last one, so the returned pointer holds only
  // until the next call. Of the followed tool, only the size is carried over.
  CToolBase* DemoToolFor(CToolBase& followed) override {
    if (!counting) return CProxyCanvas::DemoToolFor(followed);
    crayon = std::make_unique<CCountingCrayon>();
    crayon->SetSize(followed.GetSize());
    crayon->onPoint = [this] {
      ++points;
      if (onPoint) onPoint();
    };
    // Copied once, so failAt must be set before the demonstration starts, whereas onPoint is
    // looked up again at each point.
    crayon->failAt = failAt;
    return crayon.get();
  }

 private:
  std::unique_ptr<CCountingCrayon> crayon;
};

// Keeps the failures shown to the painter.
class ReportingApp : public CApp {
 public:
  int ShowErrorMessage(int code, const tCString& detail) override {
    reports.push_back(std::to_string(code) + " " + detail.ToNarrow());
    return 0;
  }
  std::vector<std::string> reports;
};

class ProxyCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(backbone.Init(), kResultSuccess);
    backbone.GetCanvas()->SetWidget(&canvasWidget);
    CProjectInfo painting;
    painting.width = 64;
    painting.height = 64;
    ASSERT_EQ(
        backbone.SendToBackbone(CDWKBackbone::kMessageNewPainting, nullptr, PayloadOf(&painting)),
        0);
    // Opaque white paper is what lets the oil test treat any colour other than 0xFFFFFF as paint.
    paper.colour = 0xFFFFFFFFu;
    paper.opacity = 255;
    CProjectInfo description;
    description.width = kWidth;
    description.height = kHeight;
    // The paper is a member because this pointer would dangle after SetUp if it named a local.
    description.canvasInfo = &paper;
    ASSERT_EQ(proxy.Init(), 0);
    ASSERT_EQ(
        proxy.OnMessage(CProxyCanvas::kMessageSetUpProject, nullptr, PayloadOf(&description), 1),
        0);
  }
  // The preview learns of the new tool only through the follow message sent here. The last check
  // requires it to hold the backbone's own tool object, which is why tests can inspect the
  // painter's tool through proxy.GetCurrentTool().
  void Pick(int toolId) {
    ASSERT_EQ(backbone.SendToBackbone(CDWKBackbone::kMessagePickTool, nullptr, toolId), 0);
    proxy.OnMessage(CProxyCanvas::kMessageFollowTool, nullptr, 0, 1);
    ASSERT_EQ(proxy.GetCurrentTool(), backbone.GetTool(toolId, 0));
  }

  // Members are destroyed in reverse order: the proxy goes first, then the paper and the backbone,
  // and the widget the backbone's canvas points to outlives them. Keep the platform and the app at
  // the top.
  platform::headless::HeadlessPlatform headless;
  ReportingApp app;
  CWidget canvasWidget;
  CDWKBackbone backbone;
  CCanvasInfo paper;
  CCountingProxy proxy;
};

TEST_F(ProxyCanvasTest, AnOilDemoPaintsThePreviewAndNeverThePaintingOrItsHistory) {
  Pick(4900);
  CCanvas& painting = *backbone.GetCanvas();
  const int levels = backbone.GetUndoManager().GetLevelCount();
  const int canUndo = backbone.GetUndoManager().CanUndo();
  ASSERT_EQ(PaintedCells(painting), 0);

  ASSERT_EQ(proxy.PaintToolDemo(0), 0);
  EXPECT_GT(PaintedCells(proxy), 200) << "the stroke lies in the preview's layer";
  EXPECT_EQ(proxy.TimedOut(), 0);
  EXPECT_EQ(PaintedCells(painting), 0);
  EXPECT_EQ(backbone.GetUndoManager().GetLevelCount(), levels);
  EXPECT_EQ(backbone.GetUndoManager().CanUndo(), canUndo);

  // The renderer showed it: the preview's picture is no longer plain paper.
  CImLocker shown(proxy.GetCompositeImage());
  ASSERT_TRUE(shown.IsLocked());
  int coloured = 0;
  for (int y = 0; y < kHeight; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(
        shown.GetPixels() + y * proxy.GetCompositeImage()->GetRowBytes());
    // Alpha is masked off, so only a change of colour counts.
    for (int x = 0; x < kWidth; ++x) coloured += (row[x] & 0xFFFFFFu) != 0xFFFFFFu;
  }
  EXPECT_GT(coloured, 200);
}

TEST_F(ProxyCanvasTest, ThePaintersToolAndThePaintColourAreAsBeforeAfterEachDemo) {
  GetToolPaintSource()->SetCurrentColour(0xFF12AB34u);
  GetToolPaintSource()->SetCurrentMetallic(0.4f);
  CTN3Renderer* renderer = backbone.GetRenderer();
  renderer->lightingEnabled = 0;
  // Oil, pencil (reversed nib, black), knife (own geometry), eraser (a wash
  // laid first), ink pen.
  for (int toolId : {4900, 4901, 4905, 4906, 4917}) {
    SCOPED_TRACE(toolId);
    Pick(toolId);
    CToolBase& tool = *proxy.GetCurrentTool();
    // Values other than zero, so that a demonstration which cleared them on the painter's tool
    // would show up in the comparison.
    tool.SetNoiseOffset(77);
    tool.SetStrokeCount(3);
    const SToolState before = SToolState::Of(tool, renderer);
    ASSERT_EQ(proxy.PaintToolDemo(1), 0);
    EXPECT_GT(PaintedCells(proxy), 20) << "the copy painted the demonstration";
    SToolState::Of(tool, renderer).ExpectEqual(before);
  }
}

TEST_F(ProxyCanvasTest, EveryDemonstrationOfTheSameSettingsPaintsTheSameCells) {
  for (int toolId : {4900, 4902}) {
    SCOPED_TRACE(toolId);
    Pick(toolId);
    ASSERT_EQ(proxy.PaintToolDemo(0), 0);
    const std::vector<unsigned char> first = CurrentLayerCellBytes(&proxy);
    ASSERT_EQ(proxy.PaintToolDemo(0), 0);
    EXPECT_TRUE(CurrentLayerCellBytes(&proxy) == first)
        << "nothing of one demonstration carries into the next";
  }
}

TEST_F(ProxyCanvasTest, ThePressureBiasBendsTheDemonstrationAsItBendsThePen) {
  Pick(4900);
  const auto alphaWithBias = [&](float bias) {
    SetPressureBias(bias);
    EXPECT_EQ(proxy.PaintToolDemo(0), 0);
    // Summing alpha instead of counting cells lets a stroke that is denser, but no wider, still
    // register as heavier.
    int64_t alpha = 0;
    CPaintCellNav nav(static_cast<CLayer*>(proxy.GetLayerManager()->GetLayer(0))->GetPaintCellMap());
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (const CPaintCell* cell = nav.PeekCell(x, y)) alpha += cell->colour >> 24;
    return alpha;
  };
  const int64_t light = alphaWithBias(0.2f);
  const int64_t even = alphaWithBias(0.5f);
  const int64_t heavy = alphaWithBias(0.8f);
  // The bias is set through a free function and would outlast this fixture, so it is put back
  // before the comparisons.
  ResetPressureCurve();
  EXPECT_LT(light, even);
  EXPECT_LT(even, heavy);
}

TEST_F(ProxyCanvasTest, ToolsWithoutASizeGetNoDemonstration) {
  for (int toolId : {4909, 4919, 4921}) {
    SCOPED_TRACE(toolId);
    Pick(toolId);
    // Having nothing to demonstrate is a success, not an error, and the preview's layers stay
    // empty.
    ASSERT_EQ(proxy.PaintToolDemo(1), 0);
    EXPECT_EQ(PaintedCells(proxy), 0);
  }
}

TEST_F(ProxyCanvasTest, AFailedStrokePutsTheColourAndLightingBackAndIsReported) {
  Pick(4902);
  CTN3Renderer* renderer = backbone.GetRenderer();
  GetToolPaintSource()->SetCurrentColour(0xFF0000FFu);
  const SToolState before = SToolState::Of(*proxy.GetCurrentTool(), renderer);
  proxy.counting = true;
  proxy.failAt = 4;
  EXPECT_EQ(proxy.PaintToolDemo(0), kResultOutOfMemory);
  EXPECT_EQ(proxy.points, 4);
  SToolState::Of(*proxy.GetCurrentTool(), renderer).ExpectEqual(before);
  EXPECT_EQ(proxy.IsPreviewOverBudget(), 0) << "the demonstration is over";
}

// Keeps the payloads of the preview's notices to the backdrop.
class CNoticeLog : public tCCmdTarget {
 public:
  // Takes over the one backdrop target and restores the previous one on destruction, so logs that
  // overlap must be destroyed in reverse order.
  CNoticeLog() : m_before(GetBackdropTarget()) { SetBackdropTarget(this); }
  ~CNoticeLog() override { SetBackdropTarget(m_before); }
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int) override {
    if (code == CProxyCanvas::kNoticeDemoPainted) timedOut.push_back(payload);
    return 0;
  }
  std::vector<int64_t> timedOut;

 private:
  tCCmdTarget* m_before;
};

TEST_F(ProxyCanvasTest, ADemoStopsAddingPointsAfterOneSecond) {
  struct Case {
    uint32_t msPerPoint;
    int points;
    int timedOut;
  };
  CNoticeLog notices;
  Pick(4902);
  // The size decides the number of tail points, so it is fixed to make the total of 12 hold.
  proxy.GetCurrentTool()->SetSize(2.0f);
  proxy.counting = true;
  // Each point takes its time. Unhurried: the first point, nine along the
  // way and a size-2 crayon's two tail points.
  for (const Case c : {Case{0, 12, 0}, Case{100, 11, 1}, Case{400, 3, 1}, Case{2000, 1, 1}}) {
    SCOPED_TRACE(c.msPerPoint);
    uint32_t now = 5000;
    // The clock moves only in onPoint, so the outcome doesn't depend on the machine's speed. At
    // 100 ms a point, ten points reach exactly 1000 ms and an eleventh is still expected; at 1100
    // ms the twelfth is dropped. At 400 ms, the third point brings it to 1200 and ends the stroke.
    proxy.SetClock([&] { return now; });
    proxy.points = 0;
    proxy.onPoint = [&] { now += c.msPerPoint; };
    ASSERT_EQ(proxy.PaintToolDemo(0), 0);
    EXPECT_EQ(proxy.points, c.points);
    EXPECT_EQ(proxy.TimedOut(), c.timedOut);
    // Comparing the whole list also requires exactly one notice per demonstration, sent even when
    // the time did not run out.
    EXPECT_EQ(notices.timedOut, std::vector<int64_t>{c.timedOut}) << "the backdrop is told";
    notices.timedOut.clear();
  }
}

TEST_F(ProxyCanvasTest, APaperPreviewFollowsNoToolAndScalesTheCrayonSample) {
  proxy.SetRole(CProxyCanvas::kRolePaperPreview);
  ASSERT_EQ(backbone.SendToBackbone(CDWKBackbone::kMessagePickTool, nullptr, 4900), 0);
  proxy.OnMessage(CProxyCanvas::kMessageFollowTool, nullptr, 0, 1);
  EXPECT_EQ(proxy.GetCurrentTool(), nullptr);

  // Half the preview's size each way, so the sample has to be scaled down to fit.
  CImage small(kWidth / 2, kHeight / 2);
  ASSERT_EQ(proxy.PaintPaperPreview({kWidth / 2 + 20.0f, 0.0f}, &small, 0xFF6060FFu), 0);
  EXPECT_GT(PaintedCells(proxy), 100);
  EXPECT_EQ(PaintedCells(*backbone.GetCanvas()), 0);
  CImLocker shown(&small);
  ASSERT_TRUE(shown.IsLocked());
  int blue = 0;
  for (int y = 0; y < small.GetHeight(); ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(shown.GetPixels() + y * small.GetRowBytes());
    // Blue must exceed red by more than 40. The crayon's 0xFF6060FF gives 255 against 96, a lead
    // of 159, while white or grey gives 0.
    for (int x = 0; x < small.GetWidth(); ++x)
      blue += (row[x] & 0xFF) > ((row[x] >> 16) & 0xFF) + 40;
  }
  EXPECT_GT(blue, 20) << "the crayon's colour reached the target";
}

// Does nothing, since the test only needs a transform to be in progress.
int IgnoreTransformStep(tCCmdTarget*, uint32_t, uint32_t, XFormRecord*, int) { return 0; }

TEST_F(ProxyCanvasTest, SettingUpThePreviewLeavesThePaintersTransformRunning) {
  CXFormOverlayManager& overlay = backbone.GetTransformOverlay();
  CWidget overlayWidget;
  overlay.AttachWidget(&overlayWidget);
  XFormRecord record;
  record.bounds = {8.0f, 8.0f, 40.0f, 24.0f};
  tCCmdTarget target;
  ASSERT_EQ(overlay.BeginTransform(&record, IgnoreTransformStep, &target, 0, 0), 0);
  // Sets the preview up a second time, now with the transform running; the target must still be
  // the one that began it.
  CProjectInfo description;
  description.width = kWidth;
  description.height = kHeight;
  EXPECT_EQ(
      proxy.OnMessage(CProxyCanvas::kMessageSetUpProject, nullptr, PayloadOf(&description), 1),
      0);
  EXPECT_EQ(overlay.GetTarget(), &target);
  overlay.EndTransform(&target, 0);
  // The overlay belongs to the fixture's backbone and outlives this local widget, so it must let
  // go of it here.
  overlay.AttachWidget(nullptr);
}

TEST_F(ProxyCanvasTest, AFailedSetUpIsShownToThePainter) {
  // A size of zero is refused. The result goes back to the sender and exactly one report, code and
  // detail joined by a space, reaches the app.
  CProjectInfo empty;
  empty.width = 0;
  empty.height = 0;
  EXPECT_EQ(proxy.OnMessage(CProxyCanvas::kMessageSetUpProject, nullptr, PayloadOf(&empty), 1),
            kResultBadParameter);
  EXPECT_EQ(app.reports,
            std::vector<std::string>{"6 CProxyCanvas Failed to set up a new project."});
}

TEST(ProxyCanvasDrawHandler, TheWidgetsImageMasksThePreview) {
  struct Case {
    uint32_t mask, target, shown, expected;
  };
  // Only the mask's alpha matters: the first mask is white but has alpha 0, so the target is kept.
  // At alpha 0x80 each colour channel moves about half way, green from 0x00 towards 0x80 giving
  // 0x40, while the target's alpha of 0x7F stays. An opaque mask replaces alpha as well.
  const Case cases[] = {
      {0x00FFFFFFu, 0x11223344u, 0xFF000000u, 0x11223344u},  // clear: left alone
      {0xFF000000u, 0x11223344u, 0x80A0B0C0u, 0x80A0B0C0u},  // opaque: copied whole
      {0x80000000u, 0x7F000000u, 0xFFFF80FEu, 0x7F804080u},  // half way, alpha stays
      {0x80000000u, 0x7F102030u, 0xFF102030u, 0x7F102030u},  // same colour: untouched
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    CProxyCanvas proxy;
    CProjectInfo description;
    description.width = 1;
    description.height = 1;
    ASSERT_EQ(proxy.Init(), 0);
    ASSERT_EQ(proxy.SetUpForSize(description), 0);
    // The lock is released when the lambda returns, before the handler works on the images.
    auto fill = [](CImage* image, uint32_t value) {
      CImLocker lock(image);
      ASSERT_TRUE(lock.IsLocked());
      *reinterpret_cast<uint32_t*>(lock.GetPixels()) = value;
    };
    auto* mask = new CImage(1, 1);
    CImage target(1, 1);
    fill(mask, c.mask);
    fill(&target, c.target);
    // Overwrites whatever the set-up left in the composite, so the handler's source pixel is
    // known.
    fill(proxy.GetCompositeImage(), c.shown);
    CImWidget widget;
    widget.SetImage(mask, 0, 0);
    ASSERT_EQ(CProxyCanvas::DrawHandler(reinterpret_cast<intptr_t>(&proxy), &widget, {0, 0, 1, 1},
                                        &target, 255),
              0);
    CImLocker result(&target);
    EXPECT_EQ(*reinterpret_cast<const uint32_t*>(result.GetPixels()), c.expected);
  }
}

}  // namespace
