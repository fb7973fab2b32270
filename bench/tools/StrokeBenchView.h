#pragma once
#include "canvas/Canvas.h"
#include "canvas/Renderer.h"
#include "document/project/ProjectInfo.h"
#include "framework/widgets/Widget.h"
#include "paint/Layer.h"
#include "paint/LayerBackbone.h"

// A painting's canvas shown in a window, with its renderer: a stroke on it
// pays for what a painter waits on, the composing of the changed area and
// the window's invalidation as well as the stepping and the fill.
class CStrokeBenchView : public CLayerBackbone {
 public:
  CStrokeBenchView(int side, int windowWidth, int windowHeight) {
    SetLayerBackbone(this);
    m_parent.SetSize(windowWidth, windowHeight, 0);
    m_shown->SetSize(windowWidth, windowHeight, 0);
    m_parent.AddChild(m_shown, 0);
    m_canvas.SetWidget(m_shown);
    m_canvas.Init();
    CProjectInfo description;
    description.width = side;
    description.height = side;
    m_canvas.SetUpForSize(description);
    m_renderer.SetUp();
    m_canvas.SetZoom(1.0f, 0);
    m_canvas.SetViewOrigin((windowWidth - side) / 2, (windowHeight - side) / 2, 0);
  }
  ~CStrokeBenchView() override {
    m_canvas.SetWidget(nullptr);
    SetLayerBackbone(nullptr);
  }
  CStrokeBenchView(const CStrokeBenchView&) = delete;
  CStrokeBenchView& operator=(const CStrokeBenchView&) = delete;

  CCanvas& Canvas() { return m_canvas; }
  CPaintCellMap* PaintCells() {
    auto* layer = dynamic_cast<CLayer*>(m_canvas.GetLayerManager()->GetLayer(0));
    return layer ? layer->GetPaintCellMap() : nullptr;
  }

  tCCmdTarget* GetTransformTarget() override { return nullptr; }
  void SetTransformShown(int, int) override {}
  void EndTransform(tCCmdTarget*, int) override {}
  int HasCanvas() override { return 1; }
  int HasCanvasView() override { return 1; }
  CTN3Renderer* GetRenderer() override { return &m_renderer; }
  tCPoint GetCanvasSize() override { return {m_canvas.GetWidth(), m_canvas.GetHeight()}; }

 private:
  CWidget m_parent;
  CWidget* m_shown = new CWidget();
  CCanvas m_canvas;
  CTN3Renderer m_renderer;
};
