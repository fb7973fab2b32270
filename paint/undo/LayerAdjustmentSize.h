#pragma once
#include <cstdint>

// The apply messages of the two layer adjustments and the size of the
// record each carries: colour (32 bytes) and blur (12 bytes).
inline constexpr uint32_t kMessageApplyColourAdjustment = 0xFF0010F0u;
inline constexpr uint32_t kMessageApplyBlur = 0xFF0010F2u;
inline constexpr int32_t kColourAdjustmentSize = 32;
inline constexpr int32_t kBlurAdjustmentSize = 12;

// 0 when an adjustment record of this size may go with the message, 6 when
// the message is one of the two adjustments and the size is not its own.
// Other messages keep whatever size they were recorded with.
int CheckLayerAdjustmentSize(uint32_t message, int32_t size);
