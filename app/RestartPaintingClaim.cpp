#include "app/RestartPaintingClaim.h"

bool CRestartPaintingClaim::IsOurs(const tCString& folder) {
  if (m_answer == Answer::kNotAsked) {
    tCString name(u"Tintora restart painting ");
    name.Append(folder);
    m_answer = m_lock.Acquire(name.View()) == platform::InstanceLock::kAlreadyHeld
                   ? Answer::kAnotherCopys
                   : Answer::kOurs;
  }
  return m_answer == Answer::kOurs;
}
