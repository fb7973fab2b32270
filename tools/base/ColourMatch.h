#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif

#include "framework/imaging/PixelARGB.h"

class CPaintCellMap;

// The colour of a cell as a fill by colour takes its reference: read
// without making the cell's tile, 0 where there is none or outside the
// map.
PixelARGB ReferenceColourAt(CPaintCellMap* map, int x, int y);

// How well a colour matches a clicked reference colour within a tolerance,
// 0 (no match) to 65535 (a full one), as the magic wand and the fill tool
// weigh it. With an opaque or partly opaque reference the colours' squared
// distance decides and a transparent cell never matches; with a
// transparent reference only the cell's alpha counts. With anti-aliasing
// the match falls off towards the edge of the tolerance and a cell fainter
// than the reference matches in proportion to its alpha.
class CColourMatch {
 public:
  // The match of one colour, worked out in full.
  static uint16_t Weigh(PixelARGB reference, PixelARGB colour, float tolerance, int antiAlias);

  // Builds the table of matches by distance (or by alpha, for a
  // transparent reference): false when there is no memory for it.
  bool Build(PixelARGB reference, float tolerance, int antiAlias);
  bool IsValid() const { return !m_byValue.empty(); }
  PixelARGB GetReference() const { return m_reference; }

  // Weigh's answer from the table.
  uint16_t operator()(PixelARGB colour) const {
    return Match(colour, m_byValue.data(), m_byValue.size() - 1);
  }
  // The matches of a run of cells that each hold a colour, into out.
  template <class Cell>
  void MatchCells(const Cell* cells, int count, uint16_t* out) const {
    const uint16_t* table = m_byValue.data();
    if (m_referenceAlpha == 0) {
      for (int i = 0; i < count; ++i) out[i] = table[cells[i].colour >> 24];
      return;
    }
    const size_t beyond = m_byValue.size() - 1;
    int i = 0;
#if defined(__SSE4_1__)
    // Four cells' distances at a time, when a cell is its colour and one
    // more word.
    if constexpr (sizeof(Cell) == 2 * sizeof(PixelARGB) && offsetof(Cell, colour) == 0) {
      const __m128i reference = _mm_set_epi16(0, static_cast<int16_t>((m_reference >> 16) & 0xFF),
                                              static_cast<int16_t>((m_reference >> 8) & 0xFF),
                                              static_cast<int16_t>(m_reference & 0xFF), 0,
                                              static_cast<int16_t>((m_reference >> 16) & 0xFF),
                                              static_cast<int16_t>((m_reference >> 8) & 0xFF),
                                              static_cast<int16_t>(m_reference & 0xFF));
      const __m128i noAlpha = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
      const __m128i most = _mm_set1_epi32(static_cast<int>(beyond));
      // Only a cell fainter than the reference needs the division.
      const __m128i faint = _mm_set1_epi32(static_cast<int>(m_antiAlias ? m_referenceAlpha : 0));
      const __m128i zero = _mm_setzero_si128();
      for (; i + 4 <= count; i += 4) {
        const auto* at = reinterpret_cast<const __m128i*>(cells + i);
        const __m128i colours = _mm_castps_si128(
            _mm_shuffle_ps(_mm_castsi128_ps(_mm_loadu_si128(at)),
                           _mm_castsi128_ps(_mm_loadu_si128(at + 1)), _MM_SHUFFLE(2, 0, 2, 0)));
        const __m128i alpha = _mm_srli_epi32(colours, 24);
        // A transparent or fainter cell among them: each is weighed alone.
        const __m128i special =
            _mm_or_si128(_mm_cmpeq_epi32(alpha, zero), _mm_cmplt_epi32(alpha, faint));
        if (_mm_movemask_epi8(special)) {
          for (int j = i; j < i + 4; ++j) out[j] = Match(cells[j].colour, table, beyond);
          continue;
        }
        const __m128i low =
            _mm_and_si128(_mm_sub_epi16(_mm_unpacklo_epi8(colours, zero), reference), noAlpha);
        const __m128i high =
            _mm_and_si128(_mm_sub_epi16(_mm_unpackhi_epi8(colours, zero), reference), noAlpha);
        const __m128i dist2 = _mm_min_epu32(
            _mm_hadd_epi32(_mm_madd_epi16(low, low), _mm_madd_epi16(high, high)), most);
        out[i] = table[_mm_cvtsi128_si32(dist2)];
        out[i + 1] = table[_mm_extract_epi32(dist2, 1)];
        out[i + 2] = table[_mm_extract_epi32(dist2, 2)];
        out[i + 3] = table[_mm_extract_epi32(dist2, 3)];
      }
    }
#endif
    for (; i < count; ++i) out[i] = Match(cells[i].colour, table, beyond);
  }

  static size_t SquaredDistance(PixelARGB a, PixelARGB b) {
    const int dr = static_cast<int>((a >> 16) & 0xFF) - static_cast<int>((b >> 16) & 0xFF);
    const int dg = static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF);
    const int db = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
    return static_cast<size_t>(dr * dr + dg * dg + db * db);
  }

 private:
  // The table's last entry is a 0 for every distance beyond the
  // tolerance's, so that a cell's distance needs no test of its own.
  uint16_t Match(PixelARGB colour, const uint16_t* table, size_t beyond) const {
    const uint32_t alpha = colour >> 24;
    if (m_referenceAlpha == 0) return table[alpha];
    if (alpha == 0) return 0;
    const uint32_t match = table[std::min(SquaredDistance(colour, m_reference), beyond)];
    if (!m_antiAlias || alpha >= m_referenceAlpha) return static_cast<uint16_t>(match);
    return static_cast<uint16_t>(match * alpha / m_referenceAlpha);
  }

  PixelARGB m_reference = 0;
  uint32_t m_referenceAlpha = 0;
  int m_antiAlias = 1;
  // By squared distance up to the tolerance's, or by alpha; then the 0 of
  // everything beyond.
  std::vector<uint16_t> m_byValue;
};
