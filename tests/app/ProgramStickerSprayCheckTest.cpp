// The sticker spray in the running program on the headless display: the
// painter picks the spray and drags a stroke across the canvas; stickers
// of the first built-in sheet land along it on the untouched layer, made
// a sticker layer for them, the window shows them, one undo takes the whole stroke away and
// redo brings it back, and a save and an open bring the pixels back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "content/stickers/StickerLayer.h"
#include "document/project/ProjectInfo.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/Widget.h"
#include "paint/ToolIds.h"
#include "tools/StickerGun.h"
#include "paint/layers/LayerManager.h"
#include "tests/app/PenDragSteps.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/app/WindowPixmap.h"
#include "tests/paint/PaintMapTesting.h"

namespace {

using WindowImage = platform::headless::HeadlessBackend::WindowImage;

constexpr int kTickLimit = 900;

enum class EPhase { kStart, kSpraying, kDone };

class SprayApp : public CDWKApp {
 public:
  // paperUsed: the layer under the stroke is no longer untouched.
  SprayApp(platform::headless::HeadlessPlatform& headless, std::string file, bool paperUsed)
      : m_headless(headless), m_file(std::move(file)), m_paperUsed(paperUsed) {}

  int TickHook() override {
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    ++ticks;
    CCanvas* canvas = GetBackbone()->GetCanvas();
    auto& backend = m_headless.GetBackend();
    const bool settled = ScriptedInputSettled(backend) && !canvas->GetStrokeActive();
    // Across the middle of the view, in window pixels, once the view has
    // stayed where it is for a tick: the window's first layout may still
    // move it after the first ticks, and a drag scripted before would land
    // beside the cells it was aimed at.
    const tCRect frame = canvas->GetWidget()->GetFrame();
    const float middle = static_cast<float>(frame.bottom - frame.top) / 2.0f;
    const float span = static_cast<float>(frame.right - frame.left);
    const tCPointF start = canvas->WindowToCanvas({span * 0.2f, middle});
    const bool viewStill = start.x == m_lastStart.x && start.y == m_lastStart.y;
    m_lastStart = start;
    if (phase == EPhase::kStart && ticks >= 2 && viewStill) {
      picked = SendToBackbone(CDWKBackbone::kMessagePickTool, this, tool_id::kStickerSpray);
      if (m_paperUsed) canvas->GetLayerManager()->GetCurrentLayer()->SetFresh(0);
      from = start;
      to = canvas->WindowToCanvas({span * 0.8f, middle});
      // Presses right after the window came up are ignored.
      m_headless.GetClock().AdvanceMilliseconds(500);
      const tCPoint a = WindowPixelOf(from), b = WindowPixelOf(to);
      std::vector<tCPoint> points;
      for (int i = 0; i <= 24; ++i)
        points.push_back({a.x + (b.x - a.x) * i / 24, a.y + (b.y - a.y) * i / 24});
      backend.ScriptInput(GetMainWindow()->GetHandle(), PenDragSteps(points, 0.8f, 0.8f));
      phase = EPhase::kSpraying;
    } else if (phase == EPhase::kSpraying && settled && ++m_idle > 2) {
      layerCount = canvas->GetLayerManager()->GetLayerCount();
      CStickerLayer* layer = Stickers();
      if (!layer) return Quit(result);
      for (int i = 0; i < layer->GetStickerCount(); ++i)
        placed.push_back(layer->GetSticker(i)->GetPosition());
      backend.GetWindowImage(GetMainWindow()->GetHandle(), window);
      sprayed = Cells(layer);
      SendToBackbone(CDWKBackbone::kMessageUndo, this, 0);
      undoneCount = Stickers() ? Stickers()->GetStickerCount() : 0;
      undone = Stickers() ? Cells(Stickers()) : std::vector<uint32_t>();
      SendToBackbone(CDWKBackbone::kMessageRedo, this, 0);
      layer = Stickers();
      if (!layer) return Quit(result);
      redoneCount = layer->GetStickerCount();
      redone = Cells(layer);
      saveResult = FileMessage(CDWKBackbone::kMessageSavePainting);
      CProjectInfo blank = GetBackbone()->GetProject();
      SendToBackbone(CDWKBackbone::kMessageNewPainting, this, PayloadOf(&blank));
      openResult = FileMessage(CDWKBackbone::kMessageOpenPainting);
      if (auto* paint = dynamic_cast<CLayer*>(canvas->GetLayerManager()->GetCurrentLayer()))
        reopened = Cells(paint);
      reopenedCount = Stickers() ? Stickers()->GetStickerCount() : -1;
      phase = EPhase::kDone;
      return Quit(result);
    }
    m_headless.GetClock().AdvanceMilliseconds(20);
    if (ticks >= kTickLimit && !IsQuitting()) return Quit(result);
    return result;
  }

  EPhase phase = EPhase::kStart;
  int ticks = 0, picked = -1, layerCount = 0, undoneCount = -1, redoneCount = -1;
  int reopenedCount = -1;
  int saveResult = -1, openResult = -1;
  tCPointF from, to;
  std::vector<tCPointF> placed;
  WindowImage window;
  std::vector<uint32_t> sprayed, undone, redone, reopened;

