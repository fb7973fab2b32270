#pragma once
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>

// A pass measured beside the memory floor in the same run: every iteration
// times the pass and then the floor (a memset or memcpy of as many bytes),
// the pass's time is the iteration time, and the counter named by the
// caller is floor time / pass time (1 = as fast as the floor). Register the
// benchmark with UseManualTime.
template <class Pass, class Floor>
void RunBesideFloor(benchmark::State& state, const char* counter, Pass&& pass, Floor&& floor) {
  using Clock = std::chrono::steady_clock;
  double passSeconds = 0.0;
  double floorSeconds = 0.0;
  for (auto _ : state) {
    const auto start = Clock::now();
    pass();
    benchmark::ClobberMemory();
    const auto middle = Clock::now();
    floor();
    benchmark::ClobberMemory();
    const auto end = Clock::now();
    const double seconds = std::chrono::duration<double>(middle - start).count();
    state.SetIterationTime(seconds);
    passSeconds += seconds;
    floorSeconds += std::chrono::duration<double>(end - middle).count();
  }
  state.counters[counter] = passSeconds > 0.0 ? floorSeconds / passSeconds : 0.0;
}

// Two page-aligned buffers for a memcpy floor that no placement slows down.
class CopyFloor {
 public:
  explicit CopyFloor(size_t bytes)
      : m_bytes(bytes), m_from(Allocate(bytes)), m_to(Allocate(bytes)) {
    std::memset(m_from.get(), 1, bytes);
    std::memset(m_to.get(), 0, bytes);
  }
  void operator()() const { std::memcpy(m_to.get(), m_from.get(), m_bytes); }

 private:
  struct Free {
    void operator()(void* block) const { std::free(block); }
  };
  static std::unique_ptr<unsigned char, Free> Allocate(size_t bytes) {
    constexpr size_t kPage = 4096;
    return std::unique_ptr<unsigned char, Free>(static_cast<unsigned char*>(
        std::aligned_alloc(kPage, (bytes + kPage - 1) / kPage * kPage)));
  }

  size_t m_bytes;
  std::unique_ptr<unsigned char, Free> m_from;
  std::unique_ptr<unsigned char, Free> m_to;
};
