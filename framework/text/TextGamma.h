#pragma once
#include <cstdint>

// The two coverage tables of glyph drawing: dark text on a light ground
// takes G, light text the inverse. Built once at start-up; identity until
// then.

// G[i] = round(255 x (i / 255)^gamma), Ginv[i] = round(255 x (i / 255)^(1 / gamma)).
void BuildGammaTables(float gamma);
const uint8_t* GetTextGammaTable();
const uint8_t* GetInverseTextGammaTable();
