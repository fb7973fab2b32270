/*
 * Keeps one unowned pointer to the registered recorder, null until one registers.
 */
#include "tools/base/SelectionRecorder.h"

namespace {
CSelectionRecorder* g_selectionRecorder = nullptr;
}

CSelectionRecorder* GetSelectionRecorder() { return g_selectionRecorder; }
void SetSelectionRecorder(CSelectionRecorder* recorder) { g_selectionRecorder = recorder; }
