#pragma once

// A pane that edits one item of a list chosen by its opener (a layer, a
// row): the command that opens it hands it the index first, then opens it
// so that it reloads for that item.
class CTN3IndexedPane {
 public:
  virtual ~CTN3IndexedPane() = default;
  virtual void SetEditedIndex(int index) = 0;
};
