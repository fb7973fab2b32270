// A painting with a text layer, through the program's own start on the
// headless display: saved, opened again from the command line, its text
// shows where it was placed and stays editable; once editing starts by the
// layer message, the caret blinks over the composite.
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
#include "framework/base/File.h"
#include "framework/widgets/Widget.h"
#include "paint/layers/LayerManager.h"
#include "paint/ToolIds.h"
#include "paint/layers/LayerMessages.h"
#include "paint/textlayer/TextBoxGeometry.h"
#include "paint/textlayer/TextLayer.h"
#include "platform/VirtualKeys.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/paint/PaintMapTesting.h"

namespace {

using WindowImage = platform::headless::HeadlessBackend::WindowImage;
using Step = platform::headless::HeadlessBackend::InputStep;

// Neither coordinate is zero, so a placement lost in saving and read back as zero would not pass
// the comparison.
constexpr tCPointF kPlacement{-60.0f, -40.0f};

CRichText BigText() {
  CRichText text;
  text.SetDefaultFontFace(u"DejaVu Sans");
  text.AppendText(u"Tintora");
  SRichFontEntry entry;
  entry.id = 0;
  entry.name.Assign(u"DejaVu Sans");
  text.AddFontEntry(entry);
  CRichText::CCharProp style;
  // The click test expects this size again after the whole text has been typed over.
  style.size = 28.0f;
  // The channels are 16, 32 and 48, well under the limit of 128 by which Watch tells dark pixels
  // from the rest.
  style.colour = 0xFF102030u;
  text.AppendStyle(style, 0);
  return text;
}

// Writes a text layer and saves (writeTo set), or opens and watches: the
// window pixels over the text's box and over the caret's column, tick by
// tick once editing has started.
class TextApp : public CDWKApp {
 public:
  explicit TextApp(platform::headless::HeadlessPlatform& headless) : m_headless(headless) {}
  int TickHook() override {
    const int result = CDWKApp::TickHook();
    TickDemand().RequestTick();
    ++ticks;
    CCanvas* canvas = GetBackbone()->GetCanvas();
    CLayerManager& layers = *canvas->GetLayerManager();
    // Only a run with writeTo set takes this branch. It asks to quit whether or not the steps
    // inside succeeded, so a failure ends the run with saved still at -1.
    if (ticks == 3 && !writeTo.empty()) {
      if (layers.CreateLayerOfKind(1, CLayerBase::kKindText) == 0) {
        auto* text = dynamic_cast<CTextLayer*>(layers.GetLayer(1));
        // Each call returns 0 on success and the next one runs only then, so the painting is saved
        // only with both the text and its placement set.
        if (text && text->SetText(BigText()) == 0 && text->SetPlacement(kPlacement, 0.0f) == 0) {
          text->RenderIntoPaint({0, 0, canvas->GetWidth(), canvas->GetHeight()}, 1, 1);
          CProjectInfo request;
          request.file = tCFRef(tCString(std::filesystem::path(writeTo).u16string().c_str()));
          saved = SendToBackbone(CDWKBackbone::kMessageSavePainting, this, PayloadOf(&request));
        }
      }
      RequestQuit();
      return result;
    }
    // The writer may tick again after it has asked to quit; the check keeps it from watching its
    // own painting.
    if (writeTo.empty()) Watch(canvas, layers);
    return result;
  }

  std::string writeTo;
  int saved = -1;
  int ticks = 0;
  tCString openedText;
  tCPointF openedPlacement;
  int inkInBox = 0;
  int inkOutside = 0;
  std::vector<uint32_t> caretPixels;

 private:
  // Takes a point relative to the canvas widget and adds the widget's corner to reach the window's
  // row-major pixels. With the widget at (10, 20), the point (14.7, 5.2) becomes column 24 of row
  // 25. The top byte is masked off so that only colour is compared. The point has to lie within
  // the window, as the index is used directly.
  uint32_t PixelAt(CCanvas* canvas, const WindowImage& window, tCPointF at) {
    const tCPoint widget = canvas->GetWidget()->GetFrame().TopLeft();
    const int x = widget.x + static_cast<int>(at.x);
    const int y = widget.y + static_cast<int>(at.y);
    return window.pixels[static_cast<size_t>(y * window.width + x)] & 0xFFFFFFu;
  }

