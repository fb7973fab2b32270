/*
 * Copies part of a window's image into a new picture of the requested size. The rectangle is
 * clipped to the source first, and the copy then runs over the clipped part only, mapping source
 * columns and rows back to the picture by the rectangle's own origin. Source, picture and mask are
 * each locked through a small scope object, so each return path unlocks what was locked.
 */
#include "ui/dialogs/IconCapture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "framework/imaging/Image.h"

namespace {

// The rows of a locked 32-bit image.
class LockedPixels {
 public:
  // LockAllPixels returns non-zero on failure; the pointer is then nulled, so that IsLocked is
  // false and the destructor does not unlock an image that was not locked.
  explicit LockedPixels(CImage& image) : m_image(image) {
    if (image.LockAllPixels(&m_pixels)) m_pixels = nullptr;
  }
  ~LockedPixels() {
    if (m_pixels) m_image.UnlockAllPixels();
  }
  uint32_t* Row(int y) const {
    return reinterpret_cast<uint32_t*>(m_pixels + static_cast<ptrdiff_t>(y) * m_image.GetPitchBytes());
  }
  bool IsLocked() const { return m_pixels != nullptr; }

 private:
  CImage& m_image;
  uint8_t* m_pixels = nullptr;
};

}  // namespace

std::unique_ptr<CImage> CaptureWindowPixels(CImage& window, const tCRect& rect, CImage* mask) {
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return nullptr;
  const int left = std::max(rect.left, 0);
  const int top = std::max(rect.top, 0);
  const int right = std::min(rect.right, window.GetWidth());
  const int bottom = std::min(rect.bottom, window.GetHeight());
  if (right <= left || bottom <= top) return nullptr;
  std::unique_ptr<CImage> picture(new (std::nothrow) CImage(width, height));
  if (!picture || !picture->HasPixels()) return nullptr;
  // The lock refers to the CImage, not to the unique_ptr, so it can still unlock after the picture
  // has moved into the return value.
  LockedPixels to(*picture);
  LockedPixels from(window);
  if (!to.IsLocked() || !from.IsLocked()) return nullptr;
  const bool masked = mask && mask->GetWidth() == width && mask->GetHeight() == height &&
                      mask->GetBitsPerElement() == 32;
  std::unique_ptr<LockedPixels> alpha(masked ? new (std::nothrow) LockedPixels(*mask) : nullptr);
  // The copy below writes only the clipped part, so the margins need these zeros to be
  // transparent.
  for (int y = 0; y < height; ++y) std::memset(to.Row(y), 0, static_cast<size_t>(width) * 4);
  for (int y = top; y < bottom; ++y) {
    const uint32_t* source = from.Row(y);
    uint32_t* target = to.Row(y - rect.top);
    const uint32_t* maskRow = alpha && alpha->IsLocked() ? alpha->Row(y - rect.top) : nullptr;
    for (int x = left; x < right; ++x) {
      // With rect.left at -10 the copy starts at x = 0 and writes column 10; columns 0 to 9 stay
      // zero.
      const int at = x - rect.left;
      // A mask that could not be locked counts as no mask: the pixels come out opaque.
      const uint32_t a = maskRow ? maskRow[at] & 0xFF000000u : 0xFF000000u;
      target[at] = (source[x] & 0x00FFFFFFu) | a;
    }
  }
  return picture;
}
