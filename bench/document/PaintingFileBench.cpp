// Saving a painting of one layer and of four into memory and opening it
// again, each beside plain libpng encoding or decoding one image of the
// painting's size at its default settings. The
// counters give libpng's time over ours: at least 5 for the save (at most
// 0.2 times libpng's encode, with 8 workers), at least 1 for the open.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/BesideFloor.h"
#include "bench/document/BenchPaintingHost.h"
#include "document/PaintingHost.h"
#include "document/PaintingReader.h"
#include "document/PaintingWriter.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/JobGroup.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "paint/layers/LayerManager.h"

namespace {

constexpr int kSide = 2048;
constexpr int kWorkers = 8;

// Gradients with noise of +-3, alpha from 255 down to 191 across.
void PaintComparisonImage(CImage& image) {
  CImNav nav(&image);
  uint32_t seed = 4711;
  for (int y = 0; y < kSide; ++y) {
    PixelARGB* row = nav.GetRow(y);
    for (int x = 0; x < kSide; ++x) {
      seed = seed * 1664525u + 1013904223u;
      // The top three bits of the seed give 0 to 7, so the noise runs from -3 to 4.
      const int noise = static_cast<int>(seed >> 29) - 3;
      // The mask keeps a sum outside 0 to 255 within its own byte: -3 becomes 253 and 259 becomes
      // 3. Without it a negative sum would spill into the channels above.
      const auto channel = [noise](int value) { return static_cast<uint32_t>((value + noise) & 0xFF); };
      // Multiplying before dividing lets alpha fall in single steps, from 255 at x = 0 to 255 - 63
      // = 192 at x = 2047.
      const uint32_t alpha = 255 - static_cast<uint32_t>(x * 64 / kSide);
      row[x] = alpha << 24 | channel(x / 8) << 16 | channel(y / 8) << 8 | channel((x + y) / 16);
    }
  }
}

// A document of `layerCount` paint layers whose composite is the
// comparison image; each layer holds it shifted across by its own amount,
// so that no two layers compress alike.
class CBenchPainting : public CBenchPaintingHost {
 public:
  // The picture is painted first because the layers' cells are copied from it. The loop that adds
  // layers begins at 1, as index 0 is left to StartPainting.
  explicit CBenchPainting(int layerCount = 1) : picture(kSide, kSide) {
    PaintComparisonImage(picture);
    StartPainting(kSide, kSide);
    // A layer made outside a canvas starts empty: it takes the painting's
    // size as a loaded one does.
    for (int index = 1; index < layerCount; ++index) {
      layers.CreateLayerOfKind(index, CLayerBase::kKindPaint);
      layers.GetLayer(index)->Resize(kSide, kSide);
    }
    CImNav nav(&picture);
    for (int index = 0; index < layers.GetLayerCount(); ++index) {
      CPaintCellMap& cells = *static_cast<CLayer*>(layers.GetLayer(index))->GetPaintCellMap();
      // Layer 0 holds the picture unshifted, layer 3 starts 291 columns on. The remainder below
      // wraps the row: at x = 2000 layer 3 takes column 2291 % 2048 = 243.
      const int shift = index * 97;
      for (int y = 0; y < kSide; ++y) {
        const PixelARGB* row = nav.GetRow(y);
        for (int x = 0; x < kSide; ++x) {
          CPaintCellMap::CPaintCellTile* tile = cells.GetTile(cells.GetTileIndex(x, y), 0);
          // Tiles are 128 cells square, stored row by row. For x = 200, y = 130 the place within
          // the tile is 72 across and 2 down, which gives cell 2 * 128 + 72 = 328.
          tile->GetCells()[(y & 127) * 128 + (x & 127)] = {row[(x + shift) % kSide], 0, 0, 0};
        }
      }
    }
  }
  // Hands out the ready picture for any argument, so a request for the composite costs no blending
  // of layers. The painting keeps ownership.
  CImage* RenderComposite(int) override { return &picture; }

