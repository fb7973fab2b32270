#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

// Whether the tick thread should post ticks. A holder (a stroke's loop)
// wants every tick until it lets go; a request asks for one tick: input
// came (a due platform timer comes as a message too), or a tick's work
// wants the next one, as an animation, a transition or a playback does.
// A timed request asks for one tick once its time has come, for work due
// later while the program may lie idle. With none of these the tick thread
// sleeps, so that an idle program does not wake every 3 ms. Any thread may
// hold and request.
class CTickDemand {
 public:
  CTickDemand() = default;
  CTickDemand(const CTickDemand&) = delete;
  CTickDemand& operator=(const CTickDemand&) = delete;

  void Hold();
  void Release();
  void RequestTick();
  // A tick owed once the milliseconds have passed; the earliest time asked
  // for stands until its tick is taken.
  void RequestTickAfter(uint32_t milliseconds);
  // Whether a timed tick is asked for within the milliseconds from now.
  bool HasTimedTickWithin(uint32_t milliseconds);
  // The tick thread's wait before it posts: returns at once while a holder
  // holds or a tick is owed (which it takes), when a timed tick falls due,
  // or when running is clear and Interrupt was called.
  void WaitUntilWanted(const std::atomic<int>& running);
  // Wakes the waiting thread to look at its running flag.
  void Interrupt();

 private:
  std::mutex m_lock;
  std::condition_variable m_wake;
  int m_holders = 0;
  // Starts owed, so that the first tick comes without being asked for.
  bool m_owed = true;
  std::optional<std::chrono::steady_clock::time_point> m_due;
};

// The program's demand, which the application's tick thread waits on.
CTickDemand& TickDemand();

// Holds the demand while it is set, and lets go when cleared or gone.
class CTickHold {
 public:
  explicit CTickHold(int held = 0, CTickDemand& demand = TickDemand()) : m_demand(demand) {
    Set(held);
  }
  ~CTickHold() { Set(0); }
  CTickHold(const CTickHold&) = delete;
  CTickHold& operator=(const CTickHold&) = delete;

  void Set(int held);

 private:
  CTickDemand& m_demand;
  int m_held = 0;
};
