#include <benchmark/benchmark.h>

#include "framework/base/Array.h"
#include "framework/base/WideString.h"

namespace {

// Growth from empty: the reallocation schedule dominates.
void BM_ArrayAddInts(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    tCArray<int> array;
    for (int i = 0; i < n; ++i) array.Add(i);
    benchmark::DoNotOptimize(array.GetData());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ArrayAddInts)->Arg(64)->Arg(4096)->Arg(100000);

// Strings are relocated as raw bytes on growth; each add still copies text.
void BM_ArrayAddStrings(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const tCString text(u"Resources:Languages:");
  for (auto _ : state) {
    tCArray<tCString> array;
    for (int i = 0; i < n; ++i) array.Add(text);
    benchmark::DoNotOptimize(array.GetData());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ArrayAddStrings)->Arg(64)->Arg(4096);

// Inserting at the front moves the whole array each time.
void BM_ArrayInsertAtFront(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    tCArray<int> array;
    for (int i = 0; i < n; ++i) array.InsertAt(0, i);
    benchmark::DoNotOptimize(array.GetData());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ArrayInsertAtFront)->Arg(64)->Arg(4096);

}  // namespace
