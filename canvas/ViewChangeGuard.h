#pragma once

class CCanvas;

// Marks an interactive change of the view's zoom, angle or position for
// the time it lives: the canvas's view-change flag stays 1 until the
// outermost of nested guards ends. The nesting count is one for the
// process; the canvas sets it back to 0 when it installs its display.
// UI thread only.
class CViewChangeGuard {
 public:
  // Without a canvas the guard does nothing, taken or ended.
  explicit CViewChangeGuard(CCanvas* canvas);
  ~CViewChangeGuard();
  CViewChangeGuard(const CViewChangeGuard&) = delete;
  CViewChangeGuard& operator=(const CViewChangeGuard&) = delete;

  static int GetNestingCount();
  static void ResetNesting();

 private:
  CCanvas* m_canvas;
};
