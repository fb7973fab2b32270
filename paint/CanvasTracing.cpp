/*
 * Keeps the registered factory that the canvas gets its tracing image from.
 */
#include "paint/CanvasTracing.h"

namespace {

CanvasTracingCreator g_creator = nullptr;

}  // namespace

void SetCanvasTracingCreator(CanvasTracingCreator creator) { g_creator = creator; }

CCanvasTracing* CreateCanvasTracing() { return g_creator ? g_creator() : nullptr; }
