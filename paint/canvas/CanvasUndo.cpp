/*
 * Forwards the canvas's undo requests to m_undo and does nothing when that is null.
 * BeginUndoRecord opens a buffered record on the current layer index and EndUndoRecord flushes it.
 * The sticker entries look up the layer's index at the time of the call and pass that on instead
 * of the pointer.
 */
#include "paint/PaintCellNav.h"
#include "paint/canvas/Canvas.h"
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
  // The source points at this local navigator, so neither is valid once the function returns.
  CPaintCellNav cells(target.paintCells);
  PaintSource source;
  source.layer = &cells;
  m_undo->RecordTiles(rect, &source);
}

void CCanvas::EndUndoRecord() {
  if (m_undo) m_undo->FlushBufferedRecord();
}

void CCanvas::RecordLayerUndo(int index) {
  const int count = layers.GetLayerCount();
  if (!m_undo || count == 0) return;
  // An index past the end falls back to the last layer: 7 with 3 layers becomes 2. The value -1
  // passes through unchanged.
  if (index != -1 && index > count - 1) index = count - 1;
  m_undo->RecordLayerSnapshot(index, layers.GetLayers());
}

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
