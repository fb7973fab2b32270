#pragma once
#include <atomic>
#include <cstdint>

#include "framework/app/Timer.h"
#include "framework/base/Geometry.h"

class CCanvas;
class CImage;
class CSelectionBackdrop;
class CSelectionTool;

// The selection's border on screen: marching ants of two pulsing greys
// while a selection is in force, or, while the selection brush works, a
// tint over the unselected canvas. The outline is one bit per window pixel
// kept by the backdrop, rebuilt from the mask when the mask or the view
// changes and repainted in small blocks between rebuilds.

// While the selection tool drags the selection the outline is drawn this
// far away, in window pixels.
extern tCPoint g_selectionOutlineOffset;
// The tint of the selection brush's overlay and its opacity 0..1.
extern uint32_t g_selectionOverlayColour;
extern float g_selectionOverlayOpacity;
// Whether the last band drawn got the overlay (set) or the ants (clear);
// bands are drawn on several threads at once.
extern std::atomic<int> g_selectionOverlayShown;
// The periodic refresh waits at least as long as the last one took.
extern CTimer g_outlineRefreshTimer;
extern int g_outlineRefreshCost;
// The ants' phase: the clock's milliseconds / 16, taken at every refresh.
extern CTimer g_outlineClock;
extern uint32_t g_outlineAntsPhase;

// Messages to the backdrop: the canvas mask changed; nothing of the
// selection is visible.
inline constexpr uint32_t kMessageCanvasMaskChanged = 0xFF001099u;
inline constexpr uint32_t kMessageNoSelectionVisible = 0xFF0010B2u;

tCRect GetSelectionOutlineRect(const CSelectionBackdrop* backdrop);

// 0 (also with either argument null), 5 when the bitmap or the mask cannot
// be locked, 6 when the backdrop's bitmap does not fit its size.
int BuildSelectionOutline(CCanvas* canvas, CSelectionBackdrop* backdrop);

// Repaints the boxes of the outline's set bits, 100 x 100 pixels at a time;
// with throttle not sooner after the last refresh than that one took. 0, or
// 5 when the bitmap cannot be locked.
int InvalidateSelectionOutline(CCanvas* canvas, CSelectionBackdrop* backdrop, int throttle,
                               int present);

// Draws the ants or, with the painted selection tool (PaintedSelectionTool,
// asked by the caller on its own thread: the question goes through the
// backbone), its overlay into one band (window pixels) of the window image;
// safe on several threads for different bands. 0, or 5 when an image cannot
// be locked.
int DrawSelectionOverlay(CCanvas* canvas, CSelectionBackdrop* backdrop,
                         const CSelectionTool* paintedTool, const tCRect& band,
                         CImage* windowImage);
