/*
 * Keeps one shared read context, replaced whole by the setter and returned by reference.
 */
#include "paint/LayerReadContext.h"

namespace {

SLayerReadContext g_context;

}  // namespace

void SetLayerReadContext(const SLayerReadContext& context) { g_context = context; }

const SLayerReadContext& GetLayerReadContext() { return g_context; }

float ReadScaleFactor = 1.0f;
