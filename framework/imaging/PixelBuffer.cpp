#include "framework/imaging/PixelBuffer.h"

#include "framework/base/MemHooks.h"

namespace {

constexpr size_t kPageBytes = 4096;
constexpr size_t kSmallAlignment = 16;

// The hook's block lies in front of the pixels, at the word before them.
void*& BlockBefore(uint8_t* pixels) { return reinterpret_cast<void**>(pixels)[-1]; }

// Places the pixels in a block from the given hook.
uint8_t* AllocateAligned(size_t bytes, void* (*allocate)(size_t)) {
  const size_t alignment = bytes >= kPageAlignedPixelBytes ? kPageBytes : kSmallAlignment;
  // Hook blocks lie on at least 8 bytes: rounding up past the stored word
  // moves the start by at most the alignment.
  if (bytes > SIZE_MAX - alignment) return nullptr;
  auto* block = static_cast<uint8_t*>(allocate(bytes + alignment));
  if (!block) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(block) + sizeof(void*);
  uint8_t* pixels = block + ((start + alignment - 1) / alignment * alignment -
                             reinterpret_cast<uintptr_t>(block));
  BlockBefore(pixels) = block;
  return pixels;
}

}  // namespace

uint8_t* AllocatePixelBuffer(size_t bytes) { return AllocateAligned(bytes, MemAllocate); }

uint8_t* AllocateZeroedPixelBuffer(size_t bytes) {
  return AllocateAligned(bytes, MemAllocateZeroed);
}

void FreePixelBuffer(uint8_t* pixels) {
  if (pixels) MemFree(BlockBefore(pixels));
}
