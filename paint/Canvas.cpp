/*
 * Builds the cell map, selection mask and composite at one shared size, and tells the backbone
 * when the selection mode changes.
 */
#include "paint/Canvas.h"

CCanvas::CCanvas(int width, int height)
    : m_width(width),
      m_height(height),
      m_paintCellMap(width, height),
      m_selectionMask(width, height),
      m_composite(width, height) {}

CCanvas::~CCanvas() = default;

void CCanvas::SetSelectionMode(int flag) {
  const bool changed = flag != m_selectionMode;
  // Stored before the message goes out, so a receiver asking GetSelectionMode() gets the new flag.
  m_selectionMode = flag;
  if (changed) SendToBackbone(kMessageSelectionModeChanged, this, flag);
}
