// Stickers in the running program on the headless display: the test
// command places three stickers of a built-in sheet on a new sticker
// layer; the move tool drags one, and the window's pixels follow it, and
// the painter's undo and redo take the move back and forth while its frame
// is still open; the rotate tool turns another; the
// pen's eraser end takes another away, leaving the cells under it clear so
// that the paper shows; a save and an open bring the layer's cells and the
// painting's sheet back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "content/stickers/StickerLayer.h"
#include "content/stickers/StickerManager.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/Widget.h"
#include "paint/ToolIds.h"
#include "paint/layers/LayerManager.h"
#include "document/project/ProjectInfo.h"
#include "tests/app/PenDragSteps.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/app/WindowPixmap.h"
#include "tests/paint/PaintMapTesting.h"

namespace {

using Step = platform::headless::HeadlessBackend::InputStep;
using WindowImage = platform::headless::HeadlessBackend::WindowImage;

constexpr int kTickLimit = 900;
// The star is dragged this far, in cells.
constexpr float kDragX = 60.0f;
constexpr float kDragY = -80.0f;

uint32_t Red(uint32_t c) { return (c >> 16) & 0xFFu; }
uint32_t Green(uint32_t c) { return (c >> 8) & 0xFFu; }
uint32_t Blue(uint32_t c) { return c & 0xFFu; }

enum class EPhase { kStart, kMoving, kTurning, kErasing, kDone };

class StickerApp : public CDWKApp {
 public:
  StickerApp(platform::headless::HeadlessPlatform& headless, std::string file)
      : m_headless(headless), m_file(std::move(file)) {}