 private:
  tCPoint WindowPixelOf(tCPointF cell) const {
    CCanvas* canvas = GetBackbone()->GetCanvas();
    const tCPointF at = canvas->CanvasToWindow(cell);
    const tCPoint widget = canvas->GetWidget()->GetFrame().TopLeft();
    return {widget.x + static_cast<int>(std::lround(at.x)),
            widget.y + static_cast<int>(std::lround(at.y))};
  }
  int Quit(int result) {
    QuitWithoutSaving(*this);
    return result;
  }
  CStickerLayer* Stickers() {
    return dynamic_cast<CStickerLayer*>(GetBackbone()->GetCanvas()->GetLayerManager()->GetCurrentLayer());
  }
  static std::vector<uint32_t> Cells(CLayer* layer) {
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
    request.name = u"Spray";
    tCString path;
    path.AssignNarrow(m_file.c_str());
    request.file = tCFRef(path);
    return SendToBackbone(code, this, PayloadOf(&request));
  }

  platform::headless::HeadlessPlatform& m_headless;
  std::string m_file;
  bool m_paperUsed;
  int m_idle = 0;
  tCPointF m_lastStart{-1.0f, -1.0f};
};

class ProgramStickerSprayCheck
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {
 protected:
  // The built-in sheets the build wrote, beside the scratch program.
  void LinkStickerFolder() {
    std::filesystem::create_directories(scratch.Path("program"));
    std::error_code linkedBefore;
    std::filesystem::create_directory_symlink(
        std::filesystem::path(TINTORA_BUILD_FOLDER) / "Stickers", scratch.Path("program/Stickers"),
        linkedBefore);
  }
};

size_t Painted(const std::vector<uint32_t>& cells) {
  return static_cast<size_t>(
      std::count_if(cells.begin(), cells.end(), [](uint32_t c) { return (c >> 24) != 0; }));
}

TEST_F(ProgramStickerSprayCheck, AStrokeSpraysStickersAlongItInOneUndoStep) {
  LinkStickerFolder();
  headless.GetBackend().AttachPen(true);
  SprayApp app(headless, scratch.Path("spray.ptg"), false);
  const int ran = Run(app, {{233, u"Stickers"}});
  headless.GetBackend().AttachPen(false);
  ASSERT_EQ(ran, 0);
  ASSERT_EQ(app.phase, EPhase::kDone) << "stopped after tick " << app.ticks;
  SaveWindowPixmap(app.window, "sticker-spray");
  EXPECT_EQ(app.picked, 0);
  EXPECT_EQ(app.layerCount, 1) << "the untouched layer became the sticker layer";
  ASSERT_GE(app.placed.size(), 3u);
  // The first sticker sits where the pen came down (the stroke's first
  // smoothed point); the others scatter about the stroke, no further than
  // a nib from it.
  EXPECT_NEAR(app.placed[0].x, app.from.x, 6.0f);
  EXPECT_NEAR(app.placed[0].y, app.from.y, 1.5f);
  float furthest = app.from.x;
  for (const tCPointF& at : app.placed) {
    EXPECT_NEAR(at.y, app.from.y, 120.0f);
    furthest = std::max(furthest, at.x);
  }
  EXPECT_GT(furthest, app.from.x + (app.to.x - app.from.x) * 0.7f) << "stickers all along";
  EXPECT_GT(Painted(app.sprayed), 1000u);
  // One undo takes every sticker of the stroke, redo brings them back.
  EXPECT_EQ(app.undoneCount, 0);
  EXPECT_EQ(Painted(app.undone), 0u);
  EXPECT_EQ(app.redoneCount, static_cast<int>(app.placed.size()));
  EXPECT_TRUE(app.redone == app.sprayed);
  // Saved and opened from the file: the same pixels.
  EXPECT_EQ(app.saveResult, 0);
  EXPECT_EQ(app.openResult, 0);
  EXPECT_TRUE(app.reopened == app.sprayed) << Painted(app.reopened) << " painted after opening";
  // The stickers themselves came back, not only their paint.
  EXPECT_EQ(app.reopenedCount, static_cast<int>(app.placed.size()));
}

TEST_F(ProgramStickerSprayCheck, AStrokeOverAUsedLayerMakesAStickerLayerAboveIt) {
  LinkStickerFolder();
  headless.GetBackend().AttachPen(true);
  SprayApp app(headless, scratch.Path("spray.ptg"), true);
  const int ran = Run(app, {{233, u"Stickers"}});
  headless.GetBackend().AttachPen(false);
  ASSERT_EQ(ran, 0);
  ASSERT_EQ(app.phase, EPhase::kDone) << "stopped after tick " << app.ticks;
  EXPECT_EQ(app.layerCount, 2);
  EXPECT_GE(app.placed.size(), 3u);
  EXPECT_EQ(app.redoneCount, static_cast<int>(app.placed.size()));
}

}  // namespace
