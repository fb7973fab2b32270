/*
 * Builds a canvas, ties its parts to it, and looks up the renderer and its lights through the
 * backbone at each call, giving null when there is no backbone.
 */
#include "canvas/Canvas.h"

#include "canvas/Renderer.h"
#include "paint/LayerBackbone.h"
#include "paint/undo/UndoManager.h"

CCanvas::CCanvas() : tracing(CreateCanvasTracing()) {}

CCanvas::CCanvas(int width, int height) : CCanvas() {
  this->width = width;
  this->height = height;
  ReplaceSizedStores();
}

CCanvas::~CCanvas() = default;

int CCanvas::Init() {
  layers.SetCanvas(this);
  if (tracing) tracing->SetCanvas(this);
  return blankGrain.Resize(4, 4);
}

void CCanvas::SetSelectionMode(int flag) {
  const bool changed = flag != selectionMode;
  selectionMode = flag;
  // The flag is stored first, so a receiver that reads it back gets the new value; an equal value
  // sends nothing.
  if (changed) SendToBackbone(kMessageSelectionModeChanged, this, flag);
}

CLayerRecorder* CCanvas::GetLayerRecorder() { return m_undo; }

CTN3Renderer* CCanvas::GetRenderer() const {
  CLayerBackbone* backbone = GetLayerBackbone();
  return backbone ? backbone->GetRenderer() : nullptr;
}

const tCArray<SRenderLight>* CCanvas::GetPaintLights() const {
  CTN3Renderer* renderer = GetRenderer();
  return renderer ? &renderer->GetLights() : nullptr;
}
