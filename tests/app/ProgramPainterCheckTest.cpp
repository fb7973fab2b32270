// The painter's check of the program itself: its application object runs
// on the headless display, opens the main window on a new painting, and a
// pen dragged over the window with the oil brush paints.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "ui/kit/CursorManager.h"
#include "canvas/Canvas.h"
#include "canvas/Renderer.h"
#include "canvas/input/CanvasPointerInput.h"
#include "framework/app/PressureCurve.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/imaging/ImNav.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/RoRectWidget.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/XFormWidget.h"
#include "paint/Layer.h"
#include "paint/layers/LayerManager.h"
#include "tests/app/PenDragSteps.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/app/StrokeWatch.h"
#include "tests/paint/PaintMapTesting.h"
#include "tests/ui/manager/PaneTesting.h"
#include "tools/base/ToolBase.h"
#include "ui/manager/Pane.h"
#include "ui/manager/UIBaseObject.h"
#include "ui/manager/UIManager.h"

namespace {

using WindowImage = platform::headless::HeadlessBackend::WindowImage;

constexpr int kOilBrush = 4900;
constexpr int kCrayon = 4902;
constexpr int kChalk = 4903;
constexpr PixelARGB kBlue = 0xFF2040C0u;
// Ticks the check may take before it gives up.
constexpr int kTickLimit = 400;
// The colour of the pane over the canvas.
constexpr uint32_t kPanel = 0x4080C0;

// With every stroke sample the window's widgets tick once, as they do
// between a pen's packets, and the watch notes where the pen is and how the
// pane shows.
class PaneWatch : public StrokeWatch<CTN3UIBaseObject> {
  using Base = StrokeWatch<CTN3UIBaseObject>;

 public:
  using Base::Base;
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override {
    if (code == CCanvasPointerInput::kNoticeStrokeSample && pane && payload) {
      GetUIManager()->GetBackdrop()->DispatchTick();
      const CWidget* widget = pane->GetMainWidget();
      samples.push_back({PointerOf<const float>(payload)[0], widget->GetOpacity(),
                         widget->IsVisible()});
    }
    return Base::OnMessage(code, sender, payload, set);
  }
  struct Seen {
    float x;
    int opacity;
    int visible;
  };
  CTN3Pane* pane = nullptr;
  std::vector<Seen> samples;
};


// On its first tick picks the tool (the oil brush unless asked otherwise),
// sets the pressure bias and the tool's weight when asked, reads the window
// and drags the pen across the middle of the painting with rising
// pressure; a few ticks
// after the pen lifted it reads the window and the painting again and
// quits.
class PaintingApp : public CDWKApp {
 public:
  explicit PaintingApp(platform::headless::HeadlessPlatform& headless) : m_headless(headless) {}

  int TickHook() override {
    // Counting ticks, it wants every one.
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    CCanvas* canvas = GetBackbone()->GetCanvas();
    platform::headless::HeadlessBackend& backend = m_headless.GetBackend();
    if (++ticks == 1) {
      windowWidth = GetMainWindow()->GetWidth();
      windowHeight = GetMainWindow()->GetHeight();
      backend.GetWindowImage(GetMainWindow()->GetHandle(), before);
      watch = std::make_unique<PaneWatch>(m_headless.GetClock());
      picked = SendToBackbone(CDWKBackbone::kMessagePickTool, this, toolId);
      if (bias >= 0.0f) SendToBackbone(CDWKBackbone::kMessagePressureBias, this, PayloadOf(&bias));
      if (weight >= 0.0f)
        SendToBackbone(CDWKBackbone::kMessageToolWeight, this, PayloadOf(&weight));
      if (paintColour) SendToBackbone(CToolBase::kNotifyColourChanged, this, paintColour);
      LayThickPaint(canvas);
      // Presses right after the window came up are ignored.
      m_headless.GetClock().AdvanceMilliseconds(500);
      if (withPane) AddPaneOverThePath(canvas);
      pathRow = canvas->GetHeight() / 2;
      StartDrag(canvas, pathRow);
    } else if (!lifted && backend.GetScriptedStepsLeft() == 0 && !canvas->GetStrokeActive() &&
               ++dragsDone < drags) {
      m_headless.GetClock().AdvanceMilliseconds(200);
      StartDrag(canvas, pathRow + kNextDragRows);
    } else if (!lifted && backend.GetScriptedStepsLeft() == 0 && !canvas->GetStrokeActive()) {
      lifted = ticks;
      backend.GetWindowImage(GetMainWindow()->GetHandle(), atLift);
      // The pointer leaves the window: the outline at the pen goes from the
      // window the checks read.
      backend.InjectMouseLeave(GetMainWindow()->GetHandle());
    } else if (lifted && ticks >= lifted + 3 && !(pane && pane->IsFading())) {
      Finish(canvas);
    }
    // Time passes after the pen lifted, for the pane to come back.
    if (lifted) m_headless.GetClock().AdvanceMilliseconds(20);
    if (ticks >= kTickLimit) Finish(canvas);
    return result;
  }

