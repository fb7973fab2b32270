#pragma once
#include "canvas/Canvas.h"

// Closes the canvas's buffered undo record on every way out of a
// multi-part edit. Armed with the canvas once its record has begun.
class UndoRecordGuard {
 public:
  UndoRecordGuard() = default;
  ~UndoRecordGuard() { Release(); }
  UndoRecordGuard(const UndoRecordGuard&) = delete;
  UndoRecordGuard& operator=(const UndoRecordGuard&) = delete;

  void Arm(CCanvas* canvas) { m_canvas = canvas; }
  void Release() {
    if (!m_canvas) return;
    m_canvas->EndUndoRecord();
    m_canvas = nullptr;
  }

 private:
  CCanvas* m_canvas = nullptr;
};
