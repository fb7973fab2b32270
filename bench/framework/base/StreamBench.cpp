/*
 * Times small typed writes, typed reads and a walk over chunks, all on a memory stream. The two
 * reading benchmarks fill their stream once before the timing and rewind it in each round, while
 * the writing one empties its stream and fills it again. Typed reads must follow the order of the
 * writes.
 */
#include <benchmark/benchmark.h>

#include <cstdint>

#include "framework/base/ChunkWalker.h"
#include "framework/base/Chunks.h"
#include "framework/base/MemFile.h"

namespace {

constexpr int kValues = 4096;

// Runs of small typed writes are what the block's spare room is for.
void BM_MemoryTypedWrites(benchmark::State& state) {
  tCMemFile stream;
  for (auto _ : state) {
    stream.Reset();
    for (int i = 0; i < kValues; ++i) {
      stream.WriteInt32(i);
      stream.WriteFloat(static_cast<float>(i));
      stream.WriteInt64(i);
    }
    benchmark::DoNotOptimize(stream.GetLength());
  }
  // Each value takes 4 + 4 + 8 = 16 bytes, so one round counts as 4096 * 16 = 65536 bytes.
  state.SetBytesProcessed(state.iterations() * kValues * 16);
}
BENCHMARK(BM_MemoryTypedWrites);

void BM_MemoryTypedReads(benchmark::State& state) {
  tCMemFile stream;
  for (int i = 0; i < kValues; ++i) {
    stream.WriteInt32(i);
    stream.WriteFloat(static_cast<float>(i));
    stream.WriteInt64(i);
  }
  for (auto _ : state) {
    stream.SeekToStart();
    int32_t i32 = 0;
    float f = 0.0f;
    int64_t i64 = 0;
    for (int i = 0; i < kValues; ++i) {
      stream.ReadInt32(&i32);
      stream.ReadFloat(&f);
      stream.ReadInt64(&i64);
    }
    // Using all three values keeps the compiler from dropping the reads as unused.
    benchmark::DoNotOptimize(i32 + f + i64);
  }
  state.SetBytesProcessed(state.iterations() * kValues * 16);
}
BENCHMARK(BM_MemoryTypedReads);

// A record of small value chunks, walked with checked reads.
void BM_ChunkWalk(benchmark::State& state) {
  tCMemFile stream;
  for (int i = 0; i < kValues; ++i) WriteChunkInt32(&stream, i, i);
  for (auto _ : state) {
    stream.SeekToStart();
    tCChunkWalker walk(&stream);
    int64_t sum = 0;
    while (walk.Next()) {
      int32_t value = 0;
      walk.ReadValue(&value);
      sum += value;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_ChunkWalk);

}  // namespace
