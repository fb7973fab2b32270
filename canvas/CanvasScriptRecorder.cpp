/*
 * Keeps the registered recorder as a plain pointer: nothing here deletes it, and a new
 * registration replaces the last.
 */
#include "canvas/CanvasScriptRecorder.h"

namespace {
CCanvasScriptRecorder* g_canvasScriptRecorder = nullptr;
}  // namespace

CCanvasScriptRecorder* GetCanvasScriptRecorder() { return g_canvasScriptRecorder; }
void SetCanvasScriptRecorder(CCanvasScriptRecorder* recorder) {
  g_canvasScriptRecorder = recorder;
}
