#pragma once
#include <cstdint>

#include "paint/LayerRecordTags.h"

// The 16 bytes before and after every undo record: the trailer repeats the
// header so that the history can be walked backwards. n is the body length
// in bytes for streamed kinds and the number of entries for buffered ones.
struct SUndoRecordHeader {
  int32_t kind = 0;
  int32_t value1 = 0;
  int32_t value2 = 0;
  int32_t n = 0;
};
static_assert(sizeof(SUndoRecordHeader) == 16);

// Record kinds.
namespace undo_kind {
inline constexpr int kPaintBlocks = 0;
inline constexpr int kLayerAdded = 1;
inline constexpr int kLayerInserted = 2;
inline constexpr int kLayerAddedChained = 3;
inline constexpr int kLayerDeleted = 4;
inline constexpr int kLayerMoved = 5;
inline constexpr int kLayersMerged = 6;
inline constexpr int kLayerDuplicated = 7;
inline constexpr int kStickerLayerTransform = 8;
inline constexpr int kLayerConverted = 9;
inline constexpr int kLayerCleared = 10;
inline constexpr int kAllMerged = 11;
inline constexpr int kCanvasResized = 12;
inline constexpr int kGroupMerged = 13;
inline constexpr int kGroupTransform = 14;
inline constexpr int kAllTransform = 15;
inline constexpr int kLayerSnapshot = 16;
inline constexpr int kGroupAdded = 17;
inline constexpr int kGroupDeleted = 18;
inline constexpr int kStencilState = 19;
inline constexpr int kStencilsRemoved = 20;
inline constexpr int kStencilAdded = 21;
inline constexpr int kStencilCreated = 22;
inline constexpr int kLayerAdjusted = 23;
inline constexpr int kLayerRasterized = 24;
inline constexpr int kSelectionBlocks = 25;
inline constexpr int kSelectionNudge = 26;
inline constexpr int kStickersAdded = 27;
inline constexpr int kStickersRemoved = 28;
inline constexpr int kStickersChanged = 29;
inline constexpr int kStickerMoved = 30;
}  // namespace undo_kind

// Bytes per entry of the buffered kinds; 1 for every other kind, whose n
// is the body length.
inline constexpr int kPaintBlockEntrySize = 2056;
inline constexpr int kMaskBlockEntrySize = 264;
inline constexpr int kStickerEntrySize = 72;
inline constexpr int kStickerMoveEntrySize = 76;

inline int UndoEntrySize(int kind) {
  switch (kind) {
    case undo_kind::kPaintBlocks:
      return kPaintBlockEntrySize;
    case undo_kind::kSelectionBlocks:
    case undo_kind::kSelectionNudge:
      return kMaskBlockEntrySize;
    case undo_kind::kStickersAdded:
    case undo_kind::kStickersRemoved:
    case undo_kind::kStickersChanged:
      return kStickerEntrySize;
    case undo_kind::kStickerMoved:
      return kStickerMoveEntrySize;
    default:
      return 1;
  }
}

inline bool IsBufferedUndoKind(int kind) { return UndoEntrySize(kind) != 1; }

// The kinds written just before the record of the change they prepare:
// undo and redo take the two as one step.
inline bool IsChainedUndoKind(int kind) {
  return kind == undo_kind::kLayerAddedChained || kind == undo_kind::kLayerConverted ||
         kind == undo_kind::kLayerCleared;
}

// A nudge of the selection is kept and read back like any selection change.
inline bool IsSelectionUndoKind(int kind) {
  return kind == undo_kind::kSelectionBlocks || kind == undo_kind::kSelectionNudge;
}

// The kinds whose entries are 16 x 16 blocks of paint or of the selection.
inline bool HoldsBlocks(int kind) {
  return kind == undo_kind::kPaintBlocks || kind == undo_kind::kSelectionBlocks ||
         kind == undo_kind::kSelectionNudge;
}
