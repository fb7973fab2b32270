#pragma once
#include <cstdint>

// What an entry of the layer stack derives from the groups that enclose it,
// handed to it by the stack after every structural change.
struct SLayerGroupState {
  // The stack's own word; layers neither read nor write it.
  int32_t stackWord = 0;
  int32_t kind = 0;
  // The number of enclosing groups.
  int32_t depth = 0;
  // The stack index of the innermost enclosing header, -1 for none; an end
  // marker holds the header of the group it closes.
  int32_t headerIndex = -1;
  // The entry's opacity times that of every enclosing header.
  float effectiveOpacity = 1.0f;
  // 0 inside a closed group; an end marker takes the level outside it.
  int32_t listed = 1;
  // 0 when the entry or an enclosing header is hidden.
  int32_t effectivelyVisible = 1;
};
static_assert(sizeof(SLayerGroupState) == 7 * 4);
