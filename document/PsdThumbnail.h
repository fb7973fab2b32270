#pragma once

class CImageBase;
class tCStream;

// The data of the thumbnail resource: a JPEG of the image scaled so that
// its longer side is 112 pixels, behind the record that describes it.
// Nothing for a null image or one without pixels.
// 0; 5 when the thumbnail image cannot be made; or the code of the
// resampling or the encoder.
int PsdWriteThumbnailData(tCStream* data, CImageBase* image);