  void Watch(CCanvas* canvas, CLayerManager& layers) {
    // Ticks run while the painting opens too: it is watched once open.
    auto* text = dynamic_cast<CTextLayer*>(layers.GetLayer(1));
    // Until layer 1 turns up as a text layer there is nothing to measure. If it is first seen on
    // tick 12, m_openedAt becomes 17 and ticks 13 to 16 pass unused. A painting that does not open
    // ends the run after 400 ticks.
    if (!text || m_openedAt == 0) {
      if (text) m_openedAt = ticks + 5;
      if (ticks > 400) RequestQuit();
      return;
    }
    if (ticks < m_openedAt) return;
    WindowImage window;
    m_headless.GetBackend().GetWindowImage(GetMainWindow()->GetHandle(), window);
    // Runs on one tick only: it notes what was opened while the text is not yet being edited, then
    // starts the editing.
    if (ticks == m_openedAt) {
      openedText = text->GetWidget().GetRichText().text;
      openedPlacement = text->GetTextPlacement();
      // Dark pixels inside the text's box on the screen, and around it
      // (the panels further away have dark pixels of their own).
      const tCRectF box = text->GetCanvasBounds();
      // The half steps put the samples between whole coordinates: with the box's top at 10 they
      // run from -140.5 to 9.5 and on to 10.5, so none falls on the edge itself.
      for (float y = box.top - 150.5f; y < box.bottom + 150.0f; y += 1.0f)
        for (float x = box.left - 150.5f; x < box.right + 150.0f; x += 1.0f) {
          const uint32_t pixel = PixelAt(canvas, window, canvas->CanvasToWindow({x, y}));
          // Both low bytes have to be under 128; white paper fails this, while the text's 48 and
          // 32 pass.
          const bool dark = (pixel & 0xFF) < 0x80 && ((pixel >> 8) & 0xFF) < 0x80;
          const bool inside = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
          (inside ? inkInBox : inkOutside) += dark;
        }
      // The message below carries only a start flag and names no layer, so the text layer is made
      // current first.
      layers.SetCurrentIndex(1);
      int32_t start = 1;
      SendToBackbone(layer_message::kTextEditing, this, PayloadOf(&start));
      // The window's picture was taken before editing started, so it holds no caret; the first
      // caret pixel is noted on the next tick.
      return;
    }
    // The caret stands before the first letter: the middle of its column.
    const tCRect caret = text->GetWidget().GetCaretRect();
    // For a caret at column 0 from 4 to 36 this gives (0.5, 20) in the text box's own coordinates,
    // which BoxToWindow then converts in place.
    tCPointF at(static_cast<float>(caret.left) + 0.5f,
                static_cast<float>(caret.top + caret.bottom) / 2.0f);
    text->BoxToWindow(&at);
    caretPixels.push_back(PixelAt(canvas, window, at));
    // The fake clock is moved on by hand, since the caret needs time to pass to blink. Samples run
    // from one tick after m_openedAt to 81 after it, about 3.2 seconds at 40 ms each.
    m_headless.GetClock().AdvanceMilliseconds(40);
    if (ticks > m_openedAt + 80) RequestQuit();
  }

  // Zero means that the layer has not been seen; ticks are counted from 1, so it cannot be
  // mistaken for a real tick.
  int m_openedAt = 0;

