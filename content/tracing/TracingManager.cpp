#include "content/tracing/TracingManager.h"

#include <new>

#include "framework/base/Result.h"

int CTracingManager::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  if (code != kMessageAutoTrace) return CCanvasTracing::OnMessage(code, sender, payload, set);
  // The flag travels by pointer both ways.
  auto* flag = PointerOf<int32_t>(payload);
  if (!flag) return kResultBadParameter;
  if (set) {
    SetAutoTrace(*flag != 0);
  } else {
    *flag = m_autoTrace;
  }
  return 0;
}

void RegisterTracingManagerCreator() {
  SetCanvasTracingCreator([]() -> CCanvasTracing* { return new (std::nothrow) CTracingManager; });
}
