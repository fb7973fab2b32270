// The painter's check of the text tool in the program itself on the
// headless display: the tool picked by the backbone's tool message, a
// click on the canvas starts a text layer there, typed characters go into
// it, Ctrl+Enter commits; the text shows in the cells and in the window at
// the click, and one undo takes the typed text away again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/Widget.h"
#include "paint/layers/LayerManager.h"
#include "paint/textlayer/TextLayer.h"
#include "tools/TextTool.h"
#include "platform/VirtualKeys.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/paint/PaintMapTesting.h"

namespace {

using WindowImage = platform::headless::HeadlessBackend::WindowImage;
using Step = platform::headless::HeadlessBackend::InputStep;

constexpr int kTextTool = 4919;
constexpr int kTickLimit = 400;
constexpr char16_t kTyped[] = u"Hello";

class TypingApp : public CDWKApp {
 public:
  explicit TypingApp(platform::headless::HeadlessPlatform& headless) : m_headless(headless) {}

  int TickHook() override {
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    CCanvas* canvas = GetBackbone()->GetCanvas();
    platform::headless::HeadlessBackend& backend = m_headless.GetBackend();
    const auto window = GetMainWindow()->GetHandle();
    ++ticks;
    if (ticks == 1) {
      click = {canvas->GetWidth() / 2 - 60, canvas->GetHeight() / 2};
      picked = SendToBackbone(CDWKBackbone::kMessagePickTool, this, kTextTool);
      backend.GetWindowImage(window, before);
      // Presses right after the window came up are ignored.
      m_headless.GetClock().AdvanceMilliseconds(500);
      const tCPoint at = WindowPixelOf(click);
      backend.ScriptInput(window, {Step::Move(at.x, at.y), Step::Button(0, true, at.x, at.y),
                                   Step::Button(0, false, at.x, at.y)});
    } else if (typedAt == 0 && backend.GetScriptedStepsLeft() == 0) {
      typedAt = ticks;
      editingAfterClick = Text(canvas) && Text(canvas)->IsEditing();
      for (const char16_t* c = kTyped; *c; ++c) backend.InjectChar(window, *c);
    } else if (typedAt && overTyping) {
      OverTypeAndChangeFont(canvas, backend, window);
    } else if (typedAt && ticks == typedAt + 2) {
      typedText = Text(canvas) ? Text(canvas)->GetWidget().GetRichText().text : tCString();
      // Ctrl+Enter comes as a line feed; Ctrl is let go a tick later.
      backend.InjectKey(window, platform::kKeyControl, true);
      backend.InjectChar(window, u'\n');
    } else if (typedAt && ticks == typedAt + 3) {
      backend.InjectKey(window, platform::kKeyControl, false);
    } else if (typedAt && ticks == typedAt + 4) {
      Committed(canvas);
      SendToBackbone(CDWKBackbone::kMessageUndo, this, 0);
    } else if (typedAt && ticks == typedAt + 6) {
      undoneText = Text(canvas) ? Text(canvas)->GetWidget().GetRichText().text : tCString();
      SendToBackbone(CDWKBackbone::kMessageRedo, this, 0);
    } else if (typedAt && ticks == typedAt + 8) {
      redoneText = Text(canvas) ? Text(canvas)->GetWidget().GetRichText().text : tCString();
      QuitWithoutSaving(*this);
    }
    if (ticks >= kTickLimit) QuitWithoutSaving(*this);
    return result;
  }

  CTextLayer* Text(CCanvas* canvas) const {
    CLayerManager& layers = *canvas->GetLayerManager();
    for (int i = 0; i < layers.GetLayerCount(); ++i)
      if (auto* text = dynamic_cast<CTextLayer*>(layers.GetLayer(i))) return text;
    return nullptr;
  }
  tCPoint WindowPixelOf(tCPoint cell) const {
    CCanvas* canvas = GetBackbone()->GetCanvas();
    const tCPointF at = canvas->CanvasToWindow(
        {static_cast<float>(cell.x) + 0.5f, static_cast<float>(cell.y) + 0.5f});
    const tCPoint widget = canvas->GetWidget()->GetFrame().TopLeft();
    return {widget.x + static_cast<int>(std::floor(at.x)),
            widget.y + static_cast<int>(std::floor(at.y))};
  }

