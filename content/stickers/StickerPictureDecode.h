#pragma once
#include <cstdint>

class CImageBase;
class tCStream;

// Decodes the size bytes at the stream's position (a plane's or a
// preview's PNG) into the empty image, in the image's depth: 0, the
// decoder's code, 16 when the bytes are not there, or 6 for a picture
// larger than a sticker plane may be (the image is then left without
// pixels). The stream's position is kept.
// bytesLeft, when not null, is what the pixels may still take: a decoded
// picture is taken from it; a picture that claims more pixels than it may
// (beyond a plane's sides, its data or what is left) is refused with 6 from
// its header and leaves it below zero, so that every later one is refused
// too.
int DecodeStickerPicture(tCStream* stream, int64_t size, CImageBase* image, int64_t* bytesLeft);
