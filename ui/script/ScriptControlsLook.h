#pragma once
#include <cstdint>

class CTN2Control;
class CTxWidget;
class CWidget;
struct PanePlacement;

// The look that the playback and the record controls share: the state
// label fitted to the pane, the pulsing light while paused, the glyph of
// the main button and the place beside the main window's middle.

// The text of the id, from 14 points down by whole points while it is
// wider than the pane, for at most six steps; a smaller text sits a little
// lower.
void FitStateLabel(CWidget* label, const CWidget* main, uint32_t textId);
// The glyph of the button's state image list, drawn in the colour.
void ShowButtonGlyph(CTN2Control* button, int glyph, uint32_t colour);
// The light's pulse, a time track kept as its user object 0.
int AttachPulse(CWidget* indicator);
void StartPulse(CWidget* indicator);
void StopPulse(CWidget* indicator);
// The light takes a tint of some lightness and saturation; a grey one
// leaves it a neutral light grey.
void TintIndicator(CWidget* indicator, uint32_t colour);
// The light's tick handler while it pulses.
int PulseTick(intptr_t, CWidget* indicator);
// Beside the middle of the main window: 2 when placed, else 0.
int PlaceBesideWindowMiddle(const CWidget* main, PanePlacement& placement, int& kind);
// The text widget as tall as its text needs at its width, at most tallest
// pixels: its new bottom edge.
int FitTextHeight(CTxWidget* text, int tallest);
