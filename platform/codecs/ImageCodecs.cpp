/*
 * Picks one table entry for an image and hands the stream to that entry's functions. Decoding
 * reads the first bytes, asks the sniffers in table order and runs the decoder of the first match;
 * encoding looks the entry up by class id instead. An index means the same codec in kFunctions and
 * in ImageCodecs(), so the two lists must keep the same order.
 */
#include "platform/codecs/ImageCodecs.h"

#include <cstring>

#include "platform/codecs/CodecEntries.h"
#include "platform/codecs/CodecSupport.h"

namespace platform {

namespace {

struct CodecFunctions {
  bool (*sniff)(const uint8_t*, size_t);
  int (*decode)(IStream*, uint64_t, DecodedImage*);
  int (*encode)(IStream*, const PixelRows&, const EncodeOptions&);  // null: decode only
};

// In the order of ImageCodecs().
constexpr CodecFunctions kFunctions[] = {
    {SniffBmp, DecodeBmp, EncodeBmp},
    {SniffJpeg, DecodeJpeg, EncodeJpeg},
    {SniffGif, DecodeGif, EncodeGif},
    {SniffTiff, DecodeTiff, EncodeTiff},
    {SniffPng, DecodePng, EncodePng},
    {SniffJpeg2000, DecodeJpeg2000, EncodeJpeg2000},
    {SniffIco, DecodeIco, nullptr},
};

// The shorter of the two lists bounds the loops, so an index below this is valid in both.
int CodecCount() {
  const size_t count = ImageCodecs().size();
  return static_cast<int>(count < std::size(kFunctions) ? count : std::size(kFunctions));
}

}  // namespace

int DetectImageCodec(IStream* stream) {
  if (!stream) return -1;
  StreamReference hold(stream);
  const int64_t start = StreamPosition(stream);
  if (start < 0) return -1;
  uint8_t head[kSniffBytes];
  size_t size = 0;
  // Read may deliver less than asked, so it is repeated until the head is full or the data ends;
  // short data is sniffed with its real size.
  while (size < kSniffBytes) {
    uint32_t got = 0;
    if (stream->Read(head + size, static_cast<uint32_t>(kSniffBytes - size), &got) != kStreamOk ||
        got == 0)
      break;
    size += got;
  }
  // DecodeImage runs the decoder from this same position, so the sniffed bytes have to be given
  // back.
  SeekTo(stream, static_cast<uint64_t>(start));
  for (int i = 0; i < CodecCount(); ++i)
    if (kFunctions[i].sniff(head, size)) return i;
  return -1;
}

int DecodeImage(IStream* stream, DecodedImage* image) {
  const int codec = DetectImageCodec(stream);
  if (codec < 0) return kCodecUnrecognised;
  StreamReference hold(stream);
  // What the caller set stays, also when decoding fails.
  DecodedImage asked;
  asked.destination = image->destination;
  asked.smallestSide = image->smallestSide;
  asked.largestSide = image->largestSide;
  asked.largestBytes = image->largestBytes;
  // Clears whatever a decoder left behind; run before decoding and again after a failure, so that
  // no partial picture gets out.
  const auto restart = [&] {
    *image = DecodedImage{};
    image->destination = asked.destination;
    image->smallestSide = asked.smallestSide;
    image->largestSide = asked.largestSide;
    image->largestBytes = asked.largestBytes;
  };
  restart();
  const int result = kFunctions[codec].decode(stream, BytesLeft(stream), image);
  if (result != kCodecOk) restart();
  return result;
}

int EncodeImage(IStream* stream, const CodecClassId& classId, const PixelRows& rows,
                const EncodeOptions& options) {
  if (!stream || !rows.pixels || rows.width < 1 || rows.height < 1) return kCodecUnsupported;
  const auto codecs = ImageCodecs();
  for (int i = 0; i < CodecCount(); ++i) {
    if (!(codecs[i].classId == classId)) continue;
    if (!kFunctions[i].encode) return kCodecUnsupported;
    StreamReference hold(stream);
    return kFunctions[i].encode(stream, rows, options);
  }
  return kCodecUnsupported;
}

}  // namespace platform
