#pragma once
#include <cstddef>
#include <vector>

#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "framework/imaging/ImNav.h"
#include "paint/Layer.h"
#include "paint/layers/LayerManager.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tools/base/StrokeTarget.h"
#include "tools/base/ToolBase.h"

// A drag as the canvas hands it to the tool, on the current layer: the
// first point starts the stroke, the last ends it and those between come
// 8 ms apart on the fake clock. It is kept for undo as one step, and the
// layer's change is told as the canvas tells it.
inline void StrokeOnCurrentLayer(CCanvas* canvas, CToolBase* tool,
                                 platform::headless::HeadlessPlatform& headless,
                                 const std::vector<SStrokePoint>& points) {
  CLayerManager& layers = *canvas->GetLayerManager();
  auto* const layer = dynamic_cast<CLayer*>(layers.GetCurrentLayer());
  if (!tool || !layer || points.size() < 2) return;
  CImNav8 grain(canvas->GetBlankGrain());
  SStrokeTarget target;
  target.layer = layer;
  target.paintCells = layer->GetPaintCellMap();
  target.grain = &grain;
  canvas->BeginUndoRecord(0);
  tool->StrokeStart(canvas, target, points.front());
  for (size_t i = 1; i + 1 < points.size(); ++i) {
    headless.GetClock().AdvanceMilliseconds(8);
    SStrokePoint p = points[i];
    tool->StrokePoint(canvas, target, &p, 1);
  }
  tool->StrokeEnd(canvas, target, points.back());
  canvas->EndUndoRecord();
  canvas->SendToBackbone(CDWKBackbone::kMessageLayerChanged, canvas, layers.GetCurrentIndex());
}