  int TickHook() override {
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    ++ticks;
    CCanvas* canvas = GetBackbone()->GetCanvas();
    auto& backend = m_headless.GetBackend();
    const bool settled = ScriptedInputSettled(backend) && !canvas->GetStrokeActive();
    if (phase == EPhase::kStart && ticks == 2) {
      layerCount = canvas->GetLayerManager()->GetLayerCount();
      CStickerLayer* layer = Stickers();
      if (!layer || layer->GetStickerCount() != 3) return Quit(result);
      for (int i = 0; i < 3; ++i) placed.push_back(layer->GetSticker(i)->GetPosition());
      looks.placed = Look();
      backend.GetWindowImage(GetMainWindow()->GetHandle(), windows[0]);
      picked = SendToBackbone(CDWKBackbone::kMessagePickTool, this, tool_id::kMove);
      m_headless.GetClock().AdvanceMilliseconds(500);
      // The star, from its centre.
      const tCPoint from = WindowPixelOf(placed[1]);
      const tCPoint to = WindowPixelOf(placed[1] + tCPointF(kDragX, kDragY));
      std::vector<Step> steps{Step::Move(from.x, from.y), Step::Button(0, true, from.x, from.y),
                              Step::Move(from.x, from.y)};
      for (int i = 1; i <= 8; ++i)
        steps.push_back(Step::Move(from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8));
      steps.push_back(Step::Button(0, false, to.x, to.y));
      backend.ScriptInput(GetMainWindow()->GetHandle(), steps);
      phase = EPhase::kMoving;
    } else if (phase == EPhase::kMoving && settled && ++m_idle > 2) {
      m_idle = 0;
      moved = Stickers()->GetSticker(1)->GetPosition();
      looks.moved = UndoneAndRedone(looks.moveUndone, looks.moveRedone);
      starFrom = WindowPixelOf(placed[1]);
      starTo = WindowPixelOf(moved);
      discAt = WindowPixelOf(placed[0]);
      backend.GetWindowImage(GetMainWindow()->GetHandle(), windows[1]);
      // The rotate tool turns the heart by a quarter: from the right of its
      // centre round to below it.
      SendToBackbone(CDWKBackbone::kMessagePickTool, this, tool_id::kRotate);
      const tCPointF heart = placed[2];
      std::vector<Step> steps;
      for (int i = 0; i <= 8; ++i) {
        const float turn = 1.5707964f * static_cast<float>(i) / 8.0f;
        const tCPoint p = WindowPixelOf(heart + tCPointF(30.0f * std::cos(turn), 30.0f * std::sin(turn)));
        if (i == 0) {
          steps.push_back(Step::Move(p.x, p.y));
          steps.push_back(Step::Button(0, true, p.x, p.y));
        }
        // The last point comes with the release alone, as one pump may
        // bring the last move and the release together.
        if (i < 8) steps.push_back(Step::Move(p.x, p.y));
        if (i == 8) steps.push_back(Step::Button(0, false, p.x, p.y));
      }
      backend.ScriptInput(GetMainWindow()->GetHandle(), steps);
      phase = EPhase::kTurning;
    } else if (phase == EPhase::kTurning && settled && ++m_idle > 2) {
      m_idle = 0;
      heartTurn = Stickers()->GetSticker(2)->params.rotation;
      looks.turned = Look();
      // Another tool closes the frame the press may have opened; the pen's
      // eraser end then takes the disc away.
      SendToBackbone(CDWKBackbone::kMessagePickTool, this, tool_id::kPen);
      looks.penPicked = Look();
      const tCPoint at = WindowPixelOf(placed[0]);
      std::vector<Step> steps = PenDragSteps({at, at + tCPoint(1, 0), at + tCPoint(2, 0)}, 0.3f, 0.3f);
      for (Step& step : steps) step.pen.eraser = true;
      backend.ScriptInput(GetMainWindow()->GetHandle(), steps);
      phase = EPhase::kErasing;
    } else if (phase == EPhase::kErasing && settled && ++m_idle > 2) {
      CStickerLayer* layer = Stickers();
      left = layer->GetStickerCount();
      const tCPoint disc{static_cast<int>(placed[0].x), static_cast<int>(placed[0].y)};
      const CPaintCell* cell = CellAt(*layer->GetPaintCellMap(), disc.x, disc.y);
      discCell = cell ? cell->colour : 0;
      backend.GetWindowImage(GetMainWindow()->GetHandle(), windows[2]);
      // Undo puts the disc back in its place, redo takes it away again.
      SendToBackbone(CDWKBackbone::kMessageUndo, this, 0);
      layer = Stickers();
      undoneCount = layer ? layer->GetStickerCount() : -1;
      const CPaintCell* back = layer ? CellAt(*layer->GetPaintCellMap(), disc.x, disc.y) : nullptr;
      undoneCell = back ? back->colour : 0;
      SendToBackbone(CDWKBackbone::kMessageRedo, this, 0);
      layer = Stickers();
      if (!layer) return Quit(result);
      redoneCount = layer->GetStickerCount();
      saved = Cells(layer);
      for (int i = 0; i < layer->GetStickerCount(); ++i) savedParams.push_back(*layer->GetStickerParams(i));
      saveResult = FileMessage(CDWKBackbone::kMessageSavePainting);
      NewPaintingMessage();
      openResult = FileMessage(CDWKBackbone::kMessageOpenPainting);
      reopenedLayers = canvas->GetLayerManager()->GetLayerCount();
      CLayerBase* reopenedLayer = canvas->GetLayerManager()->GetLayer(1);
      reopenedKind = reopenedLayer ? reopenedLayer->GetKind() : -1;
      if (CStickerLayer* back = Stickers()) {
        for (int i = 0; i < back->GetStickerCount(); ++i)
          reopenedParams.push_back(*back->GetStickerParams(i));
      }
      if (auto* paint = dynamic_cast<CLayer*>(reopenedLayer)) reopened = Cells(paint);
      paintingSheets = GetBackbone()->GetStickerManager()->GetPaintingSheetCount();
      phase = EPhase::kDone;
      return Quit(result);
    }
    m_headless.GetClock().AdvanceMilliseconds(20);
    if (ticks >= kTickLimit && !IsQuitting()) return Quit(result);
    return result;
  }

  tCPoint WindowPixelOf(tCPointF cell) const {
    CCanvas* canvas = GetBackbone()->GetCanvas();
    const tCPointF at = canvas->CanvasToWindow(cell);
    const tCPoint widget = canvas->GetWidget()->GetFrame().TopLeft();
    return {widget.x + static_cast<int>(std::lround(at.x)), widget.y + static_cast<int>(std::lround(at.y))};
  }
  static uint32_t Pixel(const WindowImage& image, tCPoint p) {
    return image.pixels[static_cast<size_t>(p.y * image.width + p.x)] & 0xFFFFFFu;
  }

