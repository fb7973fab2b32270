#include "app/RestartPaintingClaim.h"

bool CRestartPaintingClaim::IsOurs(const tCString& folder, bool paintingWaits) {
  if (m_answer == Answer::kOurs) return true;
  const bool firstAnswer = m_answer == Answer::kNotAsked;
  tCString name(u"Tintora restart painting ");
  name.Append(folder);
  const platform::InstanceLock::Outcome claimed = m_lock.Acquire(name.View());
  const bool ours = claimed == platform::InstanceLock::kAcquired
                        ? firstAnswer || !paintingWaits
                        : firstAnswer && claimed == platform::InstanceLock::kFailed;
  // A painting that waits belongs to the copy that ended: the claim goes
  // back for the start that offers it.
  if (!ours) m_lock.Release();
  m_answer = ours ? Answer::kOurs : Answer::kNotOurs;
  return ours;
}
