#pragma once

class CWidget;
struct SPenSample;

// Shows the pointer's image for what lies under it. The interface's cursor
// manager, which lives above the panes, implements it and registers with
// the UI manager; panes call it as they take the input and give it back.
class CPointerImageUpdater {
 public:
  // A null target resets to the plain pointer; a null sample takes the
  // current tool's; redraw 1 presents the change at once.
  virtual void UpdateCursor(CWidget* target, const SPenSample* sample, int redraw) = 0;

 protected:
  ~CPointerImageUpdater() = default;
};
