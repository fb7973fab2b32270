// The automatic painter's check of the program itself: its application
// object runs on the headless display with a new painting, the test starts
// the backbone's painter on a picture it wrote, and the application's ticks
// paint it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "canvas/Renderer.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/base/FileTypeList.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "framework/widgets/Widget.h"
#include "paint/Layer.h"
#include "paint/layers/LayerManager.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/paint/PaintMapTesting.h"
#include "tools/autopaint/Picturizer2000.h"
#include "tools/autopaint/SimpleAutoPainter.h"
#include "ui/manager/UIBaseObject.h"

namespace {

using WindowImage = platform::headless::HeadlessBackend::WindowImage;
using P = CPicturizer2000;

constexpr int kTickLimit = 2000;
// What each stroke of the run takes on the fake clock.
constexpr int kStrokeMilliseconds = 3;
constexpr PixelARGB kQuadrants[4] = {0xFFD02020u, 0xFF20B030u, 0xFF2040D0u, 0xFFE0D020u};

// Every stroke's end reaches the interface; each takes its time.
class StrokeClock : public CTN3UIBaseObject {
 public:
  explicit StrokeClock(platform::headless::FakeClock& clock) : m_clock(clock) {}
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t, int) override {
    if (code == CDWKBackbone::kMessageLayerChanged) {
      m_clock.AdvanceMilliseconds(kStrokeMilliseconds);
      ++strokes;
    }
    return 0;
  }
  int strokes = 0;

 private:
  platform::headless::FakeClock& m_clock;
};

CWidget* Control(const char (&id)[5], float value) {
  auto* control = new CWidget();
  control->SetId(P::ControlId(id));
  control->SetUserValue(0, static_cast<int32_t>(std::lround(value * P::kSliderScale)));
  return control;
}

// On its first tick writes the picture, starts the painter on a file that
// holds none and then on the picture; the ticks after paint it, each timed
// on the fake clock; when the run is over it reads the painting and the
// window and quits.
class AutoPaintApp : public CDWKApp {
 public:
  AutoPaintApp(platform::headless::HeadlessPlatform& headless, std::string folder)
      : m_headless(headless), m_folder(std::move(folder)) {}

  int TickHook() override {
    TickDemand().RequestTick();
    platform::headless::FakeClock& clock = m_headless.GetClock();
    const uint32_t before = clock.Milliseconds();
    const int result = CDWKApp::TickHook();
    if (started) longestTick = std::max(longestTick, clock.Milliseconds() - before);
    CPicturizer2000* owner = GetBackbone()->GetAutoPainter();
    if (++ticks == 1) {
      Begin(owner);
    } else if (started && !owner->GetPainter()->IsRunning()) {
      Finish(owner);
    }
    if (ticks >= kTickLimit) Finish(owner);
    return result;
  }

  int ticks = 0;
  bool started = false;
  uint32_t longestTick = 0;
  uint32_t longestStart = 0;
  int unloadable = -1;
  int startResult = -1;
  size_t reportsAfterUnloadable = 0;
  PixelARGB colourBefore = 0, colourAfter = 0;
  int paintingWidth = 0, paintingHeight = 0;
  int startPoints = 0, columns = 0, rows = 0, strokesDone = 0, strokeEnds = 0;
  std::vector<PixelARGB> cells;
  std::unique_ptr<CImage> composite, unlit;
  WindowImage window;
  // The window pixel of each cell's middle.
  std::vector<tCPoint> shownAt;

 private:
  void Begin(CPicturizer2000* owner) {
    clock = std::make_unique<StrokeClock>(m_headless.GetClock());
    QueryBackbone(CDWKBackbone::kMessagePaintColour, this, PayloadOf(&colourBefore));
    // Four quadrants of 32 x 32.
    CImage picture(64, 64, 0);
    {
      CImNav nav(&picture);
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) nav.GetRow(y)[x] = kQuadrants[(y >= 32) * 2 + (x >= 32)];
    }
    const tCFRef file = Ref("quadrants.png");
    if (SaveImageToFile(&file, &picture, FindFileTypeForWriting(tCString(u"png")),
                        ImageSaveOptions{}))
      return;
    const tCFRef text = Ref("notes.png");
    {
      tCFile stream;
      if (stream.Open(&text, kFileReadWrite)) return;
      stream.Write("no picture here", 15);
    }
    unloadable = owner->StartFromFile(text);
    reportsAfterUnloadable = m_headless.GetMessageBoxes().GetAsked().size();
    // Strokes of a few dozen cells, wide enough to cover the picture.
    for (CWidget* control :
         {Control("skxs", 0.3f), Control("skys", 0.3f), Control("skln", 0.06f),
          Control("skwd", 0.2f), Control("skth", 1.0f), Control("sktl", 1.0f),
          Control("skts", 1.0f)})
      panel.AddChild(control, 0);
    owner->SetPanel(&panel);
    const uint32_t before = m_headless.GetClock().Milliseconds();
    startResult = owner->StartFromFile(file);
    longestStart = m_headless.GetClock().Milliseconds() - before;
    started = startResult == 0 && owner->GetPainter();
  }

  void Finish(CPicturizer2000* owner) {
    if (IsQuitting()) return;
    CCanvas* canvas = GetBackbone()->GetCanvas();
    QueryBackbone(CDWKBackbone::kMessagePaintColour, this, PayloadOf(&colourAfter));
    if (CSimpleAutoPainter* painter = owner ? owner->GetPainter() : nullptr) {
      startPoints = painter->GetStartPointsVisited();
      columns = static_cast<int>(std::ceil(canvas->GetWidth() / painter->GetCellSize().x));
      rows = static_cast<int>(std::ceil(canvas->GetHeight() / painter->GetCellSize().y));
      strokesDone = painter->GetProgress().strokesDone;
      owner->SetPanel(nullptr);
    }
    strokeEnds = clock ? clock->strokes : -1;
    paintingWidth = canvas->GetWidth();
    paintingHeight = canvas->GetHeight();
    auto* layer = static_cast<CLayer*>(canvas->GetLayerManager()->GetCurrentLayer());
    const tCPoint widget = canvas->GetWidget()->GetFrame().TopLeft();
    for (int y = 0; y < paintingHeight; ++y)
      for (int x = 0; x < paintingWidth; ++x) {
        const CPaintCell* cell = CellAt(*layer->GetPaintCellMap(), x, y);
        cells.push_back(cell ? cell->colour : 0);
        const tCPointF at = canvas->CanvasToWindow({x + 0.5f, y + 0.5f});
        shownAt.push_back({widget.x + static_cast<int>(std::floor(at.x)),
                           widget.y + static_cast<int>(std::floor(at.y))});
      }
    m_headless.GetBackend().GetWindowImage(GetMainWindow()->GetHandle(), window);
    SRenderedPainting rendered = RenderPainting(*GetBackbone());
    composite = std::move(rendered.lit);
    unlit = std::move(rendered.unlit);
    clock.reset();
    QuitWithoutSaving(*this);
  }

  tCFRef Ref(const char* name) const {
    tCString path;
    path.AssignNarrow((m_folder + name).c_str());
    return tCFRef(path);
  }

  platform::headless::HeadlessPlatform& m_headless;
  std::string m_folder;
  std::unique_ptr<StrokeClock> clock;
  CWidget panel;
};

