#pragma once
#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "paint/Layer.h"
#include "tools/base/StrokeCanvas.h"

// A canvas of the benchmark's size that keeps the dirty spans a stroke
// widens and has nothing to compose: the renderer stays out of the figures.
class CStrokeBenchCanvas : public CStrokeCanvas {
 public:
  CStrokeBenchCanvas(int width, int height)
      : m_width(width), m_height(height), m_first(height, INT_MAX), m_last(height, -1) {}

  int GetWidth() const override { return m_width; }
  int GetHeight() const override { return m_height; }
  float GetZoom() const override { return 1.0f; }
  float GetRotation() const override { return 0.0f; }
  int IsProxy() const override { return 0; }
  void AddDirtySpan(int, int, int, int) override {}
  // As the painting's canvas does: only the rows a stroke marked go back.
  void ResetDirtySpans() override {
    for (int y = std::max(m_dirtyFirst, 0); y <= std::min(m_dirtyLast, m_height - 1); ++y) {
      m_first[y] = INT_MAX;
      m_last[y] = -1;
    }
    m_dirtyFirst = INT_MAX;
    m_dirtyLast = -1;
  }
  int RenderAndInvalidate(const tCRect&, int) override { return 0; }
  int* GetRowSpanFirst() override { return m_first.data(); }
  int* GetRowSpanLast() override { return m_last.data(); }
  void AddDirtyRows(int first, int last) override {
    m_dirtyFirst = std::min(m_dirtyFirst, first);
    m_dirtyLast = std::max(m_dirtyLast, last);
  }
  void AddDirtyColumns(int, int) override {}
  void RecordUndoArea(const SStrokeTarget&, const tCRect&) override {}
  // One layer: the fills read it.
  int MergeAllLayers(std::unique_ptr<CLayer>* merged) override {
    merged->reset();
    return 0;
  }
  PixelARGB GetPaperColour() const override { return 0xFFFFFFFFu; }
  int StencilsActive() const override { return 0; }
  int ConstrainPointToStencils(const SStrokePoint&, tCArray<tCPointF>*) override { return 0; }
  void OnStrokeStartStencils(const SStrokePoint&) override {}
  tCPointF GetWidgetOrigin() override { return {}; }
  float GetLaterMousePressure(int) override { return 0.5f; }
  void ReportPointerSample(const SPenSample&) override {}
  void WindowToCanvasInPlace(SPenSample*) override {}
  void UpdateCursor(const SPenSample&, int) override {}

 private:
  int m_width;
  int m_height;
  std::vector<int> m_first;
  std::vector<int> m_last;
  int m_dirtyFirst = INT_MAX;
  int m_dirtyLast = -1;
};
