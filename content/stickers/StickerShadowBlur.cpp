#include "content/stickers/StickerShadowBlur.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "content/stickers/StickerShadowBlurAvx2.h"
#include "framework/imaging/Blur.h"
#include "framework/imaging/BlurLineFilters.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/blend/LayerRowKernels.h"

namespace {

// A line filter's first spacing and weight for a line of count values: a
// spacing beyond the line halves until it fits, at full weight.
BlurPassStep StepForLine(BlurPassStep step, int count) {
  while (count < step.step) {
    step.step >>= 1;
    step.weight = 65536;
  }
  return step;
}

// Two lines of `lanes` adjacent lines each, padded by `pad` lines of the
// first and last originals on either side; the passes go back and forth
// between them and the result ends in front.
class CPaddedLines {
 public:
  CPaddedLines(int count, int lanes, int pad)
      : m_count(count), m_lanes(lanes), m_pad(pad),
        m_values(static_cast<size_t>(count + 2 * pad) * lanes),
        m_front(new (std::nothrow) uint16_t[m_values]),
        m_back(new (std::nothrow) uint16_t[m_values]) {}

  bool IsValid() const { return m_front && m_back; }

  // Line values (i from 0 to count - 1) at lanes per line.
  uint16_t* Line(int i) { return m_front.get() + static_cast<size_t>(i + m_pad) * m_lanes; }
  // After the lines are in: their ends into both paddings of both lines,
  // which the passes only read.
  void Pad() {
    for (int i = 1; i <= m_pad; ++i) {
      std::memcpy(Line(-i), Line(0), Bytes());
      std::memcpy(Line(m_count - 1 + i), Line(m_count - 1), Bytes());
    }
    const size_t padValues = static_cast<size_t>(m_pad) * m_lanes;
    const size_t after = m_values - padValues;
    std::copy_n(m_front.get(), padValues, m_back.get());
    std::copy_n(m_front.get() + after, padValues, m_back.get() + after);
  }
  void Passes(BlurPassStep step, bool rounded) {
    const int values = m_count * m_lanes;
    const size_t start = static_cast<size_t>(m_pad) * m_lanes;
    if (step.weight != 0) {
      ShadowWeightedPassAvx2(m_front.get() + start, m_back.get() + start, step.step * m_lanes,
                             static_cast<uint32_t>(step.weight) >> 2, values);
      m_front.swap(m_back);
    }
    for (int spacing = step.step / 2; spacing >= 1; spacing /= 2) {
      ShadowBinomialPassAvx2(m_front.get() + start, m_back.get() + start, spacing * m_lanes,
                             rounded, values);
      m_front.swap(m_back);
    }
  }

 private:
  size_t Bytes() const { return static_cast<size_t>(m_lanes) * sizeof(uint16_t); }

  int m_count;
  int m_lanes;
  int m_pad;
  size_t m_values;
  std::unique_ptr<uint16_t[]> m_front;
  std::unique_ptr<uint16_t[]> m_back;
};

// Columns go through in strips this wide, each strip's rows side by side in
// a dense copy: a strip is a few hundred kilobytes however tall the image.
constexpr int kStripColumns = 64;

bool BlurRows(CImNav16& nav, BlurPassStep step) {
  const int width = nav.GetWidth();
  const BlurPassStep line = StepForLine(step, width);
  CPaddedLines lines(width, 1, line.step);
  if (!lines.IsValid()) return false;
  for (int y = 0; y < nav.GetHeight(); ++y) {
    uint16_t* row = nav.GetRow(y);
    std::copy_n(row, width, lines.Line(0));
    lines.Pad();
    lines.Passes(line, true);
    std::copy_n(lines.Line(0), width, row);
  }
  return true;
}

bool BlurColumns(CImNav16& nav, BlurPassStep step) {
  const int height = nav.GetHeight();
  const BlurPassStep line = StepForLine(step, height);
  for (int x = 0; x < nav.GetWidth(); x += kStripColumns) {
    const int lanes = std::min(kStripColumns, nav.GetWidth() - x);
    CPaddedLines strip(height, lanes, line.step);
    if (!strip.IsValid()) return false;
    for (int y = 0; y < height; ++y) std::copy_n(nav.GetRow(y) + x, lanes, strip.Line(y));
    strip.Pad();
    strip.Passes(line, false);
    for (int y = 0; y < height; ++y) std::copy_n(strip.Line(y), lanes, nav.GetRow(y) + x);
  }
  return true;
}

}  // namespace

int BlurStickerShadow(CImage16* shadow, float radius) {
  if (BestLayerRowKernels() != ELayerRowKernels::kAvx2) return BlurImage16(shadow, radius);
  if (!shadow || !shadow->HasPixels()) return 0;
  CImNav16 nav(shadow);
  if (!nav.IsValid()) return 0;
  if (BlurRadiusIsNone(radius)) return 1;
  const BlurPassStep step = BlurPassStepForLevel(BlurLevelForRadius(radius));
  return BlurRows(nav, step) && BlurColumns(nav, step) ? 1 : 0;
}