  EPhase phase = EPhase::kStart;
  int ticks = 0, picked = -1, layerCount = 0, left = -1;
  std::vector<tCPointF> placed;
  tCPointF moved;
  float heartTurn = -1.0f;
  // Where the window shows the star before and after, and the disc.
  tCPoint starFrom, starTo, discAt;
  uint32_t discCell = 0xFFFFFFFFu, undoneCell = 0;
  int undoneCount = -1, redoneCount = -1;
  WindowImage windows[3];
  std::vector<uint32_t> saved, reopened;
  std::vector<SStickerParams> savedParams, reopenedParams;
  // The sticker layer's stickers and cells before and after the move, after
  // its undo and its redo, after the turn and once the pen is picked. The
  // turn's drag writes no step of its own.
  struct SLooks {
    std::string placed, moved, moveUndone, moveRedone, turned, penPicked;
  } looks;
  int saveResult = -1, openResult = -1, reopenedLayers = 0, reopenedKind = -1, paintingSheets = -1;

 private:
  int Quit(int result) {
    QuitWithoutSaving(*this);
    return result;
  }
  CStickerLayer* Stickers() {
    return dynamic_cast<CStickerLayer*>(GetBackbone()->GetCanvas()->GetLayerManager()->GetLayer(1));
  }
  std::string Look() {
    CStickerLayer* layer = Stickers();
    if (!layer) return "no sticker layer";
    std::string look;
    for (int i = 0; i < layer->GetStickerCount(); ++i)
      look.append(reinterpret_cast<const char*>(layer->GetStickerParams(i)),
                  sizeof(SStickerParams));
    for (const uint32_t cell : Cells(layer))
      look.append(reinterpret_cast<const char*>(&cell), sizeof cell);
    return look;
  }
  // The look after a step; its undo's and its redo's, run as the painter
  // runs them with the step's frame still open, into the two given.
  std::string UndoneAndRedone(std::string& undone, std::string& redone) {
    constexpr uint32_t kUndo = 0xB2DFA095u;
    constexpr uint32_t kRedo = 0xB2DFA096u;
    const std::string after = Look();
    GetUIManager()->ExecuteCommand(kUndo, {}, nullptr);
    undone = Look();
    GetUIManager()->ExecuteCommand(kRedo, {}, nullptr);
    redone = Look();
    return after;
  }
  std::vector<uint32_t> Cells(CLayer* layer) {
    std::vector<uint32_t> cells;
    const tCRect bounds = layer->GetPaintCellMap()->GetBounds();
    for (int y = 0; y < bounds.bottom; ++y)
      for (int x = 0; x < bounds.right; ++x) {
        const CPaintCell* cell = CellAt(*layer->GetPaintCellMap(), x, y);
        cells.push_back(cell ? cell->colour : 0);
      }
    return cells;
  }
  int FileMessage(uint32_t code) {
    CProjectInfo request;
    request.name = u"Stickers";
    tCString path;
    path.AssignNarrow(m_file.c_str());
    request.file = tCFRef(path);
    return SendToBackbone(code, this, PayloadOf(&request));
  }
  void NewPaintingMessage() {
    CProjectInfo request = GetBackbone()->GetProject();
    SendToBackbone(CDWKBackbone::kMessageNewPainting, this, PayloadOf(&request));
  }