  CImage picture;
};

// Writing appends to bytes and leaves position alone; only reading moves it on, so a second read
// needs it set back to 0.
struct MemoryIo {
  std::vector<uint8_t> bytes;
  size_t position = 0;
};

void WriteToMemory(png_structp png, png_bytep data, size_t length) {
  auto* io = static_cast<MemoryIo*>(png_get_io_ptr(png));
  io->bytes.insert(io->bytes.end(), data, data + length);
}
void ReadFromMemory(png_structp png, png_bytep out, size_t length) {
  auto* io = static_cast<MemoryIo*>(png_get_io_ptr(png));
  // position never passes the size, so the subtraction cannot wrap. png_error does not return, so
  // the copy below runs only when enough bytes are left.
  if (length > io->bytes.size() - io->position) png_error(png, "cut short");
  std::memcpy(out, io->bytes.data() + io->position, length);
  io->position += length;
}
// Jumps back to the setjmp in EncodeRows or DecodeRows, which then returns false.
void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void NoFlush(png_structp) {}

// Plain functions: they own the setjmp.
bool EncodeRows(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // A PixelARGB word lies in little-endian memory as blue, green, red, alpha, while PNG stores red
  // first; libpng swaps them as it writes.
  png_set_bgr(png);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}
bool DecodeRows(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  png_set_bgr(png);
  // Must follow png_set_bgr and come before the rows are read, since it brings info in line with
  // the requested transformation.
  png_read_update_info(png, info);
  png_read_image(png, rows);
  return true;
}

// The pointers lead into the image's own pixels, so they hold only while the image keeps its
// buffer.
std::vector<png_bytep> RowsOf(CImage& image) {
  CImNav nav(&image);
  std::vector<png_bytep> rows(kSide);
  for (int y = 0; y < kSide; ++y) rows[y] = reinterpret_cast<png_bytep>(nav.GetRow(y));
  return rows;
}

MemoryIo EncodeWithLibpng(CImage& image) {
  MemoryIo io;
  std::vector<png_bytep> rows = RowsOf(image);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &io, WriteToMemory, NoFlush);
  EncodeRows(png, info, rows.data());
  png_destroy_write_struct(&png, &info);
  return io;
}

bool DecodeWithLibpng(MemoryIo& io, std::vector<png_bytep>& rows) {
  // Rewinds, so that the same bytes can be decoded again in the next round.
  io.position = 0;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_read_fn(png, &io, ReadFromMemory);
  const bool read = DecodeRows(png, info, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  return read;
}

void BM_SavePaintingBesideLibpngEncode(benchmark::State& state) {
  BuildCodecTables();
  ProcessorCount = kWorkers;
  CBenchPainting painting(static_cast<int>(state.range(0)));
  tCMemFile saved;
  // Emptying the file before each save keeps one painting from being appended to the last, so
  // file_bytes below is the size of a single save.
  TimeBesideFloor(
      state, Timing::kWall, "libpng_encode_over_save", [&] { saved.Reset(); },
      [&] { benchmark::DoNotOptimize(WritePaintingStream(&painting, &saved, 0x00FFFFFF)); },
      [&] { benchmark::DoNotOptimize(EncodeWithLibpng(painting.picture)); });
  state.counters["file_bytes"] = static_cast<double>(saved.GetLength());
}
BENCHMARK(BM_SavePaintingBesideLibpngEncode)->ArgName("layers")->Arg(1)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OpenPaintingBesideLibpngDecode(benchmark::State& state) {
  BuildCodecTables();
  ProcessorCount = kWorkers;
  const int layerCount = static_cast<int>(state.range(0));
  CBenchPainting painting(layerCount);
  tCMemFile saved;
  WritePaintingStream(&painting, &saved, 0x00FFFFFF);
  // Both encoded forms are made once, ahead of the timing, so that the rounds measure only
  // reading. They are read into a separate painting and a separate image, which leaves the sources
  // untouched.
  MemoryIo png = EncodeWithLibpng(painting.picture);
  CImage decoded(kSide, kSide);
  std::vector<png_bytep> rows = RowsOf(decoded);
  CBenchPainting target(layerCount);
  TimeBesideFloor(
      state, Timing::kWall, "libpng_decode_over_open", [&] { saved.SeekToStart(); },
      [&] { benchmark::DoNotOptimize(ReadPaintingData(&target, &saved, tCString(), tCString())); },
      [&] { benchmark::DoNotOptimize(DecodeWithLibpng(png, rows)); });
}
BENCHMARK(BM_OpenPaintingBesideLibpngDecode)->ArgName("layers")->Arg(1)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
