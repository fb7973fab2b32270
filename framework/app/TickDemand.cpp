#include "framework/app/TickDemand.h"

void CTickDemand::Hold() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_holders;
  }
  m_wake.notify_all();
}

void CTickDemand::Release() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_holders > 0) --m_holders;
}

void CTickDemand::RequestTick() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_owed) return;
    m_owed = true;
  }
  m_wake.notify_all();
}

void CTickDemand::WaitUntilWanted(const std::atomic<int>& running) {
  std::unique_lock<std::mutex> guard(m_lock);
  m_wake.wait(guard, [&] { return !running || m_holders > 0 || m_owed; });
  if (running) m_owed = false;
}

void CTickDemand::Interrupt() {
  // Taken and let go, so that a waiter between its look at running and its
  // wait cannot miss the wake.
  { std::lock_guard<std::mutex> guard(m_lock); }
  m_wake.notify_all();
}

CTickDemand& TickDemand() {
  static CTickDemand demand;
  return demand;
}

void CTickHold::Set(int held) {
  held = held ? 1 : 0;
  if (held == m_held) return;
  m_held = held;
  if (held)
    m_demand.Hold();
  else
    m_demand.Release();
}
