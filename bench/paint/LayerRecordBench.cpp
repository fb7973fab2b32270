// The layer record against PNG of the same pixels, timed in one run: the
// painting file's save and open rest on this record.
#include <benchmark/benchmark.h>

#include "bench/BesideFloor.h"
#include "bench/paint/PaintedImage.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/MemBlock.h"
#include "framework/base/MemFile.h"
#include "framework/base/Progress.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "framework/imaging/ImageImport.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellNav.h"

namespace {

constexpr int kSide = 2048;

// Processor time of this thread: both sides run on it alone, and on a busy
// machine the wall clock would count the waits for a core.
double Seconds(const auto& work) {
  const double start = SecondsNow(Timing::kThread);
  work();
  return SecondsNow(Timing::kThread) - start;
}

struct SFixture {
  CImage image{kSide, kSide};
  CLayer layer;
  SFixture() {
    BuildCodecTables();
    PaintGradients(image, 12345);
    layer.Resize(kSide, kSide);
    CImNav pixels(&image);
    CPaintCellNav(layer.GetPaintCellMap()).CopyImage(pixels);
  }
  ~SFixture() { FreeCodecTables(); }
};

// Counters: the record's and PNG's seconds per round and their ratio
// (at most 0.1 wanted for writing, 1 for reading). Argument 0: each side
// writes into a new memory stream, which grows a little past every write
// that reaches its end; 1: each into a block made ready once and reused,
// so that the encoders alone are timed.
void BM_LayerRecordWriteVsPngEncode(benchmark::State& state) {
  constexpr int kReadyBytes = 64 << 20;
  const bool ready = state.range(0) != 0;
  SFixture f;
  CMemBlock recordBlock, pngBlock;
  if (ready) {
    recordBlock.Resize(kReadyBytes, 1);
    pngBlock.Resize(kReadyBytes, 1);
  }
  double record = 0, png = 0;
  for (auto _ : state) {
    tCProgress progress(100, tCString(), 0);
    tCMemFile newOut, newEncoded, readyOut(&recordBlock), readyEncoded(&pngBlock);
    tCMemFile& out = ready ? readyOut : newOut;
    tCMemFile& encoded = ready ? readyEncoded : newEncoded;
    record += Seconds([&] { f.layer.Write(&out, 1, 0, nullptr, &progress); });
    png += Seconds(
        [&] { SaveImageToStream(&encoded, &f.image, tCString(u"PNG"), ImageSaveOptions{}); });
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["record_s"] = record / n;
  state.counters["png_s"] = png / n;
  state.counters["ratio"] = record / png;
}
BENCHMARK(BM_LayerRecordWriteVsPngEncode)
    ->ArgName("ready_block")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_LayerRecordReadVsPngDecode(benchmark::State& state) {
  SFixture f;
  tCProgress progress(100, tCString(), 0);
  tCMemFile record, encoded;
  f.layer.Write(&record, 1, 0, nullptr, &progress);
  SaveImageToStream(&encoded, &f.image, tCString(u"PNG"), ImageSaveOptions{});
  double read = 0, decode = 0;
  for (auto _ : state) {
    CLayer back;
    CImage decoded;
    record.SeekToStart();
    encoded.SeekToStart();
    read += Seconds([&] { back.ReadRecord(&record, record.GetLength(), &progress); });
    decode += Seconds([&] { LoadImageFromStream(&encoded, &decoded, nullptr); });
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["record_s"] = read / n;
  state.counters["png_s"] = decode / n;
  state.counters["ratio"] = read / decode;
}
BENCHMARK(BM_LayerRecordReadVsPngDecode)->Unit(benchmark::kMillisecond)->Iterations(3);

// A blank layer of a large painting as saving writes it: every row lies in
// absent tiles, so the records cost next to nothing whatever the size.
void BM_BlankLayerRecordWrite(benchmark::State& state) {
  constexpr int kWidth = 15360;
  constexpr int kHeight = 11570;
  CLayer layer;
  layer.Resize(kWidth, kHeight);
  for (auto _ : state) {
    tCProgress progress(100, tCString(), 0);
    tCMemFile out;
    benchmark::DoNotOptimize(layer.Write(&out, 1, 0, nullptr, &progress));
    state.counters["record_bytes"] = static_cast<double>(out.GetLength());
  }
}
BENCHMARK(BM_BlankLayerRecordWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
