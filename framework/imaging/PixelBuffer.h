#pragma once
#include <cstddef>
#include <cstdint>

// Pixel buffers through the memory hooks, placed so that copies between
// them run at memory speed: the C library's copy slows down badly when a
// destination lies a little ahead of its source modulo 4096 bytes, which
// heap blocks allocated one after another often do. Buffers of
// kPageAlignedPixelBytes or more start on a 4096-byte boundary, so two of
// them are always a whole number of pages apart; smaller ones on 16 bytes.
inline constexpr size_t kPageAlignedPixelBytes = 64 * 1024;

// Null when the hook fails or the size cannot be held.
uint8_t* AllocatePixelBuffer(size_t bytes);
// The same with every byte 0, without a clearing pass over fresh pages.
uint8_t* AllocateZeroedPixelBuffer(size_t bytes);
// Takes only what AllocatePixelBuffer gave; null does nothing.
void FreePixelBuffer(uint8_t* pixels);
