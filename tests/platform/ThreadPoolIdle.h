#pragma once
#include <latch>

#include "platform/ThreadPool.h"

// Returns once every worker of the pool has finished what it was running: a
// job group's wait ends when the last job has counted itself done, while
// its worker still frees the job's record through the memory hooks, so a
// test changes the hooks only after this.
inline void WaitUntilThePoolIsIdle() {
  const int workers = platform::ThreadPoolSize();
  struct Gate {
    std::latch arrived;
    std::latch left;
  } gate{std::latch(workers), std::latch(workers)};
  // One item per worker, each held until all are taken: every worker takes
  // exactly one, after its earlier work.
  const auto pass = [](void* context) {
    auto* held = static_cast<Gate*>(context);
    held->arrived.arrive_and_wait();
    held->left.count_down();
    return 0;
  };
  for (int i = 0; i < workers; ++i) {
    if (platform::QueueWorkItem(pass, &gate)) continue;
    gate.arrived.count_down();  // a refused item runs nowhere
    gate.left.count_down();
  }
  gate.left.wait();
}
