#pragma once
#include <cstdint>

// The blend-mode keys of PSD layer records beside the layer blend modes of
// the paint surface: the key written for each mode, and the mode a key
// opens as. Several modes share a key (multiply, screen and linear burn
// have two numbers each, and mode 27 is written as normal), so a mode
// written and read back may come back under its other number.
uint32_t PsdBlendKeyForMode(int mode);
// 0 (normal) for a key the table does not hold.
int PsdBlendModeForKey(uint32_t key);
