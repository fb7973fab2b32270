#include "content/tracing/TracingManager.h"

#include <new>

int CTracingManager::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  if (code != kMessageAutoTrace) return CCanvasTracing::OnMessage(code, sender, payload, set);
  if (set) SetAutoTrace(payload != 0);
  return m_autoTrace;
}

void RegisterTracingManagerCreator() {
  SetCanvasTracingCreator([]() -> CCanvasTracing* { return new (std::nothrow) CTracingManager; });
}
