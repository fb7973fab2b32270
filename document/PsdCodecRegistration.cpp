// Hands the flat PSD codec to image import and export, which cannot reach
// this library by themselves. Nothing calls into this file: it registers
// the codec while the program loads, and document/CMakeLists.txt makes every
// program that links the library keep it.
#include "document/PsdIO.h"
#include "framework/imaging/PsdCodecHook.h"

namespace {

// The record holds 16.16 fixed-point pixels per inch whichever unit the
// file shows them in.
int ReadPsd(tCStream* stream, CImageBase* image, double* xDpi, double* yDpi) {
  std::optional<PsdResolutionInfo> resolution;
  tCPsdIO codec;
  const int result = codec.ReadWithResolution(stream, image, &resolution);
  *xDpi = resolution ? resolution->horizontalResolution / 65536.0 : 0;
  *yDpi = resolution ? resolution->verticalResolution / 65536.0 : 0;
  return result;
}

// The resolution record of a saved file: whole dots per inch in 16.16
// fixed point, pixels per inch with size units 5.
int WritePsd(tCStream* stream, CImageBase* image, int xResolution, int yResolution) {
  const PsdResolutionInfo resolution{
      static_cast<int32_t>(static_cast<uint32_t>(xResolution) << 16), 1, 5,
      static_cast<int32_t>(static_cast<uint32_t>(yResolution) << 16), 1, 5};
  tCPsdIO codec;
  return codec.Write(stream, image, &resolution);
}

constexpr PsdCodecHook kPsdCodec{IsPsdStream, ReadPsd, WritePsd};

}  // namespace

// The symbol the linker is told to keep.
extern "C" const bool TintoraPsdCodecRegistered = (RegisterPsdCodec(&kPsdCodec), true);