  platform::headless::HeadlessPlatform& m_headless;
  std::string m_file;
  int m_idle = 0;
};

class ProgramStickerCheck : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {
 protected:
  ProgramStickerCheck() { setenv("TINTORA_TEST_STICKERS", "1", 1); }
  ~ProgramStickerCheck() override { unsetenv("TINTORA_TEST_STICKERS"); }
  // The built-in sheets the build wrote, beside the scratch program.
  void LinkStickerFolder() {
    std::filesystem::create_directories(scratch.Path("program"));
    std::error_code linkedBefore;
    std::filesystem::create_directory_symlink(std::filesystem::path(TINTORA_BUILD_FOLDER) / "Stickers",
                                              scratch.Path("program/Stickers"), linkedBefore);
  }
};

TEST_F(ProgramStickerCheck, StickersArePlacedDraggedErasedSavedAndOpenedAgain) {
  LinkStickerFolder();
  headless.GetBackend().AttachPen(true);
  StickerApp app(headless, scratch.Path("stickers.ptg"));
  // With the name of the sticker folder.
  const int ran = Run(app, {{233, u"Stickers"}});
  headless.GetBackend().AttachPen(false);
  ASSERT_EQ(ran, 0);
  ASSERT_EQ(app.phase, EPhase::kDone) << "stopped after tick " << app.ticks;
  for (int i = 0; i < 3; ++i) SaveWindowPixmap(app.windows[i], std::string("stickers-") + "abc"[i]);
  EXPECT_EQ(app.layerCount, 2);
  EXPECT_EQ(app.picked, 0);
  // The star followed the pointer, and so did its pixels: yellow where it
  // went, the paper where it was.
  EXPECT_NEAR(app.moved.x - app.placed[1].x, kDragX, 2.0f);
  EXPECT_NEAR(app.moved.y - app.placed[1].y, kDragY, 2.0f);
  const uint32_t starBefore = StickerApp::Pixel(app.windows[0], app.starFrom);
  // The frame's pivot mark covers the star's middle: any of the points
  // around it will do.
  uint32_t starAfter = StickerApp::Pixel(app.windows[1], app.starTo);
  const auto yellowness = [](uint32_t p) { return static_cast<int>(Red(p)) - static_cast<int>(Blue(p)); };
  for (const tCPoint d : {tCPoint(0, 15), tCPoint(15, 0), tCPoint(-15, 0), tCPoint(0, -15)}) {
    const uint32_t p = StickerApp::Pixel(app.windows[1], app.starTo + d);
    if (yellowness(p) > yellowness(starAfter)) starAfter = p;
  }
  const uint32_t starLeft = StickerApp::Pixel(app.windows[1], app.starFrom);
  EXPECT_GT(Red(starBefore), Blue(starBefore) + 100) << std::hex << starBefore;
  EXPECT_GT(Red(starAfter), Blue(starAfter) + 100)
      << std::hex << starAfter << std::dec << " at " << app.starTo.x << "," << app.starTo.y
      << " from " << app.starFrom.x << "," << app.starFrom.y << " moved " << app.moved.x << ","
      << app.moved.y;
  EXPECT_LT(Red(starLeft), Blue(starLeft) + 40) << std::hex << starLeft;
  // The heart turned by the quarter the pointer went round it.
  EXPECT_NEAR(app.heartTurn, 0.75f, 0.02f);
  // The disc is gone from the layer and its cells are clear: the paper shows.
  EXPECT_EQ(app.left, 2);
  EXPECT_EQ(app.discCell >> 24, 0u) << std::hex << app.discCell;
  const uint32_t discBefore = StickerApp::Pixel(app.windows[0], app.discAt);
  const uint32_t discAfter = StickerApp::Pixel(app.windows[2], app.discAt);
  EXPECT_GT(Red(discBefore), Green(discBefore) + 100) << std::hex << discBefore;
  EXPECT_LT(Red(discAfter), Green(discAfter) + 40) << std::hex << discAfter;
  // The move is undone to the placed stickers and redone, its frame still
  // open; picking the pen after the turn applies nothing again.
  EXPECT_NE(app.looks.moved, app.looks.placed);
  EXPECT_TRUE(app.looks.moveUndone == app.looks.placed) << "undo of the move";
  EXPECT_TRUE(app.looks.moveRedone == app.looks.moved) << "redo of the move";
  EXPECT_NE(app.looks.turned, app.looks.moved);
  EXPECT_TRUE(app.looks.penPicked == app.looks.turned) << "the pen picked";
  EXPECT_EQ(app.undoneCount, 3);
  EXPECT_EQ(app.undoneCell >> 24, 0xFFu) << std::hex << app.undoneCell;
  EXPECT_EQ(app.redoneCount, 2);
  // Saved and opened again: the layer's cells and the painting's sheet.
  EXPECT_EQ(app.saveResult, 0);
  EXPECT_EQ(app.openResult, 0);
  EXPECT_EQ(app.reopenedLayers, 2);
  EXPECT_EQ(app.reopened.size(), app.saved.size());
  const auto painted = [](const std::vector<uint32_t>& cells) {
    return std::count_if(cells.begin(), cells.end(), [](uint32_t c) { return (c >> 24) != 0; });
  };
  EXPECT_GT(painted(app.saved), 1000);
  EXPECT_TRUE(app.reopened == app.saved)
      << "the layer's cells came back changed: " << painted(app.saved) << " painted before, "
      << painted(app.reopened) << " after, kind " << app.reopenedKind;
  EXPECT_EQ(app.paintingSheets, 1);
  // A sticker layer again, with the same stickers, not their paint.
  EXPECT_EQ(app.reopenedKind, CLayerBase::kKindSticker);
  ASSERT_EQ(app.reopenedParams.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(app.reopenedParams[i].stickerIndex, app.savedParams[i].stickerIndex) << i;
    EXPECT_EQ(app.reopenedParams[i].x, app.savedParams[i].x) << i;
    EXPECT_EQ(app.reopenedParams[i].rotation, app.savedParams[i].rotation) << i;
  }
}

}  // namespace
