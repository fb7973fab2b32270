#pragma once
#include <benchmark/benchmark.h>

#include "platform/ProcessInfo.h"

// One worker, and as many as the process may run on where that is more
// (the job group's count: under taskset the machine has more, and counting
// those would run the workers oversubscribed); pinned to one processor, the
// second run would repeat the first.
inline void OneAndAllowedWorkers(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgName("workers")->Arg(1);
  const int allowed = platform::AllowedProcessorCount();
  if (allowed > 1) benchmark->Arg(allowed);
}
