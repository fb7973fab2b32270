#pragma once
#include <benchmark/benchmark.h>
#include <sched.h>

#include <thread>

// The processors this process may run on, which is what the job group
// sizes itself by: under taskset the machine has more, and benchmarks that
// counted those would run their workers oversubscribed.
inline int AllowedProcessorCount() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
    return CPU_COUNT(&allowed);
  const unsigned count = std::thread::hardware_concurrency();
  return count ? static_cast<int>(count) : 1;
}

// One worker, and as many as the process may run on where that is more:
// pinned to one processor, the second run would repeat the first.
inline void OneAndAllowedWorkers(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgName("workers")->Arg(1);
  if (AllowedProcessorCount() > 1) benchmark->Arg(AllowedProcessorCount());
}
