#pragma once

class CImage;

// A small landscape for the splash window and the footprints' colours: a
// sky that pales towards the horizon over three rolling hills, in hues
// that the index turns round the colour wheel, so that each index looks
// different. Null for a side below 16 or when memory runs out. The caller
// owns the image.
CImage* MakeSplashPicture(int width, int height, int index);