  // The window pixel that shows the cell, as the view was when the drag
  // started.
  tCPoint At(int x, int y) const { return {origin.x + x, origin.y + y}; }

  int toolId = kOilBrush;
  float bias = -1.0f;
  float weight = -1.0f;
  // The paint colour, when given; thick wet paint of thickColour laid in
  // the rectangle before the drag; drags one after another, each the next
  // kNextDragRows further down.
  PixelARGB paintColour = 0;
  tCRect thickPaint;
  PixelARGB thickColour = 0;
  int drags = 1;
  int dragsDone = 0;
  static constexpr int kNextDragRows = 80;
  int ticks = 0;
  int lifted = 0;
  int picked = -1;
  int windowWidth = 0, windowHeight = 0;
  int pathRow = 0, pathFrom = 0, pathTo = 0;
  // Where the first cell shows, and the offset of the 100th cell on either
  // axis from it (100 at the view's own scale), at the start and the end.
  tCPoint origin, hundredth, endOrigin;
  WindowImage before, after;
  // The composite and the same painting rendered without lighting, as the
  // painting was at the end.
  std::unique_ptr<CImage> composite, unlit;
  std::vector<uint16_t> depths;
  std::vector<PixelARGB> colours;
  // The paper grain under every cell, and the scale it was laid at.
  std::vector<uint8_t> grain;
  float grainScale = 0.0f;
  int paintingWidth = 0, paintingHeight = 0;
  int modified = -1;
  int lighting = 0;
  int strokeEnds = 0;
  // A docked pane in the middle of the path, when asked for; what the
  // window showed when the pen had lifted, and the pane at every sample.
  bool withPane = false;
  CTN3Pane* pane = nullptr;
  tCRect paneRect;
  WindowImage atLift;
  std::vector<PaneWatch::Seen> paneSamples;
  int paneOpacityAtEnd = -1;

 private:
  // The window pixel that shows the middle of the cell.
  tCPoint WindowPixelOf(tCPointF cell) const {
    const tCPointF at = GetBackbone()->GetCanvas()->CanvasToWindow({cell.x + 0.5f, cell.y + 0.5f});
    const tCPoint widget = GetBackbone()->GetCanvas()->GetWidget()->GetFrame().TopLeft();
    return {widget.x + static_cast<int>(std::floor(at.x)),
            widget.y + static_cast<int>(std::floor(at.y))};
  }

  void StartDrag(CCanvas* canvas, int row) {
    origin = WindowPixelOf({0.0f, 0.0f});
    hundredth = WindowPixelOf({100.0f, 100.0f}) - origin;
    pathFrom = canvas->GetWidth() / 4;
    pathTo = canvas->GetWidth() * 3 / 4;
    std::vector<tCPoint> points;
    for (int x = pathFrom; x <= pathTo; x += 4)
      points.push_back(WindowPixelOf({static_cast<float>(x), static_cast<float>(row)}));
    m_headless.GetBackend().ScriptInput(GetMainWindow()->GetHandle(),
                                        PenDragSteps(points, 0.2f, 0.9f));
  }

