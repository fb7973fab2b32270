// Reads arbitrary bytes as a painting handed to the thumbnail provider: the
// header and chunk scan, the PNG decoding and the scaling. The first byte
// picks the requested size (up to 510), so both the stored thumbnail and
// the larger preview are asked for. The provider must answer, never crash,
// and hand out only bitmaps of the size it fitted. The extractor reads the
// same bytes from a file and must hand out exactly the size asked.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "shell/thumbreader/Streamer.h"
#include "shell/tn3thumb/TN3Thumb.h"
#include "shell/tn3thumb/ThumbExtractor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint32_t request = 1 + uint32_t{data[0]} * 2;
  std::vector<uint8_t> painting(data + 1, data + size);
  auto* stream = new CStreamer(painting.data(), painting.size());
  void* object = nullptr;
  CreateThumbnailObject(kIidInitializeWithStream, &object);
  auto* thumb = static_cast<IInitializeWithStream*>(object);
  thumb->Initialize(stream, 0);
  stream->Release();
  void* provider = nullptr;
  thumb->QueryInterface(kIidThumbnailProvider, &provider);
  SThumbBitmap* bitmap = nullptr;
  int alpha = 0;
  if (static_cast<IThumbnailProvider*>(provider)->GetThumbnail(request, &bitmap, &alpha) == 0) {
    if (bitmap->width < 6 || bitmap->height < 6 ||
        (bitmap->width > static_cast<int>(request) && bitmap->width > 6) ||
        (bitmap->height > static_cast<int>(request) && bitmap->height > 6))
      std::abort();
    // Every pixel is there to be read.
    volatile uint32_t sum = 0;
    for (int i = 0; i < bitmap->width * bitmap->height; ++i) sum = sum + bitmap->pixels[i];
    std::free(bitmap);
  }
  static_cast<IThumbnailProvider*>(provider)->Release();
  thumb->Release();

  char path[] = "/tmp/thumbfuzz-XXXXXX";
  const int descriptor = mkstemp(path);
  if (descriptor < 0) return 0;
  const bool written =
      write(descriptor, painting.data(), painting.size()) == static_cast<ssize_t>(painting.size());
  close(descriptor);
  if (written) {
    const int side = 1 + data[0] / 2;
    if (SThumbBitmap* exact = ExtractPaintingThumbnail(path, side, side)) {
      if (exact->width != side || exact->height != side) std::abort();
      std::free(exact);
    }
  }
  unlink(path);
  return 0;
}
