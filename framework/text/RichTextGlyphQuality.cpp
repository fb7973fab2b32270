/*
 * Chooses hinted or grey glyph drawing for a size from the bytes of a 'gasp' table.
 */
#include "framework/text/RichTextGlyphQuality.h"

namespace {

constexpr float kLargestConsultedSize = 16.0f;
constexpr size_t kLargestTable = 999;
constexpr uint16_t kGreyScaleOnly = 0x0002;

uint16_t BigEndian16(const uint8_t* at) { return static_cast<uint16_t>((at[0] << 8) | at[1]); }

}  // namespace

RichGlyphQuality GlyphQualityFromGasp(float size, bool tableRead, const uint8_t* table,
                                      size_t bytes) {
  // The negated comparison also sends a NaN size to grey.
  if (!(size <= kLargestConsultedSize)) return RichGlyphQuality::kGrey;
  if (!tableRead || bytes > kLargestTable) return RichGlyphQuality::kHinted;
  if (bytes < 4 || !table) return RichGlyphQuality::kGrey;
  const size_t ranges = BigEndian16(table + 2);
  // Ranges follow a 4-byte header, 4 bytes each: 10 bytes claiming three ranges give one, since
  // the second needs 12.
  for (size_t i = 0; i < ranges && 4 + 4 * i + 4 <= bytes; ++i) {
    const uint8_t* range = table + 4 + 4 * i;
    if (BigEndian16(range) < size) continue;
    return (BigEndian16(range + 2) & ~kGreyScaleOnly) ? RichGlyphQuality::kHinted
                                                      : RichGlyphQuality::kGrey;
  }
  return RichGlyphQuality::kGrey;
}