class ProgramAutoPaintCheck
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {};

int Distance2(PixelARGB a, PixelARGB b) {
  int sum = 0;
  for (int shift : {0, 8, 16}) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    sum += d * d;
  }
  return sum;
}

TEST_F(ProgramAutoPaintCheck, TheTicksPaintAPictureStrokeByStrokeIntoThePainting) {
  AutoPaintApp app(headless, scratch.Path());
  ASSERT_EQ(Run(app), 0);
  ASSERT_LT(app.ticks, kTickLimit) << "the run never ended";

  // A file that holds no picture is one failure message, and no run.
  EXPECT_EQ(app.unloadable, 17);
  EXPECT_EQ(app.reportsAfterUnloadable, 1u);
  ASSERT_EQ(app.startResult, 0);
  EXPECT_EQ(headless.GetMessageBoxes().GetAsked().size(), 1u);

  // The run went through every start point and ended of itself, in slices
  // of 100 ms and a stroke, the colour of before back afterwards.
  EXPECT_EQ(app.startPoints, app.columns * app.rows);
  EXPECT_GT(app.strokesDone, 100);
  EXPECT_EQ(app.strokeEnds, app.strokesDone) << "no stroke was broken";
  EXPECT_GT(app.ticks, 3) << "the run took several ticks";
  EXPECT_LE(app.longestTick, 100u + kStrokeMilliseconds);
  EXPECT_LE(app.longestStart, 100u + kStrokeMilliseconds);
  EXPECT_EQ(app.colourAfter, app.colourBefore);

  // Each quadrant of the painting is nearest in mean colour to the
  // picture's quadrant.
  const int w = app.paintingWidth;
  const int h = app.paintingHeight;
  for (int q = 0; q < 4; ++q) {
    const int x0 = (q & 1) ? w / 2 : 0;
    const int y0 = (q & 2) ? h / 2 : 0;
    std::array<int64_t, 3> sum{};
    int64_t count = 0;
    for (int y = y0; y < y0 + h / 2; ++y)
      for (int x = x0; x < x0 + w / 2; ++x) {
        const PixelARGB c = app.cells[y * w + x];
        if ((c >> 24) == 0) continue;
        sum[0] += (c >> 16) & 0xFF;
        sum[1] += (c >> 8) & 0xFF;
        sum[2] += c & 0xFF;
        ++count;
      }
    ASSERT_GT(count, w * h / 16) << "quadrant " << q << " is mostly painted";
    const PixelARGB mean = 0xFF000000u | static_cast<PixelARGB>(sum[0] / count) << 16 |
                           static_cast<PixelARGB>(sum[1] / count) << 8 |
                           static_cast<PixelARGB>(sum[2] / count);
    int nearest = 0;
    for (int k = 1; k < 4; ++k)
      if (Distance2(mean, kQuadrants[k]) < Distance2(mean, kQuadrants[nearest])) nearest = k;
    EXPECT_EQ(nearest, q) << std::hex << mean;
  }

  // The window shows the strokes lit, as the lit render gives them, in the
  // middle of each quadrant.
  const auto pixel = [](CImage* image, int x, int y) {
    CImNav nav(image);
    return nav.GetRow(y)[x] & 0xFFFFFFu;
  };
  int shown = 0, shaded = 0, painted = 0;
  for (int q = 0; q < 4; ++q)
    for (int k = 0; k < 25; ++k) {
      const int x = ((q & 1) ? 3 * w / 4 : w / 4) + (k % 5 - 2) * 6;
      const int y = ((q & 2) ? 5 * h / 8 : 3 * h / 8) + (k / 5 - 2) * 6;
      if ((app.cells[y * w + x] >> 24) == 0) continue;
      ++painted;
      const tCPoint at = app.shownAt[y * w + x];
      const uint32_t onScreen = app.window.pixels[at.y * app.window.width + at.x] & 0xFFFFFFu;
      shown += onScreen == pixel(app.composite.get(), x, y);
      shaded += onScreen != pixel(app.unlit.get(), x, y);
    }
  EXPECT_GT(painted, 40);
  EXPECT_EQ(shown, painted);
  EXPECT_GT(shaded, 0);
}

}  // namespace
