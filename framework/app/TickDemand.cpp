/*
 * Keeps three kinds of demand under one mutex: a count of holders, a single owed tick and a single
 * due time. The setters change them under the lock and notify after leaving it, so the woken
 * waiter need not block on it. WaitUntilWanted tests all three and uses up what one tick
 * satisfies.
 */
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
    // Requests merge: five of them before the waiter takes the flag yield one tick, and the first
    // has already notified.
    if (m_owed) return;
    m_owed = true;
  }
  m_wake.notify_all();
}

void CTickDemand::RequestTickAfter(uint32_t milliseconds) {
  const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  {
    std::lock_guard<std::mutex> guard(m_lock);
    // With a tick due in 50 ms, a request for 80 ms is dropped, while one for 20 ms replaces it.
    if (m_due && *m_due <= due) return;
    m_due = due;
  }
  m_wake.notify_all();
}

bool CTickDemand::HasTimedTickWithin(uint32_t milliseconds) {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_due &&
         *m_due <= std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

void CTickDemand::WaitUntilWanted(const std::atomic<int>& running) {
  std::unique_lock<std::mutex> guard(m_lock);
  const auto fallenDue = [&] { return m_due && std::chrono::steady_clock::now() >= *m_due; };
  while (running && m_holders == 0 && !m_owed && !fallenDue()) {
    // An earlier time asked for meanwhile wakes the wait to look again.
    if (m_due)
      m_wake.wait_until(guard, *m_due);
    else
      m_wake.wait(guard);
  }
  if (!running) return;
  m_owed = false;
  // A due time still ahead survives a tick that a holder or request caused.
  if (fallenDue()) m_due.reset();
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
