#pragma once

class CImage16;

// Fills the noise map of the dissolve transition: three octaves of value
// noise, from two fresh draws of the noise generator, at the even pixels,
// and the means of their neighbours between them. 5 when it cannot be
// locked.
int FillDissolveMap(CImage16* map);
