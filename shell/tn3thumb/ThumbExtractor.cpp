/*
 * Turns a painting file into a bitmap of exactly the asked size. The extractor object only keeps a
 * path and a size; each extraction opens the file, scans it for the stored thumbnail, decodes
 * that, scales it into a white bitmap and draws the badge on top when there is room. Load and
 * GetLocation must come before Extract, since the initial size of 0 by 0 yields no bitmap.
 */
#include "shell/tn3thumb/ThumbExtractor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "shell/thumbreader/PNGReader.h"
#include "shell/thumbreader/PaintingScan.h"
#include "shell/thumbreader/Streamer.h"
#include "shell/thumbreader/ThumbFit.h"
#include "shell/thumbreader/ThumbResult.h"

namespace {

// Sides a stored thumbnail of this interface must exceed, and may reach.
constexpr int64_t kSmallestSide = 8;
constexpr int64_t kLargestSide = 100000;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using Malloced = std::unique_ptr<T, FreeDeleter>;

// Closes the file and releases the stream over it.
struct SOpenPainting {
  FILE* file = nullptr;
  CStreamer* stream = nullptr;
  // The stream goes first, while the file it was made over is still open.
  ~SOpenPainting() {
    if (stream) stream->Release();
    if (file) std::fclose(file);
  }
};

// The badge: a painter's palette, a warm disc with three dabs of colour on
// a dark rim, drawn at the badge's corner.
void DrawBadge(SThumbBitmap& bitmap) {
  constexpr int side = CTNThumbExtractor::kBadgeSide;
  // A bitmap 64 wide gives 64 - 18 - 3 = 43: the badge fills columns 43 to 60 and three stay free.
  const int left = bitmap.width - side - CTNThumbExtractor::kBadgeMargin;
  const int top = bitmap.height - side - CTNThumbExtractor::kBadgeMargin;
  struct SDab {
    int x, y;
    uint32_t colour;
  } dabs[] = {{5, 6, 0xFFD03030u}, {10, 5, 0xFF3070D0u}, {12, 11, 0xFF30A040u}};
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // Offsets from the centre count in half pixels, as an even side has no middle pixel: they
      // run from -17 to 17. The limits are thus 18 * 18 = 324 for the disc and 15 * 15 = 225
      // inside the rim; x 0, y 9 gives 289 + 1 = 290, on the rim.
      const int dx = 2 * x + 1 - side;
      const int dy = 2 * y + 1 - side;
      const int distance = dx * dx + dy * dy;
      uint32_t colour = distance > side * side               ? kWhite
                        : distance > (side - 3) * (side - 3) ? 0xFF503820u
                                                             : 0xFFE8C890u;
      for (const SDab& dab : dabs)
        if ((x - dab.x) * (x - dab.x) + (y - dab.y) * (y - dab.y) <= 4) colour = dab.colour;
      bitmap.pixels[(top + y) * bitmap.width + left + x] = colour;
    }
  }
}

}  // namespace

int32_t CTNThumbExtractor::Load(const char* path) {
  // The closing zero needs a byte too, so the longest path that fits has 499 bytes.
  if (!path || std::strlen(path) >= kPathCapacity) return kThumbInvalidArgument;
  std::strcpy(m_path, path);
  return kThumbOk;
}

int32_t CTNThumbExtractor::Extract(SThumbBitmap** bitmap) const {
  if (!bitmap) return kThumbFail;
  *bitmap = ExtractPaintingThumbnail(m_path, m_width, m_height);
  return *bitmap ? kThumbOk : kThumbFail;
}

SThumbBitmap* ExtractPaintingThumbnail(const char* path, int width, int height) {
  if (!path || width < 1 || height < 1) return nullptr;
  SOpenPainting painting;
  painting.file = std::fopen(path, "rb");
  if (!painting.file) return nullptr;
  painting.stream = new CStreamer(painting.file);
  CPNGReader reader;
  SThumbBitmap* made = nullptr;
  ScanPainting(painting.stream, &reader, [&](PaintingChunk&) {
    uint32_t* decoded = nullptr;
    int w = 0, h = 0;
    reader.Decode(painting.file, &decoded, &w, &h);
    // Takes over the decoded block at once, so each return below frees it.
    const Malloced<uint32_t> picture(decoded);
    // A decode that leaves the sides at 0 ends here as well.
    if (w <= kSmallestSide || w > kLargestSide || h <= kSmallestSide || h > kLargestSide)
      return true;
    const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
    auto* bitmap = static_cast<SThumbBitmap*>(std::malloc(sizeof(SThumbBitmap) + cells * 4));
    if (!bitmap) return true;
    bitmap->width = width;
    bitmap->height = height;
    // The rows start right behind the header, so a single free() releases both.
    bitmap->pixels = reinterpret_cast<uint32_t*>(bitmap + 1);
    std::fill_n(bitmap->pixels, cells, kWhite);
    const ThumbSize fitted = FitIntoBox(w, h, width, height);
    // Without memory for the scaled picture the bitmap stays white.
    Malloced<uint32_t> scaled(
        static_cast<uint32_t*>(std::malloc(static_cast<size_t>(fitted.width * fitted.height) * 4)));
    if (scaled) {
      reader.Scale(scaled.get(), fitted.width, fitted.height, picture.get(), w, h);
      // Halving rounds down, so an odd spare pixel falls to the right or bottom: 33 spare columns
      // leave 16 on the left and 17 on the right.
      const int64_t left = (width - fitted.width) / 2;
      const int64_t top = (height - fitted.height) / 2;
      for (int64_t y = 0; y < fitted.height; ++y)
        std::copy_n(scaled.get() + y * fitted.width, fitted.width,
                    bitmap->pixels + (top + y) * width + left);
    }
    if (width >= CTNThumbExtractor::kSmallestBadgedSide &&
        height >= CTNThumbExtractor::kSmallestBadgedSide)
      DrawBadge(*bitmap);
    // Set only once the bitmap is complete; it stays null when no usable picture was found.
    made = bitmap;
    return true;
  });
  return made;
}
