#pragma once
#include "canvas/Canvas.h"
#include "canvas/Renderer.h"
#include "document/project/ProjectInfo.h"
#include "framework/app/App.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/Widget.h"
#include "paint/Layer.h"
#include "paint/LayerBackbone.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/layers/LayerManager.h"
#include "paint/undo/UndoManager.h"
#include "paint/undo/UndoRecordHeader.h"
#include "platform/headless/HeadlessPlatform.h"

// A painting's canvas shown in the main window as the program shows it: the
// canvas widget under the window's backdrop, with the display callbacks,
// over a painting of two layers whose upper one has a wash of paint, lit by
// the renderer, with the undo manager. A stroke on it pays for what a
// painter waits on: the stepping and the fill, the capture of the blocks
// it touches first for undo, the composing of the changed area, its
// invalidation, and the backdrop's repaint of it copied to the window.
// It is made inside a headless platform, which must outlive it.
class CStrokeBenchView : public CLayerBackbone {
 public:
  CStrokeBenchView(int side, int windowWidth, int windowHeight) {
    SetLayerBackbone(this);
    m_backdrop = new CBackdrop();
    m_app.CreateMainWindowSized(m_backdrop, -1, windowWidth, windowHeight, "Bench", 1);
    m_shown->SetSize(windowWidth, windowHeight, 0);
    m_backdrop->AddChild(m_shown, 0);
    m_canvas.Init();
    CProjectInfo description;
    description.width = side;
    description.height = side;
    m_canvas.SetUpForSize(description);
    m_undo.Reset(side, side, &m_canvas);
    m_canvas.SetUndoManager(&m_undo);
    AddWashedLayerAbove();
    m_renderer.SetUp();
    m_canvas.InstallDisplayCallbacks(m_shown);
    m_canvas.SetZoom(1.0f, 0);
    m_canvas.SetViewOrigin((windowWidth - side) / 2, (windowHeight - side) / 2, 0);
    m_backdrop->SetReady();
    m_backdrop->InvalidateRect({0, 0, windowWidth, windowHeight}, 1);
    platform::headless::RunUntilIdle(1000);
  }
  ~CStrokeBenchView() override {
    m_canvas.SetUndoManager(nullptr);
    m_canvas.SetWidget(nullptr);
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(1000);
    SetLayerBackbone(nullptr);
  }
  CStrokeBenchView(const CStrokeBenchView&) = delete;
  CStrokeBenchView& operator=(const CStrokeBenchView&) = delete;

  CCanvas& Canvas() { return m_canvas; }
  // A paint stroke's undo record, open around the stroke as the program's
  // stroke session keeps it.
  void BeginStrokeUndo() { m_canvas.BeginUndoRecord(undo_kind::kPaintBlocks); }
  void EndStrokeUndo() { m_canvas.EndUndoRecord(); }
  bool CanUndo() { return m_undo.CanUndo() != 0; }
  // The lower layer's cells, which the stroke paints.
  CPaintCellMap* PaintCells() {
    auto* layer = dynamic_cast<CLayer*>(m_canvas.GetLayerManager()->GetLayer(0));
    return layer ? layer->GetPaintCellMap() : nullptr;
  }
  // How often the backdrop has repainted its dirty area and copied it to
  // the window: once a painted point when the view shows every point.
  int PresentCount() const { return m_backdrop->GetPresentCount(); }

  tCCmdTarget* GetTransformTarget() override { return nullptr; }
  void SetTransformShown(int, int) override {}
  void EndTransform(tCCmdTarget*, int) override {}
  int HasCanvas() override { return 1; }
  int HasCanvasView() override { return 1; }
  CTN3Renderer* GetRenderer() override { return &m_renderer; }
  tCPoint GetCanvasSize() override { return {m_canvas.GetWidth(), m_canvas.GetHeight()}; }

 private:
  // A translucent wash with some depth over the whole upper layer, so that
  // the changed area is composed through a layer above the painted one; the
  // lower layer stays current.
  void AddWashedLayerAbove() {
    CLayerManager* layers = m_canvas.GetLayerManager();
    if (layers->AddLayer(0, 0, -1, 1, 0) != 0) return;
    layers->SetCurrentIndex(0);
    auto* upper = dynamic_cast<CLayer*>(layers->GetLayer(1));
    if (!upper) return;
    CPaintCellNav nav(upper->GetPaintCellMap());
    for (int y = 0; y < m_canvas.GetHeight(); ++y) {
      nav.Seek(0, y, 1);
      for (int x = 0; x < m_canvas.GetWidth(); ++x)
        nav.WriteCell({0x40183040u, static_cast<uint16_t>((x + y) & 0x3F), 0x20, 0x80});
    }
    nav.ReleaseTiles();
  }

  CApp m_app;
  CBackdrop* m_backdrop = nullptr;
  CWidget* m_shown = new CWidget();
  CCanvas m_canvas;
  CTN3Renderer m_renderer;
  CDWKUndoManager m_undo;
};
