// A layered PSD file with a type layer, named on the command line, through
// the program's own start on the headless display: the text opens as a
// text layer in an installed face and shows in the window; a click with
// the text tool and a typed letter change it; saved as a PSD again, the
// changed text reopens as text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/Widget.h"
#include "paint/ToolIds.h"
#include "paint/layers/LayerManager.h"
#include "paint/textlayer/TextLayer.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/document/PsdLayeredFiles.h"
#include "tests/document/PsdTypeToolFiles.h"

namespace {

using WindowImage = platform::headless::HeadlessBackend::WindowImage;
using Step = platform::headless::HeadlessBackend::InputStep;

constexpr int kWidth = 240;
constexpr int kHeight = 160;

// A light ground and, above it, "Tintora" in the PostScript name of an
// installed face at 28 points, its baseline starting at (40, 90); the
// text record's own pixels are transparent.
std::string PsdWithText() {
  psd_engine::SEngineText engine;
  engine.text = u"Tintora\r";
  engine.styles = {{.size = 28.0, .colour = "1.0 0.06 0.12 0.19", .length = 8}};
  engine.paragraphs = {{.justification = 0, .length = 8}};
  engine.fonts = {"DejaVuSans"};
  psd_files::File file{.width = kWidth, .height = kHeight};
  psd_files::Record ground{.bottom = kHeight, .right = kWidth};
  ground.channels = {psd_files::Raw(0, kWidth, kHeight, 0xE8), psd_files::Raw(1, kWidth, kHeight, 0xE0),
                     psd_files::Raw(2, kWidth, kHeight, 0xD0)};
  ground.name = "Ground";
  psd_files::Record text{.bottom = kHeight, .right = kWidth};
  text.channels = {psd_files::Raw(-1, kWidth, kHeight, 0), psd_files::Raw(0, kWidth, kHeight, 0),
                   psd_files::Raw(1, kWidth, kHeight, 0), psd_files::Raw(2, kWidth, kHeight, 0)};
  text.name = "Title";
  text.blocks = psd_type::Block(
      "TySh", psd_type::TySh({.tx = 40.0, .ty = 90.0}, psd_engine::EngineData(engine)));
  file.records = {ground, text};
  return psd_files::Bytes(file);
}

// Waits for the text layer, notes what opened and the dark pixels of the
// window over its box, clicks into the text with the text tool, types a
// letter, notes the text again and saves the painting where asked.
class PsdTextApp : public CDWKApp {
 public:
  explicit PsdTextApp(platform::headless::HeadlessPlatform& headless) : m_headless(headless) {}
  int TickHook() override {
    const int result = CDWKApp::TickHook();
    TickDemand().RequestTick();
    ++ticks;
    if (ticks > 400) RequestQuit();
    CCanvas* canvas = GetBackbone()->GetCanvas();
    auto* text = dynamic_cast<CTextLayer*>(canvas->GetLayerManager()->GetLayer(1));
    if (!text) return result;
    if (m_openedAt == 0) m_openedAt = ticks + 5;
    if (ticks < m_openedAt) return result;
    auto& backend = m_headless.GetBackend();
    const auto window = GetMainWindow()->GetHandle();
    if (ticks == m_openedAt) {
      layerCount = canvas->GetLayerManager()->GetLayerCount();
      openedText = text->GetWidget().GetRichText().text;
      CRichTextFont font;
      text->GetWidget().SetCaretIndex(1, 0);
      text->GetWidget().GetFontFace(font);
      openedFace = font.face;
      openedSize = text->GetWidget().GetFontSize();
      anchor = text->GetPsdAnchor();
      inkOpened = InkInBox(canvas, text);
      if (!clickAndType) {
        QuitWithoutSaving(*this);
        return result;
      }
      picked = SendToBackbone(CDWKBackbone::kMessagePickTool, this, tool_id::kText);
      m_headless.GetClock().AdvanceMilliseconds(500);
      // Between the second and third letters, on the first line.
      tCPointF at(30.0f, static_cast<float>(text->GetWidget().GetLineTop(0) +
                                            text->GetWidget().GetLineBottom(0)) / 2.0f);
      text->BoxToWindow(&at);
      const tCPoint widget = canvas->GetWidget()->GetFrame().TopLeft();
      const int x = widget.x + static_cast<int>(at.x);
      const int y = widget.y + static_cast<int>(at.y);
      backend.ScriptInput(window, {Step::Move(x, y), Step::Button(0, true, x, y),
                                   Step::Button(0, false, x, y)});
      m_clickedAt = ticks;
    } else if (m_typedAt == 0 && m_clickedAt && backend.GetScriptedStepsLeft() == 0) {
      editingAfterClick = text->IsEditing();
      backend.InjectChar(window, u'W');
      m_typedAt = ticks;
    } else if (m_typedAt && ticks == m_typedAt + 3) {
      typedText = text->GetWidget().GetRichText().text;
      inkTyped = InkInBox(canvas, text);
      CProjectInfo request;
      request.file = tCFRef(tCString(std::filesystem::path(saveTo).u16string().c_str()));
      saved = SendToBackbone(CDWKBackbone::kMessageSavePainting, this, PayloadOf(&request));
      QuitWithoutSaving(*this);
    }
    return result;
  }

