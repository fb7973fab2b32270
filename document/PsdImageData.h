#pragma once

class CImageBase;
class tCPsdChannelRows;
class tCStream;
struct PsdHeader;

// Reads the merged picture of the image-data section into the image, which
// it resizes to the document once the data present has been checked: raw
// rows must all be there, packed rows must be there and able to fill the
// picture, so that a small file cannot ask for a huge image. The colour
// channels of the mode are read, and one more for transparency when
// mergedAlpha is set; 16-bit samples keep their high byte. 17 when the
// header has fewer channels than that; 16 for missing or damaged data; 5
// when the image cannot be locked; the image's or the stream's code. A
// compression other than raw (0) or PackBits (1) answers 0.
int PsdReadImageData(tCStream* stream, CImageBase* image, const PsdHeader& header, int mergedAlpha);

// The same checks without reading a pixel: the section is there whole and
// fits the header.
int PsdCheckImageData(tCStream* stream, const PsdHeader& header, int mergedAlpha);

// Writes the image-data section of these channels, PackBits when that is
// strictly smaller than the raw rows.
int PsdWriteImageData(tCStream* stream, const tCPsdChannelRows* channels, int count);
