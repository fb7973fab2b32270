#include "paint/cells/TransitTile.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "framework/imaging/PixelBuffer.h"
#include "paint/cells/TileLock.h"

namespace {

constexpr size_t kTileBytes = size_t{CTransitTile::kSize} * CTransitTile::kSize * sizeof(uint16_t);
// 8 MB at most, for the whole program.
constexpr size_t kMostKeptBuffers = 256;

// A stroke's tiles end together when it is laid into the paint, and the next
// stroke makes about as many again: their buffers are kept for it, so that a
// stroke does not wait for fresh pages from the system tile by tile.
class CKeptTileBuffers {
 public:
  // Zero-filled; null when no buffer can be had.
  uint8_t* Take() {
    uint8_t* buffer = nullptr;
    {
      std::lock_guard<std::mutex> guard(lock);
      if (!buffers.empty()) {
        buffer = buffers.back();
        buffers.pop_back();
      }
    }
    if (!buffer) return AllocateZeroedPixelBuffer(kTileBytes);
    std::memset(buffer, 0, kTileBytes);
    return buffer;
  }
  void GiveBack(uint8_t* buffer) {
    if (!buffer) return;
    {
      std::lock_guard<std::mutex> guard(lock);
      if (buffers.size() < kMostKeptBuffers) {
        buffers.push_back(buffer);
        return;
      }
    }
    FreePixelBuffer(buffer);
  }

 private:
  std::mutex lock;
  std::vector<uint8_t*> buffers;
};

// Never destroyed: tiles of maps that outlive static destruction still give
// their buffers back.
CKeptTileBuffers& KeptTileBuffers() {
  static auto* kept = new CKeptTileBuffers;
  return *kept;
}

}  // namespace

CTransitTile::CTransitTile() : CImage16(0), m_keptBuffer(KeptTileBuffers().Take()) {
  UseBorrowedPixels(m_keptBuffer, kSize, kSize);
}

CTransitTile::~CTransitTile() {
  CImageBase::FreePixels();
  KeptTileBuffers().GiveBack(m_keptBuffer);
}

int CTransitTile::LockPixels(uint8_t** pixels, const tCPoint* position) {
  return LockTilePixels(m_pixels, m_hasPixels, m_width, m_height, m_bytesPerElement, m_pitchBytes,
                        pixels, position);
}
