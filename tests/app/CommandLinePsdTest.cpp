// A layered PSD file named on the command line, through the program's own
// start on the headless display: its layers make the stack, the window
// shows their composite, and the painting saved as a PSD again opens to
// the same window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/Widget.h"
#include "paint/layers/LayerManager.h"
#include "tests/app/ProgramRunTesting.h"

namespace {

using WindowImage = platform::headless::HeadlessBackend::WindowImage;

// On its third tick notes the stack and two window pixels (inside and
// outside the upper layer's square), saves the painting when asked to and
// quits.
class PsdApp : public CDWKApp {
 public:
  explicit PsdApp(platform::headless::HeadlessPlatform& headless) : m_headless(headless) {}
  int TickHook() override {
    const int result = CDWKApp::TickHook();
    TickDemand().RequestTick();
    if (++ticks != 3) return result;
    CCanvas* canvas = GetBackbone()->GetCanvas();
    CLayerManager& layers = *canvas->GetLayerManager();
    for (int i = 0; i < layers.GetLayerCount(); ++i)
      names.push_back(std::u16string(layers.GetLayer(i)->GetName().View()));
    size = {canvas->GetWidth(), canvas->GetHeight()};
    WindowImage window;
    m_headless.GetBackend().GetWindowImage(GetMainWindow()->GetHandle(), window);
    const tCPoint widget = canvas->GetWidget()->GetFrame().TopLeft();
    for (const tCPointF at : {tCPointF{30.5f, 30.5f}, tCPointF{100.5f, 70.5f}}) {
      const tCPointF shown = canvas->CanvasToWindow(at);
      pixels.push_back(window.pixels[(widget.y + static_cast<int>(shown.y)) * window.width +
                                     widget.x + static_cast<int>(shown.x)] &
                       0xFFFFFFu);
    }
    if (!saveTo.empty()) {
      CProjectInfo request;
      request.file = tCFRef(tCString(std::filesystem::path(saveTo).u16string().c_str()));
      saved = SendToBackbone(CDWKBackbone::kMessageSavePainting, this, PayloadOf(&request));
    }
    QuitWithoutSaving(*this);
    return result;
  }

  std::string saveTo;
  int ticks = 0;
  int saved = -1;
  std::vector<std::u16string> names;
  tCPoint size;
  std::vector<uint32_t> pixels;

 private:
  platform::headless::HeadlessPlatform& m_headless;
};

class CommandLinePsdTest : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {
 protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    WriteProgramStrings();
  }
};

TEST_F(CommandLinePsdTest, TheWindowShowsTheLayersOfAPsdAndItsSaveOpensTheSame) {
  // ImageMagick's layered file: a green ground and an orange square.
  const std::string written = scratch.Path("dunes.psd");
  const std::string command =
      "/usr/bin/convert -size 160x120 xc:'#2E8B57' '(' -size 160x120 xc:'#2E8B57' -set label "
      "Ground ')' '(' -size 60x50 xc:'#FF8C00' -alpha set -set label Sun ')' -compress RLE '" +
      written + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);

  const std::string resaved = scratch.Path("again.psd");
  PsdApp opened(headless);
  opened.saveTo = resaved;
  ASSERT_EQ(RunWithArguments(opened, {written}), 0);
  EXPECT_EQ(opened.names, (std::vector<std::u16string>{u"Ground", u"Sun"}));
  EXPECT_EQ(opened.size, tCPoint(160, 120));
  ASSERT_EQ(opened.pixels.size(), 2u);
  const auto orange = [](uint32_t p) { return (p >> 16 & 0xFF) > 0xC0 && (p & 0xFF) < 0x60; };
  const auto green = [](uint32_t p) { return (p >> 8 & 0xFF) > (p >> 16 & 0xFF) + 0x30; };
  EXPECT_TRUE(orange(opened.pixels[0])) << std::hex << opened.pixels[0];
  EXPECT_TRUE(green(opened.pixels[1])) << std::hex << opened.pixels[1];
  ASSERT_EQ(opened.saved, 0);
  EXPECT_TRUE(headless.GetMessageBoxes().GetAsked().empty());

  platform::headless::HeadlessPlatform fresh{platform::headless::HeadlessPlatform::kFakeClock};
  PsdApp reopened(fresh);
  ASSERT_EQ(RunWithArguments(reopened, {resaved}), 0);
  EXPECT_EQ(reopened.names, opened.names);
  EXPECT_EQ(reopened.pixels, opened.pixels);
}

}  // namespace
