/*
 * Holds one unowned recorder pointer for the program, null until set.
 */
#include "tools/base/HighlightRecorder.h"

namespace {
CHighlightRecorder* g_highlightRecorder = nullptr;
}

CHighlightRecorder* GetHighlightRecorder() { return g_highlightRecorder; }
void SetHighlightRecorder(CHighlightRecorder* recorder) { g_highlightRecorder = recorder; }
