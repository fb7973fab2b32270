/*
 * Keeps the float answer bit for bit in an integer field, without rounding.
 */
#include "content/StickerQueryRecord.h"

#include <bit>

float StickerQueryRecord::GetAnswer() const { return std::bit_cast<float>(fields[0]); }

void StickerQueryRecord::SetAnswer(float answer) { fields[0] = std::bit_cast<int32_t>(answer); }
