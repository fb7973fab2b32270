#pragma once
#include <cstdint>

// Colour is laid onto paint in linear light with gamma 1.7: an 8-bit channel
// becomes a 12-bit linear value (0..4095) through toLinear and comes back
// through fromLinear. The two arrays lie back to back, and the one table is
// handed around as a pointer.
struct SPaintGammaTable {
  uint16_t toLinear[256];
  uint8_t fromLinear[4096];
};
static_assert(sizeof(SPaintGammaTable) == 512 + 4096);

// Built during static initialisation, before any painting; read-only after.
extern const SPaintGammaTable g_paintGammaTable;
