#pragma once
#include <cstdint>

inline constexpr int kUuidSize = 16;

// Fills the identifier with random bytes, for package ids and unique
// temporary names; 0, or 1 when the system's generator fails.
int CreateUuid(uint8_t (&uuid)[kUuidSize]);
