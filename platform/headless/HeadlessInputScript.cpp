/*
 * Plays a queued input timeline one step at a time. Steps join at the back, and each delivery
 * takes the front one and passes it to the Inject method for its kind, so scripted input follows
 * the same path as input injected directly.
 */
#include "platform/headless/HeadlessBackend.h"

namespace platform::headless {

void HeadlessBackend::ScriptInput(WindowHandle window, const std::vector<InputStep>& steps) {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const InputStep& step : steps) m_script.push_back({window, step});
}

int HeadlessBackend::GetScriptedStepsLeft() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<int>(m_script.size());
}

bool HeadlessBackend::DeliverNextStep() {
  ScriptedStep next;
  {
    // The lock covers only taking the step. It is released before the Inject call, so that call is
    // free to take the same mutex.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_script.empty()) return false;
    next = m_script.front();
    m_script.pop_front();
  }
  const InputStep& step = next.step;
  switch (step.kind) {
    case InputStep::Kind::kMove:
      InjectMouseMove(next.window, step.x, step.y);
      break;
    case InputStep::Kind::kButton:
      InjectMouseButton(next.window, step.code, step.down, step.x, step.y);
      break;
    case InputStep::Kind::kKey:
      InjectKey(next.window, step.code, step.down);
      break;
    case InputStep::Kind::kPen:
      InjectPen(next.window, step.pen);
      break;
    case InputStep::Kind::kTouch:
      InjectTouch(next.window, step.touch);
      break;
    case InputStep::Kind::kCaptureLost:
      InjectCaptureLost(next.window);
      break;
  }
  // True means a step was consumed, even one that sends nothing, such as a pen out of proximity
  // with its tip already up.
  return true;
}

}  // namespace platform::headless
