/*
 * Holds the one registered pick waiter, null until set, without owning it.
 */
#include "canvas/CanvasPickWaiter.h"

namespace {
CCanvasPickWaiter* g_canvasPickWaiter = nullptr;
}  // namespace

CCanvasPickWaiter* GetCanvasPickWaiter() { return g_canvasPickWaiter; }
void SetCanvasPickWaiter(CCanvasPickWaiter* waiter) { g_canvasPickWaiter = waiter; }
