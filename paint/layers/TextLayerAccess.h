#pragma once

// What the layer stack asks of a text layer (kind 4), whose class lives with
// the text layers above the stack.
class CTextLayerAccess {
 public:
  // 1 while its text is being edited on the canvas.
  virtual int IsEditing() const = 0;
  // Collapses the selection and leaves editing: the layer is no longer the
  // one being typed into.
  virtual void EndEditing() = 0;
  // The editing widget's answer whether it can paste now.
  virtual int CanPasteText() = 0;
  // Undo and redo while the text is edited: the edited text and the text
  // as editing began change places, so a second call restores the first.
  virtual void SwapWithSnapshot() = 0;

 protected:
  ~CTextLayerAccess() = default;
};
