/*
 * Times PNG saving and loading through the framework's stream functions on a 2048 x 2048 painted
 * picture held in memory. Each benchmark builds the codec tables before its first save or load and
 * frees them after its last.
 */
#include <benchmark/benchmark.h>

#include "bench/framework/imaging/PaintedPicture.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/MemFile.h"
#include "framework/base/WideString.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "framework/imaging/ImageImport.h"

namespace {

constexpr int kSide = 2048;

void BM_PngEncodeArgb2048(benchmark::State& state) {
  BuildCodecTables();
  CImage image(kSide, kSide);
  PaintPicture(image);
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
  PaintPicture(image);
  tCMemFile encoded;
  SaveImageToStream(&encoded, &image, tCString(u"PNG"), ImageSaveOptions{});
  CImage decoded;
  for (auto _ : state) {
    // Every iteration has to decode from the first byte, wherever the save or the previous load
    // left the stream.
    encoded.SeekToStart();
    benchmark::DoNotOptimize(LoadImageFromStream(&encoded, &decoded, nullptr));
  }
  FreeCodecTables();
}
BENCHMARK(BM_PngDecodeArgb2048)->Unit(benchmark::kMillisecond);

}  // namespace
