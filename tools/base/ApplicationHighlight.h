#pragma once

class CCanvasHighlightOverlayManager;

// The program's one canvas highlight, which its owner registers for the
// lifetime of the painting view, so that panes above the tools can take it
// down; null when there is none.
CCanvasHighlightOverlayManager* GetApplicationCanvasHighlight();
void SetApplicationCanvasHighlight(CCanvasHighlightOverlayManager* highlight);