  void LayThickPaint(CCanvas* canvas) {
    auto* layer = static_cast<CLayer*>(canvas->GetLayerManager()->GetCurrentLayer());
    CPaintCell wet{thickColour, 3000, 1, 0};
    for (int y = thickPaint.top; y < thickPaint.bottom; ++y)
      for (int x = thickPaint.left; x < thickPaint.right; ++x)
        PutCell(*layer->GetPaintCellMap(), x, y, wet);
  }

  void AddPaneOverThePath(CCanvas* canvas) {
    const tCPoint centre = WindowPixelOf(
        {static_cast<float>(canvas->GetWidth() / 2), static_cast<float>(canvas->GetHeight() / 2)});
    paneRect = {centre.x - 30, centre.y - 30, centre.x + 30, centre.y + 30};
    auto* frame = new CXFormWidget();
    frame->SetVisible(1, 0);
    GetUIManager()->GetBackdrop()->AddChild(frame, 0);
    frame->SetContentSizeDefault(60, 60, 0);
    frame->SetCentre({static_cast<float>(centre.x), static_cast<float>(centre.y)}, 1, 0);
    auto* panel = new CRoRectWidget();
    panel->SetSize(60, 60, 0);
    panel->SetFillColour(0xFF000000u | kPanel, 1, 0);
    panel->SetVisible(1, 0);
    frame->AddChild(panel, 0);
    pane = new FramedPane(1, frame);
    GetUIManager()->AddOpenPane(pane);
    watch->pane = pane;
  }

  void Finish(CCanvas* canvas) {
    if (IsQuitting()) return;
    paneSamples = watch->samples;
    if (pane) paneOpacityAtEnd = pane->GetMainWidget()->GetOpacity();
    m_headless.GetBackend().GetWindowImage(GetMainWindow()->GetHandle(), after);
    endOrigin = WindowPixelOf({0.0f, 0.0f});
    paintingWidth = canvas->GetWidth();
    paintingHeight = canvas->GetHeight();
    auto* layer = static_cast<CLayer*>(canvas->GetLayerManager()->GetCurrentLayer());
    for (int y = 0; y < paintingHeight; ++y)
      for (int x = 0; x < paintingWidth; ++x) {
        const CPaintCell* cell = CellAt(*layer->GetPaintCellMap(), x, y);
        depths.push_back(cell ? cell->depth : 0);
        colours.push_back(cell ? cell->colour : 0);
      }
    if (CImage8* paper = canvas->GetLayerManager()->GetGrainImage()) {
      CImNav8 nav(paper);
      for (int y = 0; y < paintingHeight; ++y)
        for (int x = 0; x < paintingWidth; ++x)
          grain.push_back(nav.GetRow(y % nav.GetHeight())[x % nav.GetWidth()]);
    }
    grainScale = canvas->GetLayerManager()->GetScale();
    SRenderedPainting rendered = RenderPainting(*GetBackbone());
    lighting = rendered.lighting;
    composite = std::move(rendered.lit);
    unlit = std::move(rendered.unlit);
    int32_t flag = -1;
    QueryBackbone(CDWKBackbone::kMessageModifiedFlag, this, PayloadOf(&flag));
    modified = flag;
    strokeEnds = watch ? watch->strokeEnds : -1;
    watch.reset();
    QuitWithoutSaving(*this);
  }

