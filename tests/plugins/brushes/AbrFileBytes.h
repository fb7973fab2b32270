#pragma once
// Brush files made byte by byte for the reader's tests, its fuzz seeds and
// its benchmark: big-endian fields, records and samples with their sizes
// filled in, and tips packed with the PSD PackBits encoder.
#include <cstdint>
#include <string>
#include <vector>

#include "document/PsdPackBits.h"

namespace abr_bytes {

using Bytes = std::vector<uint8_t>;

inline void U8(Bytes& b, uint32_t v) { b.push_back(static_cast<uint8_t>(v)); }
inline void U16(Bytes& b, uint32_t v) {
  U8(b, v >> 8);
  U8(b, v);
}
inline void U32(Bytes& b, uint32_t v) {
  U16(b, v >> 16);
  U16(b, v);
}
inline void Key(Bytes& b, const char* k) {
  for (int i = 0; i < 4; ++i) U8(b, static_cast<uint8_t>(k[i]));
}
inline void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

struct Rect {
  int32_t top = 0, left = 0, bottom = 0, right = 0;
};

// The rows of a tip as compression 1 stores them: a byte count per row,
// then the packed rows.
inline Bytes PackTip(const Bytes& pixels, int width, int height) {
  Bytes counts, rows;
  std::vector<uint8_t> packed(static_cast<size_t>(width) * 2 + 16);
  for (int y = 0; y < height; ++y) {
    const int n = PackBitsEncodeRow(pixels.data() + static_cast<size_t>(y) * width, width,
                                    packed.data(), static_cast<int>(packed.size()));
    U16(counts, static_cast<uint32_t>(n));
    rows.insert(rows.end(), packed.begin(), packed.begin() + n);
  }
  Append(counts, rows);
  return counts;
}

// The part of a sampled tip from its rectangle on.
inline Bytes SampledImage(const Rect& r, uint16_t depth, uint8_t compression, const Bytes& data) {
  Bytes b;
  U32(b, static_cast<uint32_t>(r.top));
  U32(b, static_cast<uint32_t>(r.left));
  U32(b, static_cast<uint32_t>(r.bottom));
  U32(b, static_cast<uint32_t>(r.right));
  U16(b, depth);
  U8(b, compression);
  Append(b, data);
  return b;
}

// A layout A record: type, size, 4 skipped bytes, spacing, the version 2
// name, then the tip's own bytes.
inline Bytes Record(int version, uint16_t type, uint16_t spacing, const std::u16string& name,
                    const Bytes& tip) {
  Bytes body(4, 0);
  U16(body, spacing);
  if (version == 2) {
    U32(body, static_cast<uint32_t>(name.size()));
    for (const char16_t unit : name) U16(body, unit);
  }
  Append(body, tip);
  Bytes b;
  U16(b, type);
  U32(b, static_cast<uint32_t>(body.size()));
  Append(b, body);
  return b;
}

inline Bytes ComputedTip(uint16_t diameter, uint16_t roundness, int16_t angle, uint16_t hardness) {
  Bytes b;
  U16(b, diameter);
  U16(b, roundness);
  U16(b, static_cast<uint16_t>(angle));
  U16(b, hardness);
  return b;
}

inline Bytes SampledTip(const Rect& r, uint16_t depth, uint8_t compression, const Bytes& data) {
  Bytes b(9, 0);
  Append(b, SampledImage(r, depth, compression, data));
  return b;
}

inline Bytes FileV12(int version, const std::vector<Bytes>& records) {
  Bytes b;
  U16(b, static_cast<uint32_t>(version));
  U16(b, static_cast<uint32_t>(records.size()));
  for (const Bytes& record : records) Append(b, record);
  return b;
}

// A layout B sample: length, identifier, the skipped bytes of the
// sub-version, the image; padded to a multiple of 4 unless told not to.
inline Bytes Sample(int subVersion, const Rect& r, uint16_t depth, uint8_t compression,
                    const Bytes& data, bool pad = true) {
  Bytes body;
  const std::string id = "$tip-identifier";
  U8(body, static_cast<uint32_t>(id.size()));
  body.insert(body.end(), id.begin(), id.end());
  body.resize(body.size() + (subVersion == 1 ? 10 : 264), 0);
  Append(body, SampledImage(r, depth, compression, data));
  Bytes b;
  U32(b, static_cast<uint32_t>(body.size()));
  Append(b, body);
  if (pad)
    while ((b.size() - 4) % 4) b.push_back(0);
  return b;
}

// Version 6: the sub-version, an unrelated "8BIM" section when asked, then
// "samp" with the samples.
inline Bytes FileV6(int subVersion, const std::vector<Bytes>& samples, bool sectionBefore = false) {
  Bytes b;
  U16(b, 6);
  U16(b, static_cast<uint32_t>(subVersion));
  if (sectionBefore) {
    Key(b, "8BIM");
    Key(b, "patt");
    U32(b, 6);
    b.insert(b.end(), {1, 2, 3, 4, 5, 6});
  }
  Bytes section;
  for (const Bytes& sample : samples) Append(section, sample);
  Key(b, "8BIM");
  Key(b, "samp");
  U32(b, static_cast<uint32_t>(section.size()));
  Append(b, section);
  return b;
}

// A tip whose pixels tell their place: (x * 7 + y * 13) & 0xFF, with a run
// of equal bytes in every row so that packing makes both kinds of packet.
inline Bytes PatternTip(int width, int height) {
  Bytes pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[static_cast<size_t>(y) * width + x] =
          static_cast<uint8_t>(x < width / 2 ? 200 : (x * 7 + y * 13) & 0xFF);
  return pixels;
}

}  // namespace abr_bytes
