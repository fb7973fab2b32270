#pragma once

class CWidget;

// The widget whose drag callback took the last left press: the backdrop
// sends it the moves and the release of the drag. Null while none runs.
CWidget* GetActiveDragWidget();
void SetActiveDragWidget(CWidget* widget);

// The widget that claimed the current touch gesture when it began; the
// later phases of the gesture go to it alone. Null while none is claimed.
CWidget* GetGestureClaim();
void SetGestureClaim(CWidget* widget);
