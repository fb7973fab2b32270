// Paintings named on the command line, through the program's own start on
// the headless display: the window shows the file's paint, and a file that
// cannot be opened is named in one box while the others still open.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "framework/app/ProgramEntry.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/base/File.h"
#include "framework/base/StrokePoint.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/ImNavBase.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/PaintingPreview.h"
#include "framework/widgets/Widget.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellTile.h"
#include "tests/app/CurrentLayerCells.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/app/ToolStroke.h"
#include "tests/framework/base/WideStringPrinter.h"

namespace {

using WindowImage = platform::headless::HeadlessBackend::WindowImage;

constexpr int kOilBrush = 4900;
constexpr uint32_t kNotifyPaintColour = 0xF1000002u;
constexpr uint32_t kRed = 0xFFFF0000u;

// On its third tick paints a red stroke along one row and saves the
// painting when asked to, notes the painting's cells and the window pixel
// in the middle of the stroke, and quits.
class StartedApp : public CDWKApp {
 public:
  explicit StartedApp(platform::headless::HeadlessPlatform& headless) : m_headless(headless) {}
  int TickHook() override {
    const int result = CDWKApp::TickHook();
    // Counting ticks, it wants every one.
    TickDemand().RequestTick();
    if (++ticks != 3) return result;
    CCanvas* canvas = GetBackbone()->GetCanvas();
    if (!paintAndSaveTo.empty()) {
      Paint(canvas);
      CProjectInfo request;
      request.file = tCFRef(tCString(std::filesystem::path(paintAndSaveTo).u16string().c_str()));
      saved = SendToBackbone(CDWKBackbone::kMessageSavePainting, this, PayloadOf(&request));
    }
    cells = CurrentLayerCellBytes(canvas);
    paintingSize = {canvas->GetWidth(), canvas->GetHeight()};
    strokeMiddle = {static_cast<int>((kFrom + kTo) / 2.0f), kRow};
    const tCPointF at = canvas->CanvasToWindow({(kFrom + kTo) / 2.0f + 0.5f, kRow + 0.5f});
    const tCPoint widget = canvas->GetWidget()->GetFrame().TopLeft();
    WindowImage window;
    m_headless.GetBackend().GetWindowImage(GetMainWindow()->GetHandle(), window);
    strokePixel = window.pixels[(widget.y + static_cast<int>(at.y)) * window.width + widget.x +
                                static_cast<int>(at.x)] &
                  0xFFFFFFu;
    RequestQuit();
    return result;
  }

  std::string paintAndSaveTo;
  int ticks = 0;
  int saved = -1;
  std::vector<unsigned char> cells;
  uint32_t strokePixel = 0;
  tCPoint paintingSize;
  tCPoint strokeMiddle;

 private:
  static constexpr float kFrom = 40.0f;
  static constexpr float kTo = 240.0f;
  static constexpr int kRow = 60;

  static SStrokePoint PenAt(float x) {
    SStrokePoint p;
    p.x = x;
    p.y = static_cast<float>(kRow);
    p.pressure = 0.8f;
    p.flags = 1;
    return p;
  }
  // A drag as the canvas hands it to the current tool, kept for undo as
  // one step.
  void Paint(CCanvas* canvas) {
    SendToBackbone(CDWKBackbone::kMessagePickTool, this, kOilBrush);
    SendToBackbone(kNotifyPaintColour, this, kRed);
    std::vector<SStrokePoint> points{PenAt(kFrom)};
    for (float x = kFrom + 2.5f; x <= kTo; x += 2.5f) points.push_back(PenAt(x));
    points.push_back(PenAt(kTo));
    StrokeOnCurrentLayer(canvas, GetBackbone()->GetCurrentTool(), m_headless, points);
  }

  platform::headless::HeadlessPlatform& m_headless;
};

class CommandLinePaintingTest
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {
 protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    WriteProgramStrings();
  }
  int Run(CDWKApp& app, const std::vector<std::string>& paths) {
    return RunWithArguments(app, paths);
  }
  // A painting with a red stroke saved by the program; what it showed.
  void PaintAndSave(const std::string& path, StartedApp& painter) {
    painter.paintAndSaveTo = path;
    ASSERT_EQ(Run(painter, {}), 0);
    ASSERT_EQ(painter.saved, 0);
  }
  std::vector<std::u16string> BoxTexts() {
    std::vector<std::u16string> texts;
    for (const auto& box : headless.GetMessageBoxes().GetAsked()) texts.push_back(box.text);
    return texts;
  }
};