  // Ctrl+A: the selection of everything.
  void SelectAllKeys(platform::headless::HeadlessBackend& backend, platform::WindowHandle window) {
    backend.InjectKey(window, platform::kKeyControl, true);
    backend.InjectChar(window, 1);
  }
  int64_t Ink(CCanvas* canvas) {
    int64_t sum = 0;
    CPaintCellMap& cells = *Text(canvas)->GetPaintCellMap();
    for (int y = 0; y < canvas->GetHeight(); ++y)
      for (int x = 0; x < canvas->GetWidth(); ++x)
        if (const CPaintCell* cell = CellAt(cells, x, y)) sum += cell->colour >> 24;
    return sum;
  }
  float SizeAtCaret(CCanvas* canvas) { return Text(canvas)->GetWidget().GetFontSize(); }
  tCString FaceAtCaret(CCanvas* canvas) {
    CRichTextFont font;
    Text(canvas)->GetWidget().GetFontFace(font);
    return font.face;
  }
  // The typed text selected whole and typed over, then selected again and
  // given another font by the tool.
  void OverTypeAndChangeFont(CCanvas* canvas, platform::headless::HeadlessBackend& backend,
                             platform::WindowHandle window) {
    CTextLayer* text = Text(canvas);
    if (!text) return QuitWithoutSaving(*this);
    if (ticks == typedAt + 2) {
      typedInk = Ink(canvas);
      typedFace = FaceAtCaret(canvas);
      typedSize = SizeAtCaret(canvas);
      // A step of the caret: from here on the style at the caret is the
      // text's own, as in a text opened from a file.
      backend.InjectKey(window, platform::kKeyLeft, true);
      backend.InjectKey(window, platform::kKeyLeft, false);
    } else if (ticks == typedAt + 3) {
      SelectAllKeys(backend, window);
    } else if (ticks == typedAt + 4) {
      backend.InjectKey(window, platform::kKeyControl, false);
      backend.InjectChar(window, u'Y');
      backend.InjectChar(window, u'o');
    } else if (ticks == typedAt + 6) {
      typedText = text->GetWidget().GetRichText().text;
      overTypedInk = Ink(canvas);
      overTypedFace = FaceAtCaret(canvas);
      overTypedSize = SizeAtCaret(canvas);
      SelectAllKeys(backend, window);
    } else if (ticks == typedAt + 7) {
      backend.InjectKey(window, platform::kKeyControl, false);
      auto* tool = dynamic_cast<CTextTool*>(canvas->GetCurrentTool());
      if (!tool) return QuitWithoutSaving(*this);
      fontBefore = static_cast<int>(tool->GetProperty(CTextTool::kFontId));
      // The last installed font: the first ones may stand in for the
      // default face with the same shapes.
      tool->SetProperty(CTextTool::kFontId, 1e6f);
      fontShown = static_cast<int>(tool->GetProperty(CTextTool::kFontId));
    } else if (ticks == typedAt + 9) {
      changedFace = FaceAtCaret(canvas);
      changedInk = Ink(canvas);
      QuitWithoutSaving(*this);
    }
  }

  bool overTyping = false;
  int64_t typedInk = 0, overTypedInk = 0, changedInk = 0;
  tCString typedFace, overTypedFace, changedFace;
  float typedSize = 0.0f, overTypedSize = 0.0f;
  int fontBefore = -1, fontShown = -1;

  int ticks = 0;
  int picked = -1;
  int typedAt = 0;
  bool editingAfterClick = false;
  bool editingAfterCommit = true;
  tCPoint click;
  tCString typedText, committedText, undoneText, redoneText;
  tCRectF bounds;
  int inkedCells = 0, inkedOutside = 0, changedPixels = 0;
  WindowImage before, after;

