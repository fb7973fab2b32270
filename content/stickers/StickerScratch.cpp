/*
 * Keeps pixel buffers alive between renders on one thread. A lease moves the thread's scratch out
 * of KeptScratch, the render asks it for plane, shadow and glow images, and the end of the lease
 * trims it and offers it back. Each slot pairs a buffer with an image that borrows it, so the
 * image has to be pointed anew after every Reserve.
 */
#include "content/stickers/StickerScratch.h"

#include <new>

#include "framework/imaging/Image.h"
#include "framework/imaging/PixelBuffer.h"

namespace {

// An image over a buffer of the scratch: it never frees it.
template <class Base>
class TLentImage : public Base {
 public:
  void Lend(uint8_t* pixels, int width, int height) {
    this->UseBorrowedPixels(pixels, width, height);
  }
};

// The values index m_slots: plane kinds 1 to 3 take the slots between, and glow follows shadow at
// 5.
enum ESlot { kColourSlot, kShadowSlot = 4, kGlowSlot };

thread_local std::unique_ptr<CStickerScratch> KeptScratch;

}  // namespace

CStickerScratch::SSlot::~SSlot() {
  // The image forgets the buffer before it goes.
  image.reset();
  Free();
}

void CStickerScratch::SSlot::Free() {
  FreePixelBuffer(pixels);
  pixels = nullptr;
  capacity = 0;
}

uint8_t* CStickerScratch::SSlot::Reserve(tCPoint size, int bytesPerElement) {
  if (size.x <= 0 || size.y <= 0) return nullptr;
  const size_t bytes = static_cast<size_t>(size.x) * static_cast<size_t>(size.y) *
                       static_cast<size_t>(bytesPerElement);
  // The old buffer goes before the new one is allocated, so the two never coexist and no pixels
  // carry over. After 100 x 50 at 4 bytes (20000), a request for 80 x 50 reuses the same buffer.
  if (bytes > capacity) {
    Free();
    pixels = AllocatePixelBuffer(bytes);
    if (!pixels) return nullptr;
    capacity = bytes;
  }
  return pixels;
}

template <class Image>
Image* CStickerScratch::SSlot::Lend(tCPoint size, bool cleared) {
  // The unchecked cast holds only while a slot is always lent as the same image type.
  auto* lent = static_cast<TLentImage<Image>*>(image.get());
  if (!lent) {
    lent = new (std::nothrow) TLentImage<Image>();
    if (!lent) return nullptr;
    image.reset(lent);
  }
  uint8_t* buffer = Reserve(size, lent->GetBitsPerElement() / 8);
  // Without a buffer the image must not point at a freed one.
  lent->Lend(buffer, buffer ? size.x : 0, buffer ? size.y : 0);
  if (!buffer) return nullptr;
  if (cleared) lent->Clear();
  return lent;
}

CImageBase* CStickerScratch::Plane(int kind, tCPoint size) {
  if (kind == kColourSlot) return m_slots[kColourSlot].Lend<CImage>(size, false);
  return m_slots[kind].Lend<CImage8>(size, false);
}

CImage16* CStickerScratch::Shadow(tCPoint size) {
  return m_slots[kShadowSlot].Lend<CImage16>(size, true);
}

CImage* CStickerScratch::Glow(tCPoint size) { return m_slots[kGlowSlot].Lend<CImage>(size, true); }

void CStickerScratch::Trim() {
  size_t kept = 0;
  for (const SSlot& slot : m_slots) kept += slot.capacity;
  if (kept <= kKeptBytes) return;
  for (SSlot& slot : m_slots) {
    slot.image.reset();
    slot.Free();
  }
}

CStickerScratchLease::CStickerScratchLease() : m_scratch(std::move(KeptScratch)) {
  if (!m_scratch) m_scratch.reset(new (std::nothrow) CStickerScratch);
}

CStickerScratchLease::~CStickerScratchLease() {
  if (!m_scratch) return;
  m_scratch->Trim();
  // With nested leases the inner one ends first and fills KeptScratch; the outer then finds it
  // taken, and its own scratch is freed with m_scratch.
  if (!KeptScratch) KeptScratch = std::move(m_scratch);
}
