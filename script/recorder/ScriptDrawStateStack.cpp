/*
 * Saves and restores a script's whole drawing state, last in, first out, up to a fixed depth.
 */
#include "framework/base/Result.h"
#include "script/recorder/ScriptManager.h"

namespace {

constexpr int kMaxSavedDrawStates = 101;

}  // namespace

int CScriptManager::PushDrawState() {
  if (m_savedDrawStates.GetCount() >= kMaxSavedDrawStates) return kResultBadParameter;
  return m_savedDrawStates.Add(m_drawState);
}

int CScriptManager::PopDrawState() {
  const int last = m_savedDrawStates.GetCount() - 1;
  if (last < 0) return kResultBadParameter;
  // Copied out before its entry is removed; the colour goes out last, so the application receives
  // the restored one.
  m_drawState = m_savedDrawStates[last];
  m_savedDrawStates.RemoveAt(last, 1);
  return ApplyDrawColour(0);
}
