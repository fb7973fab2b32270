#pragma once
#include "canvas/CanvasLassoPath.h"

class CTN2CursorManager;

// The canvas's rubber bands kept and drawn by the cursor manager: the
// lasso, the rectangle's closed path and the straight line as its lasso
// path, the ellipse as its marquee, all with the outline's bead. The
// manager registers it with the canvas it draws over.
class CCursorLassoPath : public CCanvasLassoPath {
 public:
  explicit CCursorLassoPath(CTN2CursorManager& cursors) : m_cursors(cursors) {}

  void BeginLasso(tCPointF point) override;
  void AppendLassoPoint(tCPointF point, int present) override;
  void AddLassoPoint(tCPointF point, int present) override;
  void SetLassoPoint(int index, tCPointF point, int present) override;
  void EndLasso(int present) override;
  void ShowRubberEllipse(tCPointF corner, tCPointF other, int present) override;
  void EndRubberEllipse(tCPointF corner, tCPointF other, int present) override;
  tCPointF GetLassoPoint(int index) const override;
  int GetLassoCount() const override;

 private:
  CTN2CursorManager& m_cursors;
};