  platform::headless::HeadlessPlatform& m_headless;
};

// Opens the painting, picks the text tool and clicks into the text: the
// click resumes editing, a typed character goes into the opened text, and
// the whole text selected and typed over keeps its style.
class ClickApp : public CDWKApp {
 public:
  explicit ClickApp(platform::headless::HeadlessPlatform& headless) : m_headless(headless) {}
  int TickHook() override {
    const int result = CDWKApp::TickHook();
    TickDemand().RequestTick();
    ++ticks;
    CCanvas* canvas = GetBackbone()->GetCanvas();
    auto* text = dynamic_cast<CTextLayer*>(canvas->GetLayerManager()->GetLayer(1));
    auto& backend = m_headless.GetBackend();
    const auto window = GetMainWindow()->GetHandle();
    // This limit covers both a painting that does not open and a step that stays stuck; the test
    // then fails on the tick count.
    if (ticks > 400) RequestQuit();
    if (!text) return result;
    if (m_clickedAt == 0) {
      // The tool is picked before the click so that the text tool receives it. Editing is noted in
      // between, to show that picking alone does not start it.
      picked = SendToBackbone(CDWKBackbone::kMessagePickTool, this, tool_id::kText);
      editingBefore = text->IsEditing();
      // Presses right after the window came up are ignored, so time has to pass before the click.
      m_headless.GetClock().AdvanceMilliseconds(500);
      // Between the second and third letters, on the first line.
      tCPointF at(14.0f, static_cast<float>(text->GetWidget().GetLineTop(0) +
                                            text->GetWidget().GetLineBottom(0)) / 2.0f);
      text->BoxToWindow(&at);
      const tCPoint widget = canvas->GetWidget()->GetFrame().TopLeft();
      const int x = widget.x + static_cast<int>(at.x);
      const int y = widget.y + static_cast<int>(at.y);
      // The steps are played from a script, which is why the next stage waits until none are left.
      backend.ScriptInput(window, {Step::Move(x, y), Step::Button(0, true, x, y),
                                   Step::Button(0, false, x, y)});
      m_clickedAt = ticks;
    } else if (m_typedAt == 0 && backend.GetScriptedStepsLeft() == 0) {
      // All three values are read before the exclamation mark is sent, so they show the effect of
      // the click alone.
      editingAfterClick = text->IsEditing();
      textAfterClick = text->GetWidget().GetRichText().text;
      caretAfterClick = text->GetWidget().GetCaret().column;
      backend.InjectChar(window, u'!');
      m_typedAt = ticks;
    } else if (m_typedAt && ticks == m_typedAt + 2) {
      // The two ticks since the character was sent give the program time to take it in.
      typedText = text->GetWidget().GetRichText().text;
      CRichTextFont font;
      text->GetWidget().GetFontFace(font);
      typedFace = font.face;
      // Ctrl+A, then the whole text typed over.
      backend.InjectKey(window, platform::kKeyControl, true);
      // Character 1 is the control code that Ctrl+A produces; the Control key is held down around
      // it as on a real keyboard.
      backend.InjectChar(window, 1);
    } else if (m_typedAt && ticks == m_typedAt + 3) {
      // Control is released a tick later and before the W, so that the letter is typed as plain
      // text over the selection.
      backend.InjectKey(window, platform::kKeyControl, false);
      backend.InjectChar(window, u'W');
    } else if (m_typedAt && ticks == m_typedAt + 5) {
      overTypedText = text->GetWidget().GetRichText().text;
      CRichTextFont font;
      text->GetWidget().GetFontFace(font);
      overTypedFace = font.face;
      overTypedSize = text->GetWidget().GetFontSize();
      CPaintCellMap& cells = *text->GetPaintCellMap();
      // Counts the layer's own cells over the whole canvas, not the window's pixels, so neither
      // the caret nor the panels add to it. Cells that do not exist are skipped, and a cell counts
      // when its alpha is above zero.
      for (int y = 0; y < canvas->GetHeight(); ++y)
        for (int x = 0; x < canvas->GetWidth(); ++x)
          if (const CPaintCell* cell = CellAt(cells, x, y)) overTypedInk += (cell->colour >> 24) != 0;
      QuitWithoutSaving(*this);
    }
    return result;
  }

  int ticks = 0;
  int picked = -1;
  // An int rather than a bool, so that -1 can tell a click stage that was not reached from editing
  // that was off.
  int editingBefore = -1;
  bool editingAfterClick = false;
  int caretAfterClick = -1;
  tCString textAfterClick, typedText, typedFace, overTypedText, overTypedFace;
  float overTypedSize = 0.0f;
  int overTypedInk = 0;

