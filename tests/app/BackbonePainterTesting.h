/*
 * Fixture for tests that drive the painter with a scripted pen. SetUp builds a headless main
 * window, hangs a canvas widget under its backdrop and ties that widget to the backbone's canvas,
 * so the window has to come first. A test then sets up the painting by messages to the backbone,
 * drags the pen through a list of cells and reads single cells back from the current layer.
 */
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "canvas/input/CanvasPointerInput.h"
#include "framework/app/App.h"
#include "framework/app/WinWindow.h"
#include "framework/base/FileTypeList.h"
#include "framework/widgets/Backdrop.h"
#include "paint/Layer.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/app/PenDragSteps.h"
#include "tests/app/StrokeWatch.h"
#include "tests/paint/PaintMapTesting.h"

// A main window of 1000 x 800 whose canvas widget, filling it, shows the
// backbone's canvas; a pen is plugged in.
class BackbonePainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Other tests of the same process may have emptied the tables.
    ASSERT_EQ(BuildCodecTables(), 0);
    headless.GetBackend().AttachPen(true);
    backdrop = new CBackdrop();
    ASSERT_EQ(app.CreateMainWindowSized(backdrop, -1, 1000, 800, "Tintora", 1), 0);
    ASSERT_EQ(app.PostInit(), 0);
    shown = new CWidget();
    shown->SetId(CCanvas::kCanvasWidgetId);
    shown->SetSize(1000, 800, 0);
    shown->SetHitTestable(1);
    backdrop->AddChild(shown, 0);
    backdrop->SetReady();
    // The target is set for the whole process while the watch dies with the fixture, so TearDown
    // has to clear it.
    tCCmdTarget::SetBackdropTarget(&watch);
    ASSERT_EQ(backbone.Init(), kResultSuccess);
    canvas = backbone.GetCanvas();
    ASSERT_EQ(canvas->InstallDisplayCallbacks(shown), 0);
    platform::headless::RunUntilIdle(1000);
    // Presses right after the window came up are ignored.
    headless.GetClock().AdvanceMilliseconds(500);
  }
  void TearDown() override {
    tCCmdTarget::SetBackdropTarget(nullptr);
    app.DestroyTabletManager();
    canvas->SetWidget(nullptr);
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(1000);
  }

  void NewPainting(int width, int height) {
    CProjectInfo request;
    request.width = width;
    request.height = height;
    ASSERT_EQ(backbone.SendToBackbone(CDWKBackbone::kMessageNewPainting, nullptr,
                                      PayloadOf(&request)),
              0);
    ASSERT_EQ(canvas->GetWidth(), width);
  }

  // A pen drag through the painting's cells (their centres), the pressure
  // rising evenly from the first to the last.
  void DragThrough(const std::vector<tCPointF>& cells, float from, float to) {
    std::vector<tCPoint> points;
    for (const tCPointF& cell : cells) {
      // Cell 100 is aimed at as 100.5, its centre; floor then picks the window pixel holding that
      // point, also left of zero, where a plain cast would round the other way.
      const tCPointF at = canvas->CanvasToWindow({cell.x + 0.5f, cell.y + 0.5f});
      points.push_back({static_cast<int>(std::floor(at.x)), static_cast<int>(std::floor(at.y))});
    }
    platform::headless::HeadlessBackend& backend = headless.GetBackend();
    backend.ScriptInput(GetMainWindow()->GetHandle(), PenDragSteps(points, from, to));
    platform::headless::RunUntilIdle(5000);
    ASSERT_EQ(backend.GetScriptedStepsLeft(), 0);
  }

  CPaintCell Cell(int x, int y) {
    auto* const layer = static_cast<CLayer*>(canvas->GetLayerManager()->GetCurrentLayer());
    // A place without a cell reads as a zeroed one, so its depth counts as unpainted.
    const CPaintCell* cell = CellAt(*layer->GetPaintCellMap(), x, y);
    return cell ? *cell : CPaintCell{};
  }

  // Declared first: the watch takes its clock while being built, and members are destroyed in
  // reverse order, so the platform goes last.
  platform::headless::HeadlessPlatform headless;
  StrokeWatch<> watch{headless.GetClock()};
  CApp app;
  CBackdrop* backdrop = nullptr;
  CWidget* shown = nullptr;
  CDWKBackbone backbone;
  CCanvas* canvas = nullptr;
};