  bool clickAndType = true;
  std::string saveTo;
  int ticks = 0;
  int layerCount = 0;
  int picked = -1;
  int saved = -1;
  bool editingAfterClick = false;
  tCString openedText, openedFace, typedText;
  float openedSize = 0.0f;
  tCPointF anchor;
  int inkOpened = 0;
  int inkTyped = 0;

 private:
  // Dark pixels of the window inside the text's box.
  int InkInBox(CCanvas* canvas, CTextLayer* text) {
    WindowImage image;
    m_headless.GetBackend().GetWindowImage(GetMainWindow()->GetHandle(), image);
    const tCPoint widget = canvas->GetWidget()->GetFrame().TopLeft();
    const tCRectF box = text->GetCanvasBounds();
    int ink = 0;
    for (float y = box.top + 0.5f; y < box.bottom; y += 1.0f)
      for (float x = box.left + 0.5f; x < box.right; x += 1.0f) {
        const tCPointF shown = canvas->CanvasToWindow({x, y});
        const int px = widget.x + static_cast<int>(shown.x);
        const int py = widget.y + static_cast<int>(shown.y);
        if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
        const uint32_t pixel = image.pixels[static_cast<size_t>(py * image.width + px)];
        ink += (pixel & 0xFF) < 0x80 && ((pixel >> 8) & 0xFF) < 0x80;
      }
    return ink;
  }

  int m_openedAt = 0;
  int m_clickedAt = 0;
  int m_typedAt = 0;
  platform::headless::HeadlessPlatform& m_headless;
};

class CommandLinePsdTextTest
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {
 protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    WriteProgramStrings();
  }
};

TEST_F(CommandLinePsdTextTest, ATypeLayerOpensAsTextTakesTypingAndSavesAsText) {
  const std::string path = scratch.WriteFile("title.psd", PsdWithText());
  PsdTextApp opened(headless);
  opened.saveTo = scratch.Path("typed.psd");
  ASSERT_EQ(RunWithArguments(opened, {path}), 0);
  ASSERT_LT(opened.ticks, 400) << "the text layer never opened, or the click never ended";
  EXPECT_EQ(opened.layerCount, 2);
  EXPECT_EQ(opened.openedText, tCString(u"Tintora"));
  EXPECT_EQ(opened.openedFace, tCString(u"DejaVu Sans")) << "the file's face name maps to the installed one";
  EXPECT_FLOAT_EQ(opened.openedSize, 28.0f);
  EXPECT_NEAR(opened.anchor.x, 40.0f, 0.01f);
  EXPECT_NEAR(opened.anchor.y, 90.0f, 0.01f);
  EXPECT_GT(opened.inkOpened, 150) << "the text does not show in the window";
  EXPECT_EQ(opened.picked, 0);
  EXPECT_TRUE(opened.editingAfterClick);
  const std::u16string typed(opened.typedText.View());
  ASSERT_EQ(typed.size(), 8u) << "one letter typed into the opened text";
  EXPECT_NE(typed.find(u'W'), std::u16string::npos);
  EXPECT_GT(opened.inkTyped, opened.inkOpened) << "the typed letter does not show";
  ASSERT_EQ(opened.saved, 0);
  EXPECT_TRUE(headless.GetMessageBoxes().GetAsked().empty());

  platform::headless::HeadlessPlatform fresh{platform::headless::HeadlessPlatform::kFakeClock};
  PsdTextApp reopened(fresh);
  reopened.clickAndType = false;
  ASSERT_EQ(RunWithArguments(reopened, {opened.saveTo}), 0);
  EXPECT_EQ(reopened.layerCount, 2);
  EXPECT_EQ(reopened.openedText, opened.typedText);
  EXPECT_EQ(reopened.openedFace, tCString(u"DejaVu Sans"));
  EXPECT_NEAR(reopened.anchor.x, 40.0f, 0.01f);
  EXPECT_NEAR(reopened.anchor.y, 90.0f, 0.01f);
}

}  // namespace
