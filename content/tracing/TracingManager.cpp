#include "content/tracing/TracingManager.h"

#include <new>

void RegisterTracingManagerCreator() {
  SetCanvasTracingCreator([]() -> CCanvasTracing* { return new (std::nothrow) CTracingManager; });
}
