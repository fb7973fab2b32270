#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/framework/imaging/RandomPixels.h"
#include "framework/imaging/BilinearRowPairs.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ScaleSteps.h"

namespace {

// The row steps of enlarging 4096 columns to 5120, as the resamplers take
// them, into one destination row that stays in the cache: the steps' own
// cost per row, without the memory traffic of a whole destination, which
// the resampling benchmarks measure beside their floor.
constexpr int kSourceSide = 4096;
constexpr int kMadeWidth = 5120;

CImage& SourceImage() {
  static CImage& image = LastingRandomImage(kSourceSide, kSourceSide, 4096u);
  return image;
}

struct Column {
  int index;
  uint32_t weight;
};

// The interior columns of the destination at their sample positions, as
// the resamplers find them for this width.
std::vector<Column> EnlargingColumns() {
  const int64_t step = ScaleStep(kSourceSide, kMadeWidth);
  std::vector<Column> columns;
  for (int j = 0; j < kMadeWidth; ++j) {
    const int64_t position = FirstSamplePosition(step) + j * step;
    const int64_t index = PositionIndex(position);
    if (index < 0 || index >= kSourceSide - 1) continue;
    columns.push_back({static_cast<int>(index), PositionWeight(position)});
  }
  return columns;
}

// Destination rows of the enlarging columns into one row, each between
// source rows rowsOf(iteration) and the one below, arg 1 keeping
// transparency (the area average's way), arg 0 not (bilinear's).
template <class RowsOf>
void RunEnlargingRows(benchmark::State& state, RowsOf rowsOf) {
  const CImNav from(&SourceImage());
  const bool keepTransparency = state.range(0) != 0;
  std::vector<PixelARGB> out(kMadeWidth);
  const std::vector<Column> columns = EnlargingColumns();
  const int count = static_cast<int>(columns.size());
  CBilinearRowPairs pairs;
  if (!pairs.Begin(&from, count, keepTransparency, false)) {
    state.SkipWithError("no memory for the kept rows");
    return;
  }
  for (int i = 0; i < count; ++i) pairs.SetColumn(i, columns[i].index, columns[i].weight);
  int iteration = 0;
  for (auto _ : state) {
    const int top = rowsOf(iteration++);
    pairs.BlendRows(out.data(), top, top + 1, 77);
    benchmark::DoNotOptimize(out.data());
  }
  // Items are destination pixels.
  state.SetItemsProcessed(state.iterations() * count);
}

// A row between each pair of source rows in turn: a horizontal step of the
// new row and a vertical step of the destination row.
void BM_BilinearRowsEnlarging(benchmark::State& state) {
  RunEnlargingRows(state, [](int iteration) { return iteration % (kSourceSide - 1); });
}
BENCHMARK(BM_BilinearRowsEnlarging)->ArgName("keep")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Every row between the same two kept rows: the vertical step alone, which
// BM_BilinearRowsEnlarging less this leaves the horizontal step's share.
void BM_BilinearRowsBetweenKeptRows(benchmark::State& state) {
  RunEnlargingRows(state, [](int) { return 0; });
}
BENCHMARK(BM_BilinearRowsBetweenKeptRows)
    ->ArgName("keep")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
