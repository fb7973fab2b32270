#pragma once
#include <cstdint>

#include "paint/LayerBase.h"

// The kind tests and the index rule that the stack's operations share.
namespace layer_kinds {

inline bool IsGroupHeader(int kind) {
  return kind == CLayerBase::kKindGroupOpen || kind == CLayerBase::kKindGroupClosed;
}

inline bool IsGroupEntry(int kind) {
  return IsGroupHeader(kind) || kind == CLayerBase::kKindGroupEnd;
}

inline bool IsContentKind(int kind) {
  return kind == CLayerBase::kKindPaint || kind == CLayerBase::kKindText ||
         kind == CLayerBase::kKindSticker;
}

inline bool IsTextOrSticker(int kind) {
  return kind == CLayerBase::kKindText || kind == CLayerBase::kKindSticker;
}

inline int KindOf(const CLayerBase* layer) {
  return layer ? layer->GetKind() : CLayerBase::kKindUnset;
}

// Negative indices become 0 and indices past the end count - 1, by one
// unsigned comparison; an empty stack leaves the index as it is.
inline int ClampUnsigned(int index, int count) {
  const uint32_t last = static_cast<uint32_t>(count - 1);
  if (static_cast<uint32_t>(index) <= last) return index;
  return index < 0 ? 0 : count - 1;
}

}  // namespace layer_kinds
