#pragma once

// How many local loops (a press held on a control, a drag) run now, one
// inside another. Code that deletes panes, widgets or windows that a
// loop's callers still stand on waits while it is non-zero, and the
// outermost loop's caller does it once the loop is over.
int GetModalLoopDepth();

// Counts one loop for its lifetime.
class CModalLoopScope {
 public:
  CModalLoopScope();
  ~CModalLoopScope();
  CModalLoopScope(const CModalLoopScope&) = delete;
  CModalLoopScope& operator=(const CModalLoopScope&) = delete;
};
