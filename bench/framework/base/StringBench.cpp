#include <benchmark/benchmark.h>

#include "framework/base/WideString.h"

namespace {

// Building a long text piece by piece: the 16-character growth steps make
// the reallocation schedule the cost.
void BM_StringAppendPieces(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const tCString piece(u"word ");
  for (auto _ : state) {
    tCString text;
    for (int i = 0; i < n; ++i) text += piece;
    benchmark::DoNotOptimize(text.GetBuffer());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StringAppendPieces)->Arg(16)->Arg(1024)->Arg(16384);

// The common shape of interface and path code: a few short texts joined
// into a temporary.
void BM_StringConcatenate(benchmark::State& state) {
  const tCString folder(u"Resources:Languages:");
  const tCString name(u"English");
  for (auto _ : state) {
    tCString path = folder + name + u".txt";
    benchmark::DoNotOptimize(path.GetBuffer());
  }
}
BENCHMARK(BM_StringConcatenate);

void BM_StringFromInt(benchmark::State& state) {
  int value = -123456;
  for (auto _ : state) {
    tCString text(value++);
    benchmark::DoNotOptimize(text.GetBuffer());
  }
}
BENCHMARK(BM_StringFromInt);

void BM_StringPlusReal(benchmark::State& state) {
  const tCString label(u"Opacity: ");
  float value = 0.125f;
  for (auto _ : state) {
    tCString text = label.PlusReal(value);
    value += 0.01f;
    benchmark::DoNotOptimize(text.GetBuffer());
  }
}
BENCHMARK(BM_StringPlusReal);

void BM_StringFormatFixed(benchmark::State& state) {
  tCString text;
  float value = 3.14159f;
  for (auto _ : state) {
    text.FormatReal(value, 2);
    value += 0.5f;
    benchmark::DoNotOptimize(text.GetBuffer());
  }
}
BENCHMARK(BM_StringFormatFixed);

// Search and replace over a line of script text.
void BM_StringReplace(benchmark::State& state) {
  const tCString line(u"Brush: size=12; opacity=0.5; size=14; grain=0.3; size=9");
  const tCString search(u"size");
  const tCString replacement(u"radius");
  for (auto _ : state) {
    tCString text(line);
    benchmark::DoNotOptimize(text.Replace(search, replacement));
  }
}
BENCHMARK(BM_StringReplace);

}  // namespace