 private:
  void Committed(CCanvas* canvas) {
    CTextLayer* text = Text(canvas);
    if (!text) return;
    editingAfterCommit = text->IsEditing();
    committedText = text->GetWidget().GetRichText().text;
    bounds = text->GetCanvasBounds();
    CPaintCellMap& cells = *text->GetPaintCellMap();
    for (int y = 0; y < canvas->GetHeight(); ++y)
      for (int x = 0; x < canvas->GetWidth(); ++x) {
        const CPaintCell* cell = CellAt(cells, x, y);
        if (!cell || (cell->colour >> 24) == 0) continue;
        const bool inside = x >= bounds.left - 1 && x <= bounds.right + 1 &&
                            y >= bounds.top - 1 && y <= bounds.bottom + 1;
        (inside ? inkedCells : inkedOutside) += 1;
      }
    m_headless.GetBackend().GetWindowImage(GetMainWindow()->GetHandle(), after);
    for (int y = static_cast<int>(bounds.top); y < static_cast<int>(bounds.bottom); ++y)
      for (int x = static_cast<int>(bounds.left); x < static_cast<int>(bounds.right); ++x) {
        const auto at = static_cast<size_t>(WindowPixelOf({x, y}).y * after.width +
                                            WindowPixelOf({x, y}).x);
        changedPixels += (after.pixels[at] & 0xFFFFFFu) != (before.pixels[at] & 0xFFFFFFu);
      }
  }

  platform::headless::HeadlessPlatform& m_headless;
};

class ProgramTextToolCheck
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {};

TEST_F(ProgramTextToolCheck, AClickTypesAtThePointCtrlEnterCommitsAndUndoTakesItAway) {
  TypingApp app(headless);
  ASSERT_EQ(Run(app), 0);
  ASSERT_LT(app.ticks, kTickLimit) << "the click never ended";
  ASSERT_EQ(app.picked, 0);
  EXPECT_TRUE(app.editingAfterClick);
  EXPECT_EQ(app.typedText, tCString(kTyped));
  EXPECT_EQ(app.committedText, tCString(kTyped));
  EXPECT_FALSE(app.editingAfterCommit);

  // The first baseline runs through the click; the text starts at it.
  EXPECT_NEAR(app.bounds.left, static_cast<float>(app.click.x), 2.0f);
  EXPECT_LT(app.bounds.top, static_cast<float>(app.click.y));
  EXPECT_GT(app.bounds.bottom, static_cast<float>(app.click.y));
  EXPECT_GT(app.bounds.right - app.bounds.left, 30.0f) << "five letters";
  EXPECT_GT(app.inkedCells, 50);
  EXPECT_EQ(app.inkedOutside, 0);
  EXPECT_GT(app.changedPixels, 50) << "the window shows the letters";

  // The typed text is one step of the history (with the layer the press
  // made a text layer): undo leaves no text, redo brings it back.
  EXPECT_EQ(app.undoneText, tCString());
  EXPECT_EQ(app.redoneText, tCString(kTyped));
}

// A new text is typed over whole, keeping the letters' font, and the font
// chosen in the tool goes to the selected text.
TEST_F(ProgramTextToolCheck, TypingOverTheWholeTextKeepsItsFontAndTheToolsFontGoesToTheText) {
  TypingApp app(headless);
  app.overTyping = true;
  ASSERT_EQ(Run(app), 0);
  ASSERT_LT(app.ticks, kTickLimit);
  ASSERT_EQ(app.picked, 0);
  EXPECT_EQ(app.typedText, tCString(u"Yo"));
  EXPECT_GT(app.typedInk, 0);
  EXPECT_GT(app.overTypedInk, 0) << "the typed-over letters show in the cells";
  EXPECT_EQ(app.overTypedFace, app.typedFace);
  EXPECT_EQ(app.overTypedSize, app.typedSize);
  EXPECT_GT(app.fontShown, app.fontBefore) << "the tool shows the font it gave";
  EXPECT_NE(app.changedFace, app.overTypedFace) << "the text took the tool's font";
  EXPECT_GT(app.changedInk, 0);
  EXPECT_NE(app.changedInk, app.overTypedInk) << "the cells show the other font";
}

}  // namespace
