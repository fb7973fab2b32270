/*
 * Records each message box it is asked to show and returns the next queued answer at once, first
 * in, first out. One mutex guards both queue and record, so the script may be fed from another
 * thread.
 */
#include "platform/headless/ScriptedMessageBoxes.h"

namespace platform::headless {

int ScriptedMessageBoxes::Show(std::u16string_view text, std::u16string_view caption,
                               uint64_t ownerWindow, uint32_t style) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_asked.push_back({std::u16string(text), std::u16string(caption), ownerWindow, style});
  if (m_answers.empty()) return kMessageBoxAnswerOk;
  const int answer = m_answers.front();
  m_answers.pop_front();
  return answer;
}

void ScriptedMessageBoxes::ScriptAnswer(int answer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_answers.push_back(answer);
}

std::vector<ScriptedMessageBoxes::Asked> ScriptedMessageBoxes::GetAsked() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_asked;
}

}  // namespace platform::headless
