// The painter's check of dragging a text box in the program on the
// headless display: with the rotate tool a drag turns the box by 30
// degrees, with the scale tool it sizes the letters; the cells are the
// text rendered again (never the old cells resampled), one undo gives the
// layer's cells back bit for bit, and the transform overlay given the
// record the drag reached makes the very same cells. A painting resized
// with its content sizes the letters the same way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/Widget.h"
#include "paint/ResizeRequest.h"
#include "paint/ToolIds.h"
#include "paint/layers/LayerManager.h"
#include "paint/textlayer/TextLayer.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/paint/PaintMapTesting.h"

namespace {

using Step = platform::headless::HeadlessBackend::InputStep;

constexpr int kTickLimit = 600;
constexpr float kPi = 3.14159265f;
constexpr float kTextSize = 28.0f;
// The scale drag: 100 cells to the right; each cell adds half a percent.
constexpr float kScaleDragCells = 100.0f;

CRichText DragText() {
  CRichText text;
  text.SetDefaultFontFace(u"DejaVu Sans");
  text.AppendText(u"Tintora");
  SRichFontEntry entry;
  entry.name.Assign(u"DejaVu Sans");
  text.AddFontEntry(entry);
  CRichText::CCharProp style;
  style.size = kTextSize;
  style.colour = 0xFF102030u;
  text.AppendStyle(style, 0);
  return text;
}

struct SDragResult {
  float rotation = 0.0f;
  float fontSize = 0.0f;
  tCPointF placement;
  bool cellsChanged = false;
  bool undoneBitForBit = false;
  float undoneRotation = -1.0f;
  float undoneFontSize = 0.0f;
  bool overlaySame = false;
  int inked = 0;
};

class DragApp : public CDWKApp {
 public:
  explicit DragApp(platform::headless::HeadlessPlatform& headless) : m_headless(headless) {}

  int TickHook() override {
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    ++ticks;
    CCanvas* canvas = GetBackbone()->GetCanvas();
    CLayerManager& layers = *canvas->GetLayerManager();
    auto& backend = m_headless.GetBackend();
    if (ticks == 2) {
      if (layers.CreateLayerOfKind(1, CLayerBase::kKindText) != 0) return Quit(result);
      text = dynamic_cast<CTextLayer*>(layers.GetLayer(1));
      if (!text || text->SetText(DragText()) || text->SetPlacement({0.0f, 0.0f}, 0.0f))
        return Quit(result);
      text->RenderIntoPaint({0, 0, canvas->GetWidth(), canvas->GetHeight()}, 1, 1);
      layers.SetCurrentIndex(1);
      // Presses right after the window came up are ignored.
      m_headless.GetClock().AdvanceMilliseconds(500);
    } else if (ticks > 2 && resizeCheck) {
      RunResize(canvas);
    } else if (ticks > 2 && m_case < 2) {
      RunCase(canvas, backend);
    } else if (ticks > 2) {
      return Quit(result);
    }
    if (ticks >= kTickLimit) return Quit(result);
    return result;
  }

  // The painting resized to twice its size with the content scaled, then
  // the resize undone.
  void RunResize(CCanvas* canvas) {
    if (ticks == 3) {
      text->SetPlacement({10.0f, -20.0f}, 0.0f);
      text->RenderIntoPaint({0, 0, canvas->GetWidth(), canvas->GetHeight()}, 0, 0);
      m_start = Cells(canvas);
      SResizeRequest request;
      request.width = canvas->GetWidth() * 2;
      request.height = canvas->GetHeight() * 2;
      request.resample = 1;
      resized = canvas->Resize(request, 1);
      resizedPlacement = text->GetTextPlacement();
      resizedFontSize = FontSize();
      resizedWidth = text->GetWidth();
      SendToBackbone(CDWKBackbone::kMessageUndo, this, 0);
    } else if (ticks == 6) {
      // Undo may bring the layer back as another object.
      text = dynamic_cast<CTextLayer*>(canvas->GetLayerManager()->GetLayer(1));
      if (!text) return QuitWithoutSaving(*this);
      undonePlacement = text->GetTextPlacement();
      undoneFontSize = FontSize();
      undoneBitForBit = Same(Cells(canvas), m_start);
      QuitWithoutSaving(*this);
    }
  }

