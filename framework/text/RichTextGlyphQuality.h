#pragma once
#include <cstddef>
#include <cstdint>

// Whether the glyphs of a rich-text style are hinted or drawn as unhinted
// grey coverage, as the face's 'gasp' table asks for small sizes.
enum class RichGlyphQuality { kGrey, kHinted };

// Sizes above 16 pixels are always grey and never look at the table. At
// or below: a table that could not be read, or one over 999 bytes, gives
// hinting; an empty one grey; otherwise the first range whose largest size
// reaches the size decides (any behaviour bit but grey-scale asks for
// hinting), and a size past every range is grey. A table shorter than its
// range count claims is read only as far as it goes.
RichGlyphQuality GlyphQualityFromGasp(float size, bool tableRead, const uint8_t* table,
                                      size_t bytes);
