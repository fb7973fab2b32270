/*
 * Keeps the registered recorder as a plain pointer without owning it.
 */
#include "tools/base/StrokeRecorder.h"

namespace {
CStrokeRecorder* g_strokeRecorder = nullptr;
}

CStrokeRecorder* GetStrokeRecorder() { return g_strokeRecorder; }
void SetStrokeRecorder(CStrokeRecorder* recorder) { g_strokeRecorder = recorder; }
