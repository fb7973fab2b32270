#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "framework/base/Geometry.h"

class CImage;
class CImage16;
class CImageBase;

// The working images of a render (plane images, the shadow and the glow),
// kept for the thread's next render instead of being allocated and faulted
// in afresh each time: a placed sticker that is dragged, turned or scaled
// renders again and again at much the same size. The images lend their
// pixels from buffers that only grow; when they come to more than
// kKeptBytes they are given back after the render, so a huge sticker holds
// no memory after it.
class CStickerScratch {
 public:
  static constexpr size_t kKeptBytes = size_t{32} << 20;

  CStickerScratch() = default;
  CStickerScratch(const CStickerScratch&) = delete;
  CStickerScratch& operator=(const CStickerScratch&) = delete;

  // The plane image of a kind (0 colour, 32 bits; else 8 bits) at that
  // size, its pixels as the last render left them; null when the memory
  // cannot be had. Valid until the kind is asked for again.
  CImageBase* Plane(int kind, tCPoint size);
  // The shadow coverage and the glow images, cleared; null as above.
  CImage16* Shadow(tCPoint size);
  CImage* Glow(tCPoint size);

  // Gives back every buffer when together they exceed kKeptBytes.
  void Trim();

 private:
  // A growing buffer and the image that lends it.
  struct SSlot {
    SSlot() = default;
    ~SSlot();
    SSlot(const SSlot&) = delete;
    SSlot& operator=(const SSlot&) = delete;
    void Free();
    uint8_t* Reserve(tCPoint size, int bytesPerElement);
    template <class Image>
    Image* Lend(tCPoint size, bool cleared);

    uint8_t* pixels = nullptr;
    size_t capacity = 0;
    std::unique_ptr<CImageBase> image;
  };
  // Colour, height, shine, metal, shadow, glow.
  static constexpr int kSlots = 6;
  SSlot m_slots[kSlots];
};

// The calling thread's scratch for one render, handed back when the lease
// ends. A render that starts while another on the same thread holds it
// gets a scratch of its own.
class CStickerScratchLease {
 public:
  CStickerScratchLease();
  ~CStickerScratchLease();
  CStickerScratchLease(const CStickerScratchLease&) = delete;
  CStickerScratchLease& operator=(const CStickerScratchLease&) = delete;

  // False when not even the scratch's own record could be had.
  explicit operator bool() const { return m_scratch != nullptr; }
  CStickerScratch* operator->() const { return m_scratch.get(); }
  CStickerScratch& operator*() const { return *m_scratch; }

 private:
  std::unique_ptr<CStickerScratch> m_scratch;
};
