#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/Streamer.h"
#include "platform/codecs/ImageCodecs.h"

// The entry points of each codec. A sniffer looks at the first bytes of the
// data (as many as there are, up to kSniffBytes); a decoder gets the stream
// at the start of the data and the bytes that are left from there.

namespace platform {

inline constexpr size_t kSniffBytes = 32;

bool SniffBmp(const uint8_t* head, size_t size);
int DecodeBmp(IStream* stream, uint64_t dataBytes, DecodedImage* image);
int EncodeBmp(IStream* stream, const PixelRows& rows, const EncodeOptions& options);

bool SniffJpeg(const uint8_t* head, size_t size);
int DecodeJpeg(IStream* stream, uint64_t dataBytes, DecodedImage* image);
int EncodeJpeg(IStream* stream, const PixelRows& rows, const EncodeOptions& options);

bool SniffGif(const uint8_t* head, size_t size);
int DecodeGif(IStream* stream, uint64_t dataBytes, DecodedImage* image);
int EncodeGif(IStream* stream, const PixelRows& rows, const EncodeOptions& options);

bool SniffTiff(const uint8_t* head, size_t size);
int DecodeTiff(IStream* stream, uint64_t dataBytes, DecodedImage* image);
int EncodeTiff(IStream* stream, const PixelRows& rows, const EncodeOptions& options);

bool SniffPng(const uint8_t* head, size_t size);
int DecodePng(IStream* stream, uint64_t dataBytes, DecodedImage* image);
int EncodePng(IStream* stream, const PixelRows& rows, const EncodeOptions& options);

bool SniffJpeg2000(const uint8_t* head, size_t size);
int DecodeJpeg2000(IStream* stream, uint64_t dataBytes, DecodedImage* image);
int EncodeJpeg2000(IStream* stream, const PixelRows& rows, const EncodeOptions& options);

bool SniffIco(const uint8_t* head, size_t size);
int DecodeIco(IStream* stream, uint64_t dataBytes, DecodedImage* image);

}  // namespace platform
