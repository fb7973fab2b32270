#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/text/widgets/TableLineCompose.h"

// The lines of a paint laid over an opaque ground with their ink kept as
// alphas (STableAlphaLine), gathered while they lie one after another in
// the target on one ground: their ground is filled and their inks
// composed in one call, as a call per line takes longer than the line's
// pixels.
class CTableOpaqueAlphaLines {
 public:
  explicit CTableOpaqueAlphaLines(int opacity) : m_opacity(opacity) {}
  CTableOpaqueAlphaLines(const CTableOpaqueAlphaLines&) = delete;
  CTableOpaqueAlphaLines& operator=(const CTableOpaqueAlphaLines&) = delete;

  // The width pixels from out filled with the ground and the ink laid over
  // them from out + inkAt, when this or a later line is laid or at Flush.
  // Inline, as the paint lays every line through it.
  void Lay(uint32_t* out, int width, uint32_t ground, int inkAt, const uint8_t* alphas, int count,
           uint32_t colour) {
    if (m_lineCount > 0 && (out != m_fillFrom + m_fillCount || ground != m_ground ||
                            colour != m_colour || m_lineCount == kMostLines))
      Flush();
    if (m_lineCount == 0) {
      m_fillFrom = out;
      m_ground = ground;
      m_colour = colour;
    }
    m_fillCount += width;
    ++m_lineCount;
    if (count > 0) m_inks[m_inkCount++] = {out + inkAt, alphas, count};
  }
  // The lines gathered laid; before their pixels are read, or left.
  void Flush();

 private:
  static constexpr int kMostLines = 64;

  int m_opacity;
  uint32_t* m_fillFrom = nullptr;
  int m_fillCount = 0;
  uint32_t m_ground = 0;
  uint32_t m_colour = 0;
  int m_lineCount = 0;
  STableAlphaLine m_inks[kMostLines];
  int m_inkCount = 0;
};
