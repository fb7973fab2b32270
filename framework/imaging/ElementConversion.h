#pragma once
#include <cstdint>

#include "framework/imaging/PixelARGB.h"

// Conversions between the element sizes the pixel movers know: 1 byte (an
// 8-bit grey or mask value v), 2 bytes (a 16-bit value V, v standing for
// v x 257) and 4 bytes (a PixelARGB). Every division truncates; alpha is
// dropped when leaving 4 bytes.

constexpr uint32_t GreyOfPixel(PixelARGB p) {
  return (((p >> 16) & 0xFFu) + ((p >> 8) & 0xFFu) + (p & 0xFFu)) / 3u;
}

constexpr PixelARGB OpaqueGrey(uint32_t v) { return 0xFF000000u + v * 0x010101u; }

constexpr uint8_t ByteFromPixel(PixelARGB p) { return static_cast<uint8_t>(GreyOfPixel(p)); }
constexpr uint16_t WordFromPixel(PixelARGB p) {
  return static_cast<uint16_t>((((p >> 16) & 0xFFu) + ((p >> 8) & 0xFFu) + (p & 0xFFu)) * 257u /
                               3u);
}
constexpr PixelARGB PixelFromByte(uint8_t v) { return OpaqueGrey(v); }
constexpr PixelARGB PixelFromWord(uint16_t v) { return OpaqueGrey(v / 257u); }
constexpr uint16_t WordFromByte(uint8_t v) { return static_cast<uint16_t>(v * 257u); }
constexpr uint8_t ByteFromWord(uint16_t v) { return static_cast<uint8_t>(v / 257u); }

// The element type of each supported size.
template <int Bytes>
struct ElementOfSize;
template <>
struct ElementOfSize<1> {
  using Type = uint8_t;
};
template <>
struct ElementOfSize<2> {
  using Type = uint16_t;
};
template <>
struct ElementOfSize<4> {
  using Type = PixelARGB;
};

// One element converted from Source to Destination by the table above.
template <class Destination, class Source>
constexpr Destination ConvertElement(Source value) {
  if constexpr (sizeof(Destination) == sizeof(Source)) {
    return value;
  } else if constexpr (sizeof(Source) == 4) {
    if constexpr (sizeof(Destination) == 1) return ByteFromPixel(value);
    else return WordFromPixel(value);
  } else if constexpr (sizeof(Source) == 2) {
    if constexpr (sizeof(Destination) == 1) return ByteFromWord(value);
    else return PixelFromWord(value);
  } else {
    if constexpr (sizeof(Destination) == 2) return WordFromByte(value);
    else return PixelFromByte(value);
  }
}

// Calls visit(Destination*, const Source*) with null pointers of the element
// types of the two sizes, so that the pixel loop is chosen once outside the
// loop. False, without a call, for a size other than 1, 2 and 4.
template <class Visitor>
bool VisitElementTypes(int destinationBytes, int sourceBytes, Visitor&& visit) {
  auto withSource = [&](auto* destination) {
    switch (sourceBytes) {
      case 1: visit(destination, static_cast<const uint8_t*>(nullptr)); return true;
      case 2: visit(destination, static_cast<const uint16_t*>(nullptr)); return true;
      case 4: visit(destination, static_cast<const PixelARGB*>(nullptr)); return true;
      default: return false;
    }
  };
  switch (destinationBytes) {
    case 1: return withSource(static_cast<uint8_t*>(nullptr));
    case 2: return withSource(static_cast<uint16_t*>(nullptr));
    case 4: return withSource(static_cast<PixelARGB*>(nullptr));
    default: return false;
  }
}
