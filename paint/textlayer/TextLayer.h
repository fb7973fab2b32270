#pragma once
#include <cstdint>

#include "paint/Layer.h"
#include "paint/layers/TextLayerAccess.h"

// A layer of rich text edited in place on the canvas and rendered into its
// paint cells. So far the kind, its record tag and the editing state.
class CTextLayer : public CLayer, public CTextLayerAccess {
 public:
  CTextLayer();

  uint32_t GetRecordTag() const override;

  int IsEditing() const override { return m_editing; }
  void SetEditing(int editing) override { m_editing = editing; }
  void EndEditing() override { m_editing = 0; }
  int CanPasteText() override;
  // The layer keeps no document beside its cells yet: nothing to exchange.
  void SwapWithSnapshot() override {}
  // Without a document there are no lines to redraw and no text to hand
  // over: each does nothing and answers 0.
  void RedrawSelectedLines(int withCaret) override;
  int PasteText() override;
  int CopyText() override;
  int CutText() override;

 private:
  int m_editing = 0;
};

// Lets the layer stack make text layers.
void RegisterTextLayerCreator();