  platform::headless::HeadlessPlatform& m_headless;
  std::unique_ptr<PaneWatch> watch;
};

class ProgramPainterCheck
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {
 protected:
  static uint32_t Pixel(const WindowImage& image, tCPoint p) {
    return image.pixels[p.y * image.width + p.x] & 0xFFFFFFu;
  }
  static uint32_t Pixel(CImage* image, int x, int y) {
    CImNav nav(image);
    return nav.GetRow(y)[x] & 0xFFFFFFu;
  }
};

TEST_F(ProgramPainterCheck, APenDragWithTheOilBrushLeavesLitPaintWithDepthAlongItsPath) {
  // The tablet is plugged in when the program starts.
  headless.GetBackend().AttachPen(true);
  PaintingApp app(headless);
  const int ran = Run(app);
  headless.GetBackend().AttachPen(false);
  ASSERT_EQ(ran, 0);
  ASSERT_LT(app.ticks, kTickLimit) << "the drag never ended";
  ASSERT_EQ(app.picked, 0);

  // The main window showed the paper of a painting of its own size.
  ASSERT_EQ(app.paintingWidth, app.windowWidth);
  ASSERT_EQ(app.paintingHeight, app.windowHeight);
  ASSERT_EQ(app.before.width, app.windowWidth);
  const int row = app.pathRow;
  ASSERT_EQ(app.hundredth, tCPoint(100, 100)) << "the view shows the painting at its size";
  ASSERT_EQ(app.endOrigin, app.origin);
  // The grained paper: away from the path, from the menu bar in the
  // top-left corner and from the panes that stand in the bottom corners,
  // the window shows before the stroke what the painting renders to after
  // it.
  const uint32_t paper = Pixel(app.before, app.At(10, 60));
  for (const tCPoint cell :
       {tCPoint{10, 60}, tCPoint{10, row}, tCPoint{app.paintingWidth - 10, 10}})
    EXPECT_EQ(Pixel(app.before, app.At(cell.x, cell.y)), Pixel(app.composite.get(), cell.x, cell.y))
        << cell.x << "," << cell.y;

  // Paint with depth lies along the path, deeper where the pen pressed
  // harder, and nowhere far from it.
  const auto depth = [&](int x, int y) { return app.depths[y * app.paintingWidth + x]; };
  const auto bandDepth = [&](int x0, int x1, int y0, int y1) {
    int sum = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) sum += depth(x, y);
    return sum;
  };
  const int quarter = (app.pathTo - app.pathFrom) / 4;
  const int early = bandDepth(app.pathFrom, app.pathFrom + quarter, row - 40, row + 41);
  const int late = bandDepth(app.pathTo - quarter, app.pathTo, row - 40, row + 41);
  EXPECT_GT(early, 0);
  EXPECT_GT(late, early);
  const int middle = (app.pathFrom + app.pathTo) / 2;
  // On the grained paper the paint settles in the grain, not in every cell.
  EXPECT_GT(bandDepth(middle - 8, middle + 8, row - 40, row + 41), 0);
  EXPECT_EQ(bandDepth(0, app.paintingWidth, 0, row - 120), 0);
  EXPECT_EQ(bandDepth(0, app.paintingWidth, row + 120, app.paintingHeight), 0);
  EXPECT_EQ(bandDepth(0, app.pathFrom - 80, 0, app.paintingHeight), 0);

  // The stroke's end reached the interface and marked the painting changed.
  EXPECT_EQ(app.strokeEnds, 1);
  EXPECT_EQ(app.modified, 1);

  // The window shows the stroke lit: what the lit render gives, which is
  // not the paper and not the flat colours of the unlit render.
  EXPECT_EQ(app.lighting, 1);
  int stroke = 0, shaded = 0;
  for (int x = app.pathFrom + quarter; x < app.pathTo; x += 8) {
    const uint32_t shown = Pixel(app.after, app.At(x, row));
    EXPECT_EQ(shown, Pixel(app.composite.get(), x, row)) << x;
    stroke += shown != paper;
    shaded += shown != Pixel(app.unlit.get(), x, row);
  }
  EXPECT_GT(stroke, 0);
  EXPECT_GT(shaded, 0);
  EXPECT_EQ(Pixel(app.after, app.At(10, 60)), paper);
}

}  // namespace

