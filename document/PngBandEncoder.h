#pragma once

class CImage;
class tCStream;

// A 32-bit image as a PNG file (RGBA, 8 bits) for the painting's previews.
// The rows are filtered and deflated in bands on the job group, each band a
// run of the one zlib stream ended with a full flush, their checksums
// combined: one standard file, made on every worker. 0, 6 for an image
// without pixels or of another depth, 5 when memory runs out, or the
// stream's failure.
int EncodePngInBands(CImage* image, int dotsPerInch, tCStream* out);
