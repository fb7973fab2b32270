#pragma once

// Counts the modal loops (presses, drags) running on the UI thread. What
// such a loop's callers may still hold (panes, widgets) is deleted only
// once the outermost loop has returned.
class CModalLoopScope {
 public:
  CModalLoopScope();
  ~CModalLoopScope();
  CModalLoopScope(const CModalLoopScope&) = delete;
  CModalLoopScope& operator=(const CModalLoopScope&) = delete;
};

// 1 while any modal loop runs.
int IsInModalLoop();