namespace {

TEST_F(ProgramPainterCheck, APaneOverTheCanvasFadesWhileTheStrokePassesUnderItAndReturnsAtPenUp) {
  headless.GetBackend().AttachPen(true);
  PaintingApp app(headless);
  app.withPane = true;
  const int ran = Run(app);
  headless.GetBackend().AttachPen(false);
  ASSERT_EQ(ran, 0);
  ASSERT_LT(app.ticks, kTickLimit) << "the drag or the pane's return never ended";
  ASSERT_FALSE(app.paneSamples.empty());
  const tCPoint middle{(app.paneRect.left + app.paneRect.right) / 2,
                       (app.paneRect.top + app.paneRect.bottom) / 2};

  // Shown in full until the pen reaches it, then fading over a few samples
  // rather than gone at once, and gone well before the pen lifts.
  int fading = 0;
  for (const PaneWatch::Seen& seen : app.paneSamples) {
    if (seen.x < app.paneRect.left) {
      EXPECT_EQ(seen.opacity, 255) << seen.x;
      EXPECT_EQ(seen.visible, 1) << seen.x;
    }
    fading += seen.visible && seen.opacity > 0 && seen.opacity < 255;
  }
  EXPECT_GT(fading, 2);
  EXPECT_EQ(app.paneSamples.back().visible, 0);

  // At pen-up the window shows the paint under the pane; the pane then
  // comes back in full.
  const uint32_t underneath = Pixel(app.atLift, middle);
  EXPECT_NE(underneath, kPanel);
  EXPECT_EQ(underneath,
            Pixel(app.composite.get(), middle.x - app.origin.x, middle.y - app.origin.y));
  EXPECT_EQ(Pixel(app.after, middle), kPanel);
  EXPECT_EQ(app.paneOpacityAtEnd, 255);
}

// The pressure curve bends how hard the pen paints: the same drag through
// the tablet lays a lighter oil stroke with the bias set to 0.25 by message
// than at 0.5, and a heavier one with the weight dial raised.
TEST_F(ProgramPainterCheck, TheBiasAndTheWeightDialBendHowHardThePenPaints) {
  headless.GetBackend().AttachPen(true);
  const auto strokeDepth = [&](float bias, float weight) {
    PaintingApp app(headless);
    app.bias = bias;
    app.weight = weight;
    const int ran = Run(app);
    EXPECT_EQ(ran, 0);
    EXPECT_LT(app.ticks, kTickLimit) << "the drag never ended";
    long long sum = 0;
    for (const uint16_t depth : app.depths) sum += depth;
    return sum;
  };
  const long long plain = strokeDepth(0.5f, 0.5f);
  const long long lighter = strokeDepth(0.25f, 0.5f);
  const long long heavier = strokeDepth(0.5f, 0.8f);
  headless.GetBackend().AttachPen(false);
  ResetPressureCurve();
  EXPECT_GT(plain, 0);
  EXPECT_LT(lighter, plain * 9 / 10);
  EXPECT_GT(heavier, plain * 11 / 10);
}

// The crayon and the chalk picked by message and dragged with the pen over
// the grained paper: the grain's peaks keep more colour than its hollows,
// in the layer and in the window.
TEST_F(ProgramPainterCheck, TheCrayonAndTheChalkColourTheGrainsPeaksMoreThanItsHollows) {
  headless.GetBackend().AttachPen(true);
  for (const int tool : {kCrayon, kChalk}) {
    PaintingApp app(headless);
    app.toolId = tool;
    app.paintColour = kBlue;
    ASSERT_EQ(Run(app), 0) << tool;
    ASSERT_LT(app.ticks, kTickLimit) << tool;
    ASSERT_EQ(app.picked, 0) << tool;
    // At the paper's scale of 0.5 one grain pixel lies under each cell.
    ASSERT_EQ(app.grainScale, 0.5f);
    ASSERT_EQ(app.grain.size(), app.colours.size());
    long long layerPeaks = 0, layerHollows = 0, shownPeaks = 0, shownHollows = 0;
    int peaks = 0, hollows = 0;
    const int middle = (app.pathFrom + app.pathTo) / 2;
    for (int y = app.pathRow - 6; y <= app.pathRow + 6; ++y) {
      for (int x = middle - 100; x < middle + 100; ++x) {
        const int i = y * app.paintingWidth + x;
        const int grain = app.grain[i];
        if (grain > 96 && grain < 160) continue;
        const long long alpha = app.colours[i] >> 24;
        const uint32_t was = Pixel(app.before, app.At(x, y)), now = Pixel(app.after, app.At(x, y));
        long long change = 0;
        for (int shift : {0, 8, 16}) {
          change += std::abs(static_cast<int>((now >> shift) & 0xFFu) -
                             static_cast<int>((was >> shift) & 0xFFu));
        }
        if (grain >= 160) {
          layerPeaks += alpha, shownPeaks += change, ++peaks;
        } else {
          layerHollows += alpha, shownHollows += change, ++hollows;
        }
      }
    }
    ASSERT_GT(peaks, 100) << tool;
    ASSERT_GT(hollows, 100) << tool;
    EXPECT_GT(layerPeaks / peaks, layerHollows / hollows + 20) << tool;
    EXPECT_GT(shownPeaks / peaks, shownHollows / hollows + 10) << tool;
  }
  headless.GetBackend().AttachPen(false);
}

// A chalk drag across thick wet paint rubs its height down and leaves it
// dry; the paint beside the path keeps its height.
TEST_F(ProgramPainterCheck, AChalkDragAcrossThickPaintLowersItsDepth) {
  headless.GetBackend().AttachPen(true);
  PaintingApp app(headless);
  app.toolId = kChalk;
  app.thickColour = 0xFFFF0000u;
  // Across the path, which runs along row 512 from 320 to 960.
  app.thickPaint = {380, 420, 420, 600};
  ASSERT_EQ(Run(app), 0);
  headless.GetBackend().AttachPen(false);
  ASSERT_LT(app.ticks, kTickLimit);
  ASSERT_EQ(app.pathRow, 512);
  ASSERT_EQ(app.pathFrom, 320);
  const auto depth = [&](int x, int y) { return app.depths[y * app.paintingWidth + x]; };
  EXPECT_LT(depth(400, app.pathRow), 3000 * 9 / 10);
  EXPECT_EQ(depth(400, 430), 3000);
}

// A crayon drag whose end lies in wet red paint takes the red into its tip:
// the next stroke, on clean paper, starts redder than it goes on.
TEST_F(ProgramPainterCheck, ACrayonDragThroughWetRedCarriesRedIntoTheNextStrokesStart) {
  headless.GetBackend().AttachPen(true);
  PaintingApp app(headless);
  app.toolId = kCrayon;
  app.paintColour = kBlue;
  app.thickColour = 0xFFFF0000u;
  // The last stretch of the first path, which runs along row 512 to 960;
  // the second runs 80 rows further down.
  app.thickPaint = {900, 480, 975, 545};
  app.drags = 2;
  ASSERT_EQ(Run(app), 0);
  headless.GetBackend().AttachPen(false);
  ASSERT_LT(app.ticks, kTickLimit);
  ASSERT_EQ(app.pathRow, 512);
  ASSERT_EQ(app.pathTo, 960);
  const int row = app.pathRow + PaintingApp::kNextDragRows;
  const auto red = [&](int x0, int x1) {
    long long sum = 0, count = 0;
    for (int y = row - 4; y <= row + 4; ++y)
      for (int x = x0; x < x1; ++x) {
        const PixelARGB c = app.colours[y * app.paintingWidth + x];
        if ((c >> 24) == 0) continue;
        sum += (c >> 16) & 0xFFu;
        ++count;
      }
    return count ? sum / count : -1;
  };
  const long long start = red(app.pathFrom, app.pathFrom + 20);
  const long long later = red(app.pathTo - 60, app.pathTo - 40);
  ASSERT_GE(start, 0);
  ASSERT_GE(later, 0);
  EXPECT_GT(start, later + 20) << start << " " << later;
}

}  // namespace