 private:
  int m_clickedAt = 0;
  int m_typedAt = 0;
  platform::headless::HeadlessPlatform& m_headless;
};

class TextLayerProgramTest
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {
 protected:
  void SetUp() override {
    // This override replaces the base class's set-up, so it has to be called here.
    ProgramRunTest::SetUp();
    WriteProgramStrings();
  }
};

TEST_F(TextLayerProgramTest, AnOpenedTextLayerShowsItsTextWhereItWasAndItsCaretBlinks) {
  const std::string path = scratch.Path("text.ptg");
  TextApp writer(headless);
  writer.writeTo = path;
  ASSERT_EQ(RunWithArguments(writer, {}), 0);
  ASSERT_EQ(writer.saved, 0);
  // The second program gets only the path, so what it shows comes from the saved file.
  TextApp opened(headless);
  ASSERT_EQ(RunWithArguments(opened, {path}), 0);
  EXPECT_EQ(opened.openedText, tCString(u"Tintora"));
  EXPECT_EQ(opened.openedPlacement, kPlacement);
  EXPECT_GT(opened.inkInBox, 150) << "the text does not show in its box";
  EXPECT_EQ(opened.inkOutside, 0) << "ink shows away from the text's box";
  // The caret's column toggles between the composite and its inverse.
  ASSERT_FALSE(opened.caretPixels.empty());
  // True when each channel of one colour is within 2 of the other's inverse: white (255) needs 0
  // to 2. A middle grey is nearly its own inverse, 128 against 127, so the test relies on the
  // caret standing over a clearly light or dark colour.
  const auto Inverse = [](uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8)
      if (std::abs(static_cast<int>((a >> shift) & 0xFF) -
                   static_cast<int>(255 - ((b >> shift) & 0xFF))) > 2)
        return false;
    return true;
  };
  // Counts changes between neighbouring samples: light, light, dark, dark, light gives 2, so the
  // caret has to change and change back at least once.
  int toggles = 0;
  for (size_t i = 1; i < opened.caretPixels.size(); ++i)
    toggles += Inverse(opened.caretPixels[i], opened.caretPixels[i - 1]);
  EXPECT_GE(toggles, 2) << "the caret did not blink";
}

TEST_F(TextLayerProgramTest, AClickIntoAnOpenedTextResumesEditingTheSameText) {
  const std::string path = scratch.Path("text.ptg");
  TextApp writer(headless);
  writer.writeTo = path;
  ASSERT_EQ(RunWithArguments(writer, {}), 0);
  ASSERT_EQ(writer.saved, 0);
  ClickApp opened(headless);
  ASSERT_EQ(RunWithArguments(opened, {path}), 0);
  // Checked before the rest, since a run that reached the limit may have left the other values at
  // their defaults.
  ASSERT_LT(opened.ticks, 400) << "the click never ended";
  EXPECT_EQ(opened.picked, 0);
  EXPECT_EQ(opened.editingBefore, 0);
  EXPECT_TRUE(opened.editingAfterClick);
  EXPECT_EQ(opened.textAfterClick, tCString(u"Tintora"));
  EXPECT_GT(opened.caretAfterClick, 0) << "the caret stands where the click was";
  // Tintora has seven letters, so a column from 1 to 6 lies inside the word and not at either end.
  EXPECT_LT(opened.caretAfterClick, 7);
  const std::u16string typed = std::u16string(opened.typedText.View());
  // Seven letters and the typed one. Where the mark landed is left open, since that depends on the
  // font's letter widths.
  EXPECT_EQ(typed.size(), 8u) << "one character typed into the opened text";
  EXPECT_NE(typed.find(u'!'), std::u16string::npos);
  // Typed over whole, the opened text keeps its font and size.
  EXPECT_EQ(opened.overTypedText, tCString(u"W"));
  // The face is compared with the one read before the overtyping, the size with the 28 that
  // BigText set.
  EXPECT_EQ(opened.overTypedFace, opened.typedFace);
  EXPECT_FLOAT_EQ(opened.overTypedSize, 28.0f);
  EXPECT_GT(opened.overTypedInk, 20) << "the letter shows in the cells";
}

}  // namespace
