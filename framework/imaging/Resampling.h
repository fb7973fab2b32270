#pragma once

class CImageBase;
class CImNav;
class CImNavBase;

// Scaling with filtering, the destination first: bilinear interpolation in
// 16.16 fixed point, box averaging when both axes shrink to half or less,
// and an alpha-weighted box average for 32-bit pixels with transparency.
// Navigators hold 1- or 4-byte elements (a 4-byte source gives a 1-byte
// destination (R + G + B) / 3, a 1-byte source a 4-byte destination its
// opaque grey); other sizes and an empty source give 6, as does a null or
// invalid navigator, all before any pixel is written. 0 on success (also
// for an empty destination), 5 when an image-level call cannot make a
// navigator, or the code of a compress or decompress step.

// With allowBoxAverage non-zero and both axes reduced to half or less, the
// box average. Sources of 32767 pixels wide or high, or more, give 6. Equal
// sizes copy exactly.
int ResampleNavBilinear(CImNavBase* destination, const CImNavBase* source, int allowBoxAverage);
// Each destination pixel the truncated mean of its box of source pixels; a
// box that holds no source pixel (an enlarged axis) leaves the pixel as it
// was. Equal sizes copy exactly.
int ShrinkNavBoxAverage(CImNavBase* destination, const CImNavBase* source);
// For 32-bit pixels: when either axis is reduced to half or less, a box
// average weighted by alpha (a fully transparent box gives 0x00000000);
// otherwise bilinear sampling that keeps the colour of transparent
// neighbours from bleeding in. Equal sizes copy exactly.
int ResampleNavAreaAverage(CImNav* destination, const CImNav* source);

// The same from an image in run-length form, read without expanding it;
// they resample even at equal size.
int ResampleCompressedBilinear(CImNavBase* destination, CImageBase* source, int allowBoxAverage);
int ShrinkCompressedBoxAverage(CImNavBase* destination, CImageBase* source);

// Whole images, the source read compressed or plain; a destination in
// run-length form is decompressed and compressed again.
int ResampleImage(CImageBase* destination, CImageBase* source, int allowBoxAverage);
// A source in run-length form gives 6.
int ResampleImageAreaAverage(CImageBase* destination, CImageBase* source);
