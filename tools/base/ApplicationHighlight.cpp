/*
 * Keeps one program-wide pointer to the canvas highlight, which is not owned here and is null
 * until one is registered.
 */
#include "tools/base/ApplicationHighlight.h"

namespace {

CCanvasHighlightOverlayManager* g_applicationHighlight = nullptr;

}  // namespace

CCanvasHighlightOverlayManager* GetApplicationCanvasHighlight() { return g_applicationHighlight; }

void SetApplicationCanvasHighlight(CCanvasHighlightOverlayManager* highlight) {
  g_applicationHighlight = highlight;
}
