#include <benchmark/benchmark.h>

#include "framework/base/FileTypeList.h"
#include "framework/base/MemFile.h"
#include "framework/base/WideString.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "framework/imaging/ImageImport.h"

namespace {

constexpr int kSide = 2048;

// A picture with gradients and a noisy part, so that the encoder works as
// on a painting rather than on a blank image.
void Paint(CImage& image) {
  CImNav nav(&image);
  uint32_t seed = 12345;
  for (int y = 0; y < nav.GetHeight(); ++y) {
    PixelARGB* row = nav.GetRow(y);
    for (int x = 0; x < nav.GetWidth(); ++x) {
      seed = seed * 1664525u + 1013904223u;
      const uint32_t noise = x > kSide / 2 ? seed >> 28 : 0;
      row[x] = (0xFF000000u - (static_cast<uint32_t>(y / 16) << 24)) |
               ((x / 8 + noise) & 0xFF) << 16 | ((y / 8) & 0xFF) << 8 | ((x + y) / 16 & 0xFF);
    }
  }
}

void BM_PngEncodeArgb2048(benchmark::State& state) {
  BuildCodecTables();
  CImage image(kSide, kSide);
  Paint(image);
  for (auto _ : state) {
    tCMemFile stream;
    benchmark::DoNotOptimize(SaveImageToStream(&stream, &image, tCString(u"PNG"), ImageSaveOptions{}));
  }
  FreeCodecTables();
}
BENCHMARK(BM_PngEncodeArgb2048)->Unit(benchmark::kMillisecond);

void BM_PngDecodeArgb2048(benchmark::State& state) {
  BuildCodecTables();
  CImage image(kSide, kSide);
  Paint(image);
  tCMemFile encoded;
  SaveImageToStream(&encoded, &image, tCString(u"PNG"), ImageSaveOptions{});
  CImage decoded;
  for (auto _ : state) {
    encoded.SeekToStart();
    benchmark::DoNotOptimize(LoadImageFromStream(&encoded, &decoded, nullptr));
  }
  FreeCodecTables();
}
BENCHMARK(BM_PngDecodeArgb2048)->Unit(benchmark::kMillisecond);

}  // namespace