TEST_F(CommandLinePaintingTest, TheWindowShowsThePaintOfThePaintingNamedOnTheCommandLine) {
  const std::string path = scratch.Path("stroke.ptg");
  StartedApp painter(headless);
  PaintAndSave(path, painter);
  StartedApp blank(headless);
  ASSERT_EQ(Run(blank, {}), 0);
  ASSERT_NE(painter.cells, blank.cells) << "the stroke left no paint";
  ASSERT_NE(painter.strokePixel, blank.strokePixel) << "the stroke did not show";

  StartedApp opened(headless);
  ASSERT_EQ(Run(opened, {path}), 0);
  EXPECT_EQ(opened.cells, painter.cells);
  EXPECT_EQ(opened.strokePixel, painter.strokePixel) << "the window shows the paper only";
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(CommandLinePaintingTest, AFileThatCannotBeOpenedIsNamedInOneBoxAndTheNextOneStillOpens) {
  WriteStrings("version.tsf", {{5, u"3.0"},
                               {1010006, u"Invalid request"},
                               {1010014, u"Cannot open file"},
                               {1010016, u"Read or write error"},
                               {1010017, u"Invalid file"}});
  const std::string path = scratch.Path("stroke.ptg");
  StartedApp painter(headless);
  PaintAndSave(path, painter);
  scratch.WriteFile("notes.ptg", "not a painting at all");
  scratch.WriteFile("layers.ptg", "8BPS, a layered picture");
  std::filesystem::create_directories(scratch.Path("folder.ptg"));
  for (const char* name : {"missing.ptg", "notes.ptg", "layers.ptg", "folder.ptg"}) {
    platform::headless::HeadlessPlatform fresh{platform::headless::HeadlessPlatform::kFakeClock};
    StartedApp opened(fresh);
    const std::string refused = scratch.Path(name);
    EXPECT_EQ(Run(opened, {refused, path}), 0) << name;
    std::vector<std::u16string> texts;
    for (const auto& box : fresh.GetMessageBoxes().GetAsked()) texts.push_back(box.text);
    // A layered picture whose body is damaged still looks like a picture:
    // with the painting it is offered in the drop dialog, which asks what
    // to make of both, and nothing is named or opened yet.
    if (std::string(name) == "layers.ptg") {
      EXPECT_TRUE(texts.empty()) << name;
      continue;
    }
    EXPECT_EQ(texts, std::vector<std::u16string>{std::filesystem::path(refused).u16string()})
        << name;
    EXPECT_EQ(opened.cells, painter.cells) << name;
    EXPECT_EQ(opened.strokePixel, painter.strokePixel) << name;
  }
}

// However the command line names the painting, the window shows it, as
// its stored preview does: a path relative to the folder the program starts
// in, a name holding a double quote, a file URI with an escaped blank.
TEST_F(CommandLinePaintingTest, APaintingOpensNamedRelativelyWithAQuoteOrAsAFileUri) {
  const std::string saved = scratch.Path("stroke.ptg");
  StartedApp painter(headless);
  PaintAndSave(saved, painter);
  const std::string start = scratch.Path("start/");
  std::filesystem::create_directories(start);
  for (const char* name : {"a.ptg", "we\"ird.ptg", "a b.ptg"})
    std::filesystem::copy_file(saved, start + name);
  // What the file's stored preview shows in the middle of the stroke.
  tCFile file;
  const tCFRef reference(tCString(std::filesystem::path(saved).u16string().c_str()));
  ASSERT_EQ(file.Open(&reference, kFileRead), 0);
  CImage preview;
  tCTNPtgIO reader;
  ASSERT_EQ(reader.Read(&file, &preview), 0);
  ASSERT_GT(preview.GetWidth(), 0);
  CImNavBase nav(&preview);
  const int x = painter.strokeMiddle.x * preview.GetWidth() / painter.paintingSize.x;
  const int y = painter.strokeMiddle.y * preview.GetHeight() / painter.paintingSize.y;
  uint32_t previewPixel = 0;
  std::memcpy(&previewPixel, nav.GetRowBytesAt(y) + x * 4, sizeof previewPixel);
  const auto reddish = [](uint32_t pixel) {
    return (pixel >> 16 & 0xFF) > (pixel >> 8 & 0xFF) + 0x60 &&
           (pixel >> 16 & 0xFF) > (pixel & 0xFF) + 0x60;
  };
  ASSERT_TRUE(reddish(previewPixel)) << std::hex << previewPixel;
  const std::filesystem::path held = std::filesystem::current_path();
  std::filesystem::current_path(start);
  for (const std::string& argument :
       {std::string("a.ptg"), std::string("we\"ird.ptg"), "file://" + start + "a%20b.ptg"}) {
    platform::headless::HeadlessPlatform fresh{platform::headless::HeadlessPlatform::kFakeClock};
    StartedApp opened(fresh);
    EXPECT_EQ(Run(opened, {argument}), 0) << argument;
    EXPECT_EQ(opened.cells, painter.cells) << argument;
    EXPECT_EQ(opened.strokePixel, painter.strokePixel) << argument;
    EXPECT_TRUE(reddish(opened.strokePixel))
        << argument << " shows " << std::hex << opened.strokePixel << ", its preview "
        << previewPixel;
    EXPECT_TRUE(fresh.GetMessageBoxes().GetAsked().empty()) << argument;
  }
  std::filesystem::current_path(held);
}

}  // namespace
