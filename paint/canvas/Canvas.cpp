/*
 * Links the canvas to its layer stack, which Init gives its back pointer and OnMessage hands every
 * message.
 */
#include "paint/canvas/Canvas.h"

#include "paint/undo/UndoManager.h"

CCanvas::CCanvas(int width, int height)
    : m_width(width),
      m_height(height),
      m_paintCellMap(width, height),
      m_selectionMask(width, height),
      m_composite(width, height) {}

CCanvas::~CCanvas() = default;

void CCanvas::Init() { layers.SetCanvas(this); }

void CCanvas::SetSelectionMode(int flag) {
  const bool changed = flag != m_selectionMode;
  m_selectionMode = flag;
  // Sent after the store, so a receiver reading the mode back gets the new value.
  if (changed) SendToBackbone(kMessageSelectionModeChanged, this, flag);
}

// The conversion to the base class needs CDWKUndoManager's full definition; null stays null.
CLayerRecorder* CCanvas::GetLayerRecorder() { return m_undo; }

int CCanvas::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  return layers.OnMessage(code, sender, payload, set);
}
