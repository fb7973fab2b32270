#pragma once
#include <cstdint>

class CImageBase;
class tCStream;

// Decodes the size bytes at the stream's position (a plane's or a
// preview's PNG) into the empty image, in the image's depth: 0, the
// decoder's code, 16 when the bytes are not there, or 6 for a picture
// larger than a sticker plane may be (the image is then left without
// pixels). The stream's position is kept.
int DecodeStickerPicture(tCStream* stream, int64_t size, CImageBase* image);