  bool resizeCheck = false;
  int resized = -1, resizedWidth = 0;
  tCPointF resizedPlacement, undonePlacement;
  float resizedFontSize = 0.0f, undoneFontSize = 0.0f;
  bool undoneBitForBit = false;

  CTextLayer* text = nullptr;
  int ticks = 0;
  int picked[2] = {-1, -1};
  SDragResult results[2];

 private:
  int Quit(int result) {
    QuitWithoutSaving(*this);
    return result;
  }

  std::vector<CPaintCell> Cells(CCanvas* canvas) {
    std::vector<CPaintCell> cells;
    CPaintCellMap& map = *text->GetPaintCellMap();
    for (int y = 0; y < canvas->GetHeight(); ++y)
      for (int x = 0; x < canvas->GetWidth(); ++x) {
        const CPaintCell* cell = CellAt(map, x, y);
        cells.push_back(cell ? *cell : CPaintCell{});
      }
    return cells;
  }
  static bool Same(const std::vector<CPaintCell>& a, const std::vector<CPaintCell>& b) {
    return a.size() == b.size() &&
           std::memcmp(a.data(), b.data(), a.size() * sizeof(CPaintCell)) == 0;
  }
  float FontSize() {
    text->GetWidget().SetCaretIndex(1, 0);
    return text->GetWidget().GetFontSize();
  }
  tCPoint WindowPixelOf(CCanvas* canvas, tCPointF cell) const {
    const tCPointF at = canvas->CanvasToWindow(cell);
    const tCPoint widget = canvas->GetWidget()->GetFrame().TopLeft();
    return {widget.x + static_cast<int>(std::lround(at.x)),
            widget.y + static_cast<int>(std::lround(at.y))};
  }

  // Each case: press and drag, then undo, then the overlay with the
  // record the drag reached, then undo again for the next case.
  void RunCase(CCanvas* canvas, platform::headless::HeadlessBackend& backend) {
    SDragResult& r = results[m_case];
    const auto window = GetMainWindow()->GetHandle();
    if (m_step == 0) {
      m_start = Cells(canvas);
      picked[m_case] = SendToBackbone(CDWKBackbone::kMessagePickTool, this,
                                      m_case == 0 ? tool_id::kRotate : tool_id::kScale);
      const tCPointF centre = text->GetTextPlacement() +
                              tCPointF(canvas->GetWidth() / 2.0f, canvas->GetHeight() / 2.0f);
      // Rotate: from 150 cells left of the centre round by 30 degrees.
      // Scale: from the centre to the right.
      const tCPointF from = m_case == 0 ? centre + tCPointF(-150.0f, 0.0f) : centre;
      std::vector<Step> steps;
      const tCPoint press = WindowPixelOf(canvas, from);
      // The drag starts from where the pointer is as it begins.
      steps.push_back(Step::Move(press.x, press.y));
      steps.push_back(Step::Button(0, true, press.x, press.y));
      // The drag starts from where the pointer is as it begins.
      steps.push_back(Step::Move(press.x, press.y));
      tCPoint at = press;
      for (int i = 1; i <= 6; ++i) {
        const float f = static_cast<float>(i) / 6.0f;
        const tCPointF p =
            m_case == 0 ? centre + tCPointF(-150.0f * std::cos(f * kPi / 6.0f),
                                            -150.0f * std::sin(f * kPi / 6.0f))
                        : centre + tCPointF(f * kScaleDragCells, 0.0f);
        at = WindowPixelOf(canvas, p);
        steps.push_back(Step::Move(at.x, at.y));
      }
      steps.push_back(Step::Button(0, false, at.x, at.y));
      backend.ScriptInput(window, steps);
      m_step = 1;
    } else if (m_step == 1 && backend.GetScriptedStepsLeft() == 0) {
      r.rotation = text->GetTextRotation();
      r.placement = text->GetTextPlacement();
      r.fontSize = FontSize();
      m_dragged = Cells(canvas);
      r.cellsChanged = !Same(m_dragged, m_start);
      for (const CPaintCell& cell : m_dragged) r.inked += (cell.colour >> 24) != 0;
      SendToBackbone(CDWKBackbone::kMessageUndo, this, 0);
      m_step = 2;
      m_wait = ticks + 2;
    } else if (m_step == 2 && ticks >= m_wait) {
      r.undoneBitForBit = Same(Cells(canvas), m_start);
      r.undoneRotation = text->GetTextRotation();
      r.undoneFontSize = FontSize();
      // The overlay's handles report records like this one.
      XFormRecord record;
      record.flags = XFormRecord::kMayMove | XFormRecord::kMayRotate | XFormRecord::kMayScale;
      record.offset = text->GetTextPlacement() +
                      tCPointF(canvas->GetWidth() / 2.0f, canvas->GetHeight() / 2.0f);
      CTextLayer::OnTransformOverlay(text, 0, 0, &record, 0);
      record.rotation = -r.rotation;
      record.scaleX = record.scaleY = r.fontSize / kTextSize;
      CTextLayer::OnTransformOverlay(text, 0, 0, &record, 2);
      CTextLayer::OnTransformOverlay(text, 0, 0, &record, 1);
      r.overlaySame = Same(Cells(canvas), m_dragged);
      SendToBackbone(CDWKBackbone::kMessageUndo, this, 0);
      m_step = 3;
      m_wait = ticks + 2;
    } else if (m_step == 3 && ticks >= m_wait) {
      ++m_case;
      m_step = 0;
    }
  }

