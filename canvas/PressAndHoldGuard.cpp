/*
 * Counts the armed guards in one process-wide number and switches the gesture when it leaves 0 and
 * when it returns there.
 */
#include "canvas/PressAndHoldGuard.h"

#include "framework/app/TabletManager.h"

namespace {

int g_suspensions = 0;

}  // namespace

PressAndHoldGuard::PressAndHoldGuard(uintptr_t window) : m_window(window) {
  if (g_suspensions++ == 0) SetPenPressAndHold(m_window, false);
}

void PressAndHoldGuard::Release() {
  if (!m_armed) return;
  m_armed = false;
  if (--g_suspensions == 0) SetPenPressAndHold(m_window, true);
}

int PressAndHoldGuard::GetSuspensionCount() { return g_suspensions; }
