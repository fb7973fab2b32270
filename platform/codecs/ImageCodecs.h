#pragma once
#include "platform/CodecTable.h"
#include "platform/Streamer.h"
#include "platform/codecs/CodecResult.h"
#include "platform/codecs/PixelBuffer.h"

// Decoding and encoding through the codecs of ImageCodecs(). Decoding
// chooses the codec from the signature of the data, never from a name.

namespace platform {

// What the framework passes to an encoder.
struct EncodeOptions {
  // 0 to 100; -1 leaves the encoder's default. Only JPEG and JPEG 2000 use it.
  int quality = -1;
  // 16 asks for 16-bit grey where the format has it; 0 writes 8 bits.
  int colourDepth = 0;
};

// The index into ImageCodecs() of the decoder for the data at the stream's
// position, or -1; the position is kept.
int DetectImageCodec(IStream* stream);

// Decodes the data at the stream's position; a CodecResult. The image's
// destination stays as the caller set it, also when decoding fails.
int DecodeImage(IStream* stream, DecodedImage* image);

// Encodes the rows from the stream's position with the encoder of the class
// id; kCodecUnsupported when no codec of ours encodes for that id.
int EncodeImage(IStream* stream, const CodecClassId& classId, const PixelRows& rows,
                const EncodeOptions& options);

}  // namespace platform