  int m_case = 0;
  int m_step = 0;
  int m_wait = 0;
  std::vector<CPaintCell> m_start, m_dragged;
  platform::headless::HeadlessPlatform& m_headless;
};

class ProgramTextBoxDragCheck
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {};

TEST_F(ProgramTextBoxDragCheck, RotateAndScaleDragsRenderTheTextAgainAndUndoGivesTheCellsBack) {
  DragApp app(headless);
  ASSERT_EQ(Run(app), 0);
  ASSERT_LT(app.ticks, kTickLimit) << "a drag never ended";
  ASSERT_NE(app.text, nullptr);
  const char* names[] = {"rotate", "scale"};
  for (int i = 0; i < 2; ++i) {
    const SDragResult& r = app.results[i];
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(app.picked[i], 0);
    EXPECT_TRUE(r.cellsChanged);
    EXPECT_GT(r.inked, 100) << "the dragged text still shows";
    EXPECT_TRUE(r.undoneBitForBit) << "undo gives the cells back bit for bit";
    EXPECT_FLOAT_EQ(r.undoneRotation, 0.0f);
    EXPECT_FLOAT_EQ(r.undoneFontSize, kTextSize);
    EXPECT_TRUE(r.overlaySame) << "the overlay's record makes the drag's cells";
    EXPECT_EQ(r.placement, tCPointF(0.0f, 0.0f)) << "the box turns and grows about its centre";
  }
  // A drag starts from where the pointer is as its loop begins; on a
  // loaded machine the loop can begin a step or two into the scripted
  // moves, so a drag turns or grows by at most its whole path and by at
  // least part of it. Thirty degrees is a twelfth of a turn, either way
  // round.
  EXPECT_GT(std::fabs(app.results[0].rotation), 1.0f / 36.0f);
  EXPECT_LT(std::fabs(app.results[0].rotation), 1.0f / 12.0f + 0.003f);
  EXPECT_FLOAT_EQ(app.results[0].fontSize, kTextSize);
  // Crisp: the letters are set in a larger size, not the cells enlarged.
  const float grown = kTextSize * (1.0f + kScaleDragCells * 0.005f);
  EXPECT_GT(app.results[1].fontSize, kTextSize + (grown - kTextSize) / 3.0f);
  EXPECT_LT(app.results[1].fontSize, grown + 0.3f);
  EXPECT_FLOAT_EQ(app.results[1].rotation, 0.0f);
}

TEST_F(ProgramTextBoxDragCheck, APaintingResizedWithItsContentSizesTheLettersAndUndoTakesItBack) {
  DragApp app(headless);
  app.resizeCheck = true;
  ASSERT_EQ(Run(app), 0);
  ASSERT_LT(app.ticks, kTickLimit);
  ASSERT_NE(app.text, nullptr);
  EXPECT_EQ(app.resized, 0);
  EXPECT_GT(app.resizedWidth, 0);
  EXPECT_EQ(app.resizedPlacement, tCPointF(20.0f, -40.0f));
  EXPECT_FLOAT_EQ(app.resizedFontSize, 2.0f * kTextSize) << "the letters are set larger";
  EXPECT_EQ(app.undonePlacement, tCPointF(10.0f, -20.0f));
  EXPECT_FLOAT_EQ(app.undoneFontSize, kTextSize);
  EXPECT_TRUE(app.undoneBitForBit);
}

}  // namespace
