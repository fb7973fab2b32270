#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <latch>
#include <semaphore>
#include <thread>
#include <vector>

#include "bench/BesideFloor.h"
#include "framework/base/JobGroup.h"
#include "platform/ProcessInfo.h"
#include "platform/ThreadPriority.h"

namespace {

int EmptyJob(intptr_t) { return 0; }

// The fixed cost of one banded pass: with the given worker count, post one
// empty job per worker band, as the posting code splits a batch, and wait
// for all of them.
void BM_PostAndWaitEmptyBatch(benchmark::State& state) {
  const int savedWorkers = ProcessorCount;
  ProcessorCount = static_cast<int>(state.range(0));
  const int bands = tCJobGroup::GetWorkerCount();
  for (auto _ : state) {
    tCJobGroup group;
    for (int band = 0; band < bands; ++band) group.PostFunction(EmptyJob, band);
    benchmark::DoNotOptimize(group.WaitAll());
  }
  ProcessorCount = savedWorkers;
  state.SetItemsProcessed(state.iterations() * bands);
}
BENCHMARK(BM_PostAndWaitEmptyBatch)
    ->ArgName("workers")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->UseRealTime();

// A job of pure arithmetic, about a millisecond long, that touches no
// memory: what a batch of them gains over one thread is what the pool and
// the machine allow any banded pass, whatever its memory traffic.
int SpinJob(intptr_t rounds) {
  uint64_t value = static_cast<uint64_t>(rounds);
  for (intptr_t round = 0; round < rounds; ++round) value = value * 6364136223846793005u + 1;
  benchmark::DoNotOptimize(value);
  return 0;
}

constexpr intptr_t kSpinRounds = 1 << 20;

// The same work (one spin job per worker) in a batch on the pool beside
// the calling thread running it all; "xOneThread" is the speed-up by the
// wall clock, to be read beside the machine's load.
void BM_SpinBatch(benchmark::State& state) {
  const int jobs = static_cast<int>(state.range(0));
  RunBesideFloor(
      state, "xOneThread",
      [&] {
        tCJobGroup group;
        for (int job = 0; job < jobs; ++job) group.PostFunction(SpinJob, kSpinRounds);
        group.WaitAll();
      },
      [&] {
        for (int job = 0; job < jobs; ++job) SpinJob(kSpinRounds);
      });
}
BENCHMARK(BM_SpinBatch)->ArgName("jobs")->Arg(2)->Arg(4)->Arg(8)->UseManualTime();

// When each job of a batch starts, against the moment its first job is
// posted. Each job holds its worker for a while, as a band of a banded pass
// does, so that every job needs a worker of its own; the pause between
// batches lets the workers' processors fall idle, as between the passes of
// a stroke. "first_us" and "last_us" are the medians over the batches of
// the first and the last start, "last_p90_us" the last start that nine
// batches in ten stay under, and "workers" the mean count of threads that
// ran a batch's jobs (below the job count, a job waited for a worker to
// finish another).
using StartClock = std::chrono::steady_clock;

struct StartedJobs {
  static constexpr int kMostJobs = 16;
  std::array<StartClock::time_point, kMostJobs> start{};
  std::array<std::thread::id, kMostJobs> thread{};
};

constexpr auto kJobLength = std::chrono::microseconds(200);

int NoteStartAndHold(intptr_t target, intptr_t job) {
  const auto now = StartClock::now();
  auto* started = reinterpret_cast<StartedJobs*>(target);
  started->start[job] = now;
  started->thread[job] = std::this_thread::get_id();
  while (StartClock::now() - now < kJobLength) {
  }
  return 0;
}

double Microseconds(StartClock::duration span) {
  return std::chrono::duration<double, std::micro>(span).count();
}

double Median(std::vector<double>& values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BM_JobStartLatency(benchmark::State& state) {
  const int jobs = static_cast<int>(state.range(0));
  const auto pause = std::chrono::milliseconds(state.range(1));
  std::vector<double> first;
  std::vector<double> last;
  double workers = 0;
  for (auto _ : state) {
    std::this_thread::sleep_for(pause);
    StartedJobs started;
    const auto posted = StartClock::now();
    {
      tCJobGroup group;
      for (int job = 0; job < jobs; ++job)
        group.Post(NoteStartAndHold, reinterpret_cast<intptr_t>(&started), job);
      group.WaitAll();
    }
    const auto done = StartClock::now();
    state.SetIterationTime(std::chrono::duration<double>(done - posted).count());
    const auto [earliest, latest] =
        std::minmax_element(started.start.begin(), started.start.begin() + jobs);
    first.push_back(Microseconds(*earliest - posted));
    last.push_back(Microseconds(*latest - posted));
    std::sort(started.thread.begin(), started.thread.begin() + jobs);
    workers += static_cast<double>(
        std::unique(started.thread.begin(), started.thread.begin() + jobs) - started.thread.begin());
  }
  if (last.empty()) return;
  state.counters["first_us"] = Median(first);
  state.counters["last_us"] = Median(last);
  std::sort(last.begin(), last.end());
  state.counters["last_p90_us"] = last[last.size() * 9 / 10];
  state.counters["workers"] = workers / static_cast<double>(last.size());
}
BENCHMARK(BM_JobStartLatency)
    ->ArgNames({"jobs", "pause_ms"})
    ->Args({2, 2})
    ->Args({4, 2})
    ->Args({8, 2})
    ->Args({8, 0})
    ->UseManualTime();

// The floor under BM_JobStartLatency: threads of the pool's kind (each held
// to a processor of its own, at the workers' priority), each asleep on a
// wake-up of its own, woken one after another by a thread on another
// processor after the same pause, with no pool, queue or job in between.
// "waker_us" is the median time the waker spends waking them all, and
// "first_us" and "last_us" the medians of the first and the last wake
// against the first wake-up call: on processors the process has to itself,
// no pool that lets its workers sleep starts a batch sooner. Each sleeper
// waits for its own processor, so a busy one shows here as it would not in
// the pool, where any worker takes any job.
class CSleepers {
 public:
  // The waker is held to the first processor the process may run on, the
  // sleepers to the next ones, until the sleepers go.
  explicit CSleepers(int count) : m_slots(count), m_processors(platform::AllowedProcessors()) {
    for (int i = 0; i < count; ++i) {
      const int processor = m_processors.empty()
                                ? -1
                                : m_processors[static_cast<size_t>(i + 1) % m_processors.size()];
      m_threads.emplace_back([this, i, processor] { Sleep(m_slots[i], processor); });
    }
    if (!m_processors.empty()) platform::HoldCurrentThreadTo({m_processors.data(), 1});
    m_ready.wait();
  }
  ~CSleepers() {
    m_stopping = true;
    for (SSlot& slot : m_slots) slot.wake.release();
    for (std::thread& thread : m_threads) thread.join();
    if (!m_processors.empty()) platform::HoldCurrentThreadTo(m_processors);
  }
  CSleepers(const CSleepers&) = delete;
  CSleepers& operator=(const CSleepers&) = delete;

  // Wakes every sleeper and waits until all are awake; the times are
  // against the first wake-up call.
  struct SRound {
    StartClock::duration waking;
    StartClock::duration first;
    StartClock::duration last;
  };
  SRound WakeAll() {
    m_awake = 0;
    const auto start = StartClock::now();
    for (SSlot& slot : m_slots) slot.wake.release();
    const auto woken = StartClock::now();
    while (m_awake.load(std::memory_order_acquire) < static_cast<int>(m_slots.size())) {
    }
    auto first = StartClock::time_point::max();
    auto last = StartClock::time_point::min();
    for (const SSlot& slot : m_slots) {
      first = std::min(first, slot.awoke);
      last = std::max(last, slot.awoke);
    }
    return {woken - start, first - start, last - start};
  }

 private:
  struct SSlot {
    std::binary_semaphore wake{0};
    StartClock::time_point awoke;
  };

  void Sleep(SSlot& slot, int processor) {
    if (processor >= 0) platform::HoldCurrentThreadTo({&processor, 1});
    platform::SetCurrentThreadPriority(platform::kTimeCriticalThreadPriority);
    m_ready.count_down();
    for (;;) {
      slot.wake.acquire();
      if (m_stopping) return;
      slot.awoke = StartClock::now();
      m_awake.fetch_add(1, std::memory_order_release);
    }
  }

  std::vector<SSlot> m_slots;
  const std::vector<int> m_processors;
  std::vector<std::thread> m_threads;
  std::latch m_ready{static_cast<std::ptrdiff_t>(m_slots.size())};
  std::atomic<int> m_awake{0};
  std::atomic<bool> m_stopping{false};
};

void BM_ThreadWakeFloor(benchmark::State& state) {
  const int sleepers = static_cast<int>(state.range(0));
  const auto pause = std::chrono::milliseconds(state.range(1));
  std::vector<double> waking;
  std::vector<double> first;
  std::vector<double> last;
  {
    CSleepers threads(sleepers);
    for (auto _ : state) {
      std::this_thread::sleep_for(pause);
      const CSleepers::SRound round = threads.WakeAll();
      state.SetIterationTime(std::chrono::duration<double>(round.last).count());
      waking.push_back(Microseconds(round.waking));
      first.push_back(Microseconds(round.first));
      last.push_back(Microseconds(round.last));
    }
  }
  if (last.empty()) return;
  state.counters["waker_us"] = Median(waking);
  state.counters["first_us"] = Median(first);
  state.counters["last_us"] = Median(last);
}
BENCHMARK(BM_ThreadWakeFloor)
    ->ArgNames({"sleepers", "pause_ms"})
    ->Args({1, 2})
    ->Args({7, 2})
    ->Args({7, 0})
    ->UseManualTime();

}  // namespace
