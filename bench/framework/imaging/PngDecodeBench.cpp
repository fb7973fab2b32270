// PNG decoding through the image import beside plain libpng decoding the
// same file in the same process: the import should cost no more than the
// decoding itself.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstring>
#include <vector>

#include "bench/BesideFloor.h"
#include "bench/framework/imaging/PaintedPicture.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/MemFile.h"
#include "framework/base/WideString.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "framework/imaging/ImageImport.h"

namespace {

constexpr int kSide = 2048;

struct MemoryReader {
  const uint8_t* data;
  size_t size;
  size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t length) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (length > reader->size - reader->position) png_error(png, "data cut short");
  std::memcpy(out, reader->data + reader->position, length);
  reader->position += length;
}

void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// libpng's own steps for rows of blue, green, red and alpha, as a
// framework image holds them. Plain function: it owns the setjmp.
bool ReadRows(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  png_set_bgr(png);
  png_read_update_info(png, info);
  png_read_image(png, rows);
  return true;
}

bool DecodeWithLibpng(const std::vector<uint8_t>& file, std::vector<png_bytep>& rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  MemoryReader reader{file.data(), file.size(), 0};
  const bool read = info && (png_set_read_fn(png, &reader, ReadFromMemory), true) &&
                    ReadRows(png, info, rows.data());
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  return read;
}

void BM_PngDecodeBesideLibpng(benchmark::State& state) {
  BuildCodecTables();
  CImage picture(kSide, kSide);
  PaintPicture(picture);
  tCMemFile encoded;
  SaveImageToStream(&encoded, &picture, tCString(u"PNG"), ImageSaveOptions{});
  const std::vector<uint8_t> file(encoded.GetData(), encoded.GetData() + encoded.GetDataSize());
  std::vector<uint8_t> plainPixels(size_t{kSide} * kSide * 4);
  std::vector<png_bytep> plainRows(kSide);
  for (int y = 0; y < kSide; ++y) plainRows[y] = plainPixels.data() + size_t{kSide} * 4 * y;
  // Both decode into pixels that are already there, as into a layer or a
  // window image that is read again.
  CImage decoded(kSide, kSide);
  TimeBesideFloor(
      state, Timing::kThread, "of_libpng", [&] { encoded.SeekToStart(); },
      [&] { benchmark::DoNotOptimize(LoadImageFromStream(&encoded, &decoded, nullptr)); },
      [&] { benchmark::DoNotOptimize(DecodeWithLibpng(file, plainRows)); });
  // Both must have made the same pixels, or the figure compares other work.
  CImNav nav(&decoded);
  if (!nav.IsValid() || std::memcmp(nav.GetRow(0), plainPixels.data(), plainPixels.size()) != 0)
    state.SkipWithError("the import and libpng decoded different pixels");
  FreeCodecTables();
}
BENCHMARK(BM_PngDecodeBesideLibpng)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
