#include "ui/panes/CanvasPresetSource.h"

namespace {
CTN3CanvasPresetSource* g_source = nullptr;
}

CTN3CanvasPresetSource* GetCanvasPresetSource() { return g_source; }
void SetCanvasPresetSource(CTN3CanvasPresetSource* source) { g_source = source; }
