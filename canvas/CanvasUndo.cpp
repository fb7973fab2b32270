/*
 * Passes the canvas's undo records to the undo manager and brings the selection display in line
 * with a changed mask. A buffered record is opened by BeginUndoRecord, receives tiles through
 * RecordUndoArea and is flushed by EndUndoRecord, in that order. Without an undo manager each
 * recording method does nothing.
 */
#include "canvas/Canvas.h"
#include "canvas/SelectionBackdrop.h"
#include "canvas/SelectionOutline.h"
#include "framework/widgets/Widget.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/undo/PaintSource.h"
#include "paint/undo/UndoManager.h"
#include "tools/base/StrokeTarget.h"

void CCanvas::BeginUndoRecord(int kind) {
  if (m_undo) m_undo->BeginBufferedRecord(kind, layers.ClampCurrentIndex(), 0);
}

void CCanvas::RecordUndoArea(const PaintSource* source, const tCRect& rect) {
  if (m_undo) m_undo->RecordTiles(rect, source);
}

void CCanvas::RecordUndoArea(const SStrokeTarget& target, const tCRect& rect) {
  if (!m_undo) return;
  if (!target.paintCells) {
    m_undo->RecordTiles(rect, nullptr);
    return;
  }
  // The navigator and the source live on the stack, so the pointer passed on is good only for the
  // length of this call.
  CPaintCellNav cells(target.paintCells);
  PaintSource source;
  source.layer = &cells;
  m_undo->RecordTiles(rect, &source);
}

void CCanvas::EndUndoRecord() {
  if (m_undo) m_undo->FlushBufferedRecord();
}

void CCanvas::ShowSelectionState(int active) {
  SetSelectionMode(active ? 1 : 0);
  auto* backdrop = widget ? dynamic_cast<CSelectionBackdrop*>(widget->GetBackdrop()) : nullptr;
  if (!active) {
    if (backdrop) {
      // Valid together with an empty rectangle: the outline is up to date and encloses nothing.
      backdrop->SetSelectionOutlineRectangle(tCRect(0, 0, 0, 0));
      backdrop->SetSelectionOutlineValid(1);
    }
    if (widget) widget->Invalidate(0);
    return;
  }
  // The step may have changed any block: the whole mask is outlined anew.
  if (backdrop) {
    backdrop->SetSelectionOutlineRectangle(tCRect(0, 0, width, height));
    backdrop->SetSelectionOutlineValid(1);
  }
  BuildSelectionOutline(this, backdrop);
}

// An index of -1 is passed on as it is, while one past the end is lowered to the last layer: with
// 3 layers, 7 becomes 2. Without layers nothing is recorded.
void CCanvas::RecordLayerUndo(int index) {
  const int count = layers.GetLayerCount();
  if (!m_undo || count == 0) return;
  if (index != -1 && index > count - 1) index = count - 1;
  m_undo->RecordLayerSnapshot(index, layers.GetLayers());
}

// The layer is handed over as its index in the stack, not by pointer, here and in the three
// methods below.
void CCanvas::AddUndoEntry27(CLayerBase* layer, int index, const SStickerParams& sticker) {
  if (m_undo) m_undo->RecordStickerAdded(layers.IndexOfLayer(layer), index, sticker);
}

void CCanvas::AddStickerUndoEntry(CLayerBase* layer, int index, const SStickerParams& sticker) {
  if (m_undo) m_undo->RecordStickerParams(layers.IndexOfLayer(layer), index, sticker);
}

void CCanvas::AddUndoEntry29(CLayerBase* layer, int index, const SStickerParams& sticker) {
  if (m_undo) m_undo->RecordStickerChanged(layers.IndexOfLayer(layer), index, sticker);
}

void CCanvas::AddUndoEntry30(CLayerBase* layer, int index, int value,
                             const SStickerParams& sticker) {
  if (m_undo) m_undo->RecordStickerReorder(layers.IndexOfLayer(layer), index, value, sticker);
}
