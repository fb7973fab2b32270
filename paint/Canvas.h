#pragma once
#include <cstdint>

#include "framework/base/CmdTarget.h"
#include "framework/imaging/Image.h"
#include "paint/PaintCellMap.h"

class CWidget;

// The painting surface as the paint code sees it: its size, its paint, the
// selection mask and the view values the selection outline reads. The
// view, the renderer and the input routing join it when the canvas view is
// built; until then it has no widget.
class CCanvas : public tCCmdTarget {
 public:
  // Sent to the backbone with the new selection flag when it changes.
  static constexpr uint32_t kMessageSelectionModeChanged = 0xFF001106u;

  CCanvas(int width, int height);
  ~CCanvas() override;

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  // Null while the canvas has no view.
  CWidget* GetWidget() const { return m_widget; }
  CPaintCellMap* GetPaintCellMap() { return &m_paintCellMap; }
  // One element per cell: high byte 255 minus the selection coverage, low
  // byte the stencils' mask.
  CImage16* GetSelectionMask() { return &m_selectionMask; }
  CImage* GetCompositeImage() { return &m_composite; }

  int GetSelectionMode() const { return m_selectionMode; }
  void SetSelectionMode(int flag);

  float viewZoom = 1.0f;
  // In turns.
  float viewRotation = 0.0f;
  float displayScale = 1.0f;
  // Written by the selection outline: no selected cell is visible.
  int noSelectionVisible = 0;
  // While set no marching ants are drawn or refreshed.
  int outlineSuppressed = 0;

 private:
  int m_width;
  int m_height;
  CWidget* m_widget = nullptr;
  CPaintCellMap m_paintCellMap;
  CImage16 m_selectionMask;
  CImage m_composite;
  int m_selectionMode = 0;
};
