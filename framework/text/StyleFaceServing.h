#pragma once

class CTextRenderer;

// Keeps the style's face when the font file or the machine has it by name
// (or the font lookup's own fallback serves it). Otherwise the style is
// given the family the machine offers in its place, fontconfig's nearest
// match with a sans-serif as the last choice, as rich text is served; with
// nothing installed, or before the font library exists, the name stays.
void ServeStyleFace(CTextRenderer& style);
