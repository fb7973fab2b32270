/*
 * Times run-length coding of a 1024 x 1024 picture: whole pixels in CRLE, one channel in CRLE8,
 * and the image's own Compress and Decompress. The encoders fill a new store in each iteration,
 * while the decoders encode once before timing and then read the store back row by row. Every
 * benchmark paints the same picture first, since the noise starts from a fixed seed.
 */
#include <benchmark/benchmark.h>

#include <cstdint>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RLE.h"
#include "framework/imaging/RLE8.h"

namespace {

constexpr int kSize = 1024;

// An interface picture: transparent surroundings (with stray colour bits),
// an opaque disc with bands and a noisy stripe.
void PaintPicture(CImage& image) {
  CImNav nav(&image);
  uint32_t noise = 12345;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const int dx = x - kSize / 2, dy = y - kSize / 2;
      // Alpha is zero while the colour bits still vary from pixel to pixel: x 5 and y 3 give 6.
      PixelARGB p = static_cast<PixelARGB>(x ^ y) & 0x00FFFFFFu;
      // The disc's radius is 341 and its colour changes every 16 rows: y 512 gives 32 * 0x010203,
      // so 0xFF204060. Since y / 16 is at most 63, no product carries into the next channel.
      if (dx * dx + dy * dy < (kSize / 3) * (kSize / 3)) p = 0xFF000000u | (y / 16) * 0x010203u;
      // Four rows in every 64 are noise across the full width, over the disc as well.
      if (y % 64 < 4) {
        noise = noise * 1664525u + 1013904223u;
        p = noise | 0xFF000000u;
      }
      nav.GetRow(y)[x] = p;
    }
  }
}

void BM_EncodeRLE(benchmark::State& state) {
  CImage image(kSize, kSize);
  PaintPicture(image);
  for (auto _ : state) {
    CRLE store;
    benchmark::DoNotOptimize(store.EncodeImage(&image));
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
BENCHMARK(BM_EncodeRLE);

void BM_DecodeRLE(benchmark::State& state) {
  CImage image(kSize, kSize);
  PaintPicture(image);
  CRLE store;
  store.EncodeImage(&image);
  CImNav nav(&image);
  for (auto _ : state) {
    for (int y = 0; y < kSize; ++y) {
      store.SeekPixel(0, y);
      PixelARGB* row = nav.GetRow(y);
      for (int x = 0; x < kSize; ++x) row[x] = store.Read();
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
BENCHMARK(BM_DecodeRLE);

void BM_CompressDecompressImage(benchmark::State& state) {
  CImage image(kSize, kSize);
  PaintPicture(image);
  for (auto _ : state) {
    image.Compress();
    image.Decompress();
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
BENCHMARK(BM_CompressDecompressImage);

void BM_EncodeRLE8Channel(benchmark::State& state) {
  CImage image(kSize, kSize);
  PaintPicture(image);
  for (auto _ : state) {
    CRLE8 store;
    benchmark::DoNotOptimize(store.EncodeImage(&image, 1));
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
BENCHMARK(BM_EncodeRLE8Channel);

void BM_DecodeRLE8(benchmark::State& state) {
  CImage image(kSize, kSize);
  PaintPicture(image);
  CRLE8 store;
  store.EncodeImage(&image, 1);
  CImage8 out(kSize, kSize);
  CImNav8 nav(&out);
  for (auto _ : state) {
    for (int y = 0; y < kSize; ++y) {
      store.SeekPixel(0, y);
      uint8_t* row = nav.GetRow(y);
      for (int x = 0; x < kSize; ++x) row[x] = store.Read();
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
BENCHMARK(BM_DecodeRLE8);

}  // namespace
