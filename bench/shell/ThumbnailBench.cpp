// A file manager's thumbnail of a painting whose thumbnail lies behind 200 MB
// of other chunks, beside decoding and scaling that PNG alone: the scan
// steps over the chunks with one seek each and reads none of them.
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BesideFloor.h"
#include "shell/thumbreader/PNGReader.h"
#include "shell/thumbreader/Streamer.h"
#include "shell/tn3thumb/TN3Thumb.h"

namespace {

constexpr int kSide = 256;
// Half of kSide, so both sides of the comparison really scale: 256 x 256 pixels down to 128 x 128.
constexpr uint32_t kRequest = 128;
constexpr int kChunks = 200;
constexpr int64_t kChunkLength = 1 << 20;

// A fixed seed gives the same picture on every run, and noise hardly compresses, so the decoder
// has close to the full pixel data to work through.
std::string NoisePng() {
  std::vector<uint32_t> pixels(kSide * kSide);
  uint32_t seed = 12345;
  for (uint32_t& p : pixels) {
    seed = seed * 1664525u + 1013904223u;
    // The upper 24 bits become the colour, since the low bits of such a generator repeat after
    // short periods; alpha is always opaque.
    p = 0xFF000000u | (seed >> 8);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = image.height = kSide;
  image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  // With no buffer this call only reports the size needed; the second one writes the PNG and sets
  // size to the bytes used, to which the string is then cut.
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::string bytes(size, '\0');
  png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr);
  bytes.resize(size);
  return bytes;
}

// Tag and length are written separately, so the header takes 12 bytes with no padding between
// them, in the machine's own byte order.
void PutChunkHeader(FILE* file, uint32_t tag, int64_t length) {
  fwrite(&tag, 4, 1, file);
  fwrite(&length, 8, 1, file);
}

// The painting on disk: the other chunks' payloads are left as holes, so
// writing it costs nothing while it still measures 200 MB.
std::string WritePainting(const std::string& png) {
  // A writable array, because mkstemp puts the chosen name over the X's.
  char path[] = "/tmp/tintora-thumbnail-bench-XXXXXX";
  const int fd = mkstemp(path);
  FILE* file = fdopen(fd, "wb");
  fputs("Brackwel Works Project file. \r\nTintora 2\r\n", file);
  const uint32_t word = 0x00030000u;
  fwrite(&word, 4, 1, file);
  for (int i = 0; i < kChunks; ++i) {
    PutChunkHeader(file, 0xFF003002u, kChunkLength);
    // Only the position moves; the next header's write extends the file over the gap. The 200
    // chunks take 200 x (12 + 1048576) = 209717600 bytes before the thumbnail's header.
    fseeko(file, kChunkLength, SEEK_CUR);
  }
  PutChunkHeader(file, 0xFF003081u, static_cast<int64_t>(png.size()));
  fwrite(png.data(), 1, png.size(), file);
  fclose(file);
  return path;
}

void ThumbnailBehind200MB(benchmark::State& state) {
  const std::string png = NoisePng();
  const std::string path = WritePainting(png);
  std::vector<uint32_t> scaled(kRequest * kRequest);
  TimeBesideFloor(
      state, Timing::kWall, "decode_and_scale_over_thumbnail", [] {},
      [&path] {
        FILE* file = fopen(path.c_str(), "rb");
        auto* stream = new CStreamer(file);
        void* object = nullptr;
        CreateThumbnailObject(kIidInitializeWithStream, &object);
        auto* thumb = static_cast<IInitializeWithStream*>(object);
        thumb->Initialize(stream, 0);
        void* provider = nullptr;
        thumb->QueryInterface(kIidThumbnailProvider, &provider);
        SThumbBitmap* bitmap = nullptr;
        int alpha = 0;
        static_cast<IThumbnailProvider*>(provider)->GetThumbnail(kRequest, &bitmap, &alpha);
        benchmark::DoNotOptimize(bitmap);
        std::free(bitmap);
        // The provider pointer came from QueryInterface with its own reference, so it is released
        // apart from thumb. The file closes last, after the stream that was built on it.
        static_cast<IThumbnailProvider*>(provider)->Release();
        thumb->Release();
        stream->Release();
        fclose(file);
      },
      [&png, &scaled] {
        CPNGReader reader;
        uint32_t* pixels = nullptr;
        int width = 0, height = 0;
        reader.Decode(reinterpret_cast<const uint8_t*>(png.data()), png.size(), &pixels, &width,
                      &height);
        reader.Scale(scaled.data(), kRequest, kRequest, pixels, width, height);
        benchmark::DoNotOptimize(scaled.data());
        std::free(pixels);
      });
  // Each timed pass opens the painting again by its path, so the file can go only after the
  // timing.
  unlink(path.c_str());
}
BENCHMARK(ThumbnailBehind200MB)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
