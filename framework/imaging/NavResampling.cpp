// Resampling between navigators: bilinear, box average and the
// alpha-weighted area average.

#include <algorithm>
#include <type_traits>

#include "framework/base/JobGroup.h"
#include "framework/imaging/BilinearPixel.h"
#include "framework/imaging/BilinearRowPairs.h"
#include "framework/imaging/BoxAverage.h"
#include "framework/imaging/ElementConversion.h"
#include "framework/imaging/FixedPoint.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/NavScaleChecks.h"
#include "framework/imaging/Resampling.h"
#include "framework/imaging/ScaleSteps.h"

namespace {

// The largest source side the navigator bilinear scaler takes: its callers
// count on sides from 32767 on being refused.
constexpr int kLargestBilinearSide = 32766;

// Destinations from this size on are far larger than the processor's cache.
constexpr int64_t kStreamedDestinationBytes = int64_t{64} << 20;

// Calls visit(Destination*, const Source*) for 1- and 4-byte elements only:
// filtering interpolates bytes or the four channels of a pixel.
template <class Visitor>
bool VisitFilterableTypes(const CImNavBase& destination, const CImNavBase& source,
                          Visitor&& visit) {
  auto withSource = [&](auto* destinationType) {
    switch (source.GetBytesPerElement()) {
      case 1: visit(destinationType, static_cast<const uint8_t*>(nullptr)); return true;
      case 4: visit(destinationType, static_cast<const PixelARGB*>(nullptr)); return true;
      default: return false;
    }
  };
  switch (destination.GetBytesPerElement()) {
    case 1: return withSource(static_cast<uint8_t*>(nullptr));
    case 4: return withSource(static_cast<PixelARGB*>(nullptr));
    default: return false;
  }
}

// The two source lines and the weight of one filtered position: an interior
// position interpolates between index and index + 1; a position on the last
// line, or before the first (a negative index), takes that one line.
struct SampleLine {
  int index;
  uint32_t weight;
  bool interior;
};

SampleLine LineAt(int64_t position, int side) {
  const int64_t index = PositionIndex(position);
  const uint32_t weight = PositionWeight(position);
  if (index < 0) return {0, weight, false};
  if (index < side - 1) return {static_cast<int>(index), weight, true};
  return {static_cast<int>(index), weight, false};
}

// The vertical step of an edge column of 32-bit pixels: the weight carried
// to 0..256; a pair of one colour changes only its alpha, otherwise each
// channel moves without the rounding term.
PixelARGB EdgeColumnPixel(PixelARGB u, PixelARGB v, uint32_t wy) {
  const uint32_t w = (wy * 0x810101u) >> 23;
  if (((u ^ v) & 0x00FFFFFFu) == 0) {
    return (u & 0x00FFFFFFu) | LerpByWeight(u >> 24, v >> 24, w) << 24;
  }
  PixelARGB result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t a = (u >> shift) & 0xFFu, b = (v >> shift) & 0xFFu;
    const uint32_t c = a > b ? a - (((a - b) * w) >> 8) : a + (((b - a) * w) >> 8);
    result |= c << shift;
  }
  return result;
}

uint8_t EdgeColumnPixel(uint8_t u, uint8_t v, uint32_t wy) {
  return static_cast<uint8_t>(LerpByWeight(u, v, wy));
}

// Bilinear scaling with the given interior step; edge columns make only the
// vertical step.
template <class Destination, class Source, class Interior>
void BilinearRows(CImNavBase& destination, const CImNavBase& source, Interior interior) {
  const int width = destination.GetWidth();
  const int64_t sx = ScaleStep(source.GetWidth(), width);
  const int64_t sy = ScaleStep(source.GetHeight(), destination.GetHeight());
  const int64_t firstX = FirstSamplePosition(sx);
  int64_t py = FirstSamplePosition(sy);
  for (int i = 0; i < destination.GetHeight(); ++i, py += sy) {
    const SampleLine row = LineAt(py, source.GetHeight());
    const auto* top = reinterpret_cast<const Source*>(source.GetRowBytesAt(row.index));
    const auto* bottom =
        reinterpret_cast<const Source*>(source.GetRowBytesAt(row.index + (row.interior ? 1 : 0)));
    auto* out = reinterpret_cast<Destination*>(destination.GetRowBytesAt(i));
    int64_t px = firstX;
    for (int j = 0; j < width; ++j, px += sx) {
      const SampleLine column = LineAt(px, source.GetWidth());
      const int x = column.index;
      const Source value =
          column.interior
              ? interior(top[x], top[x + 1], bottom[x], bottom[x + 1], column.weight, row.weight)
              : EdgeColumnPixel(top[x], bottom[x], row.weight);
      out[j] = ConvertElement<Destination>(value);
    }
  }
}

// BilinearRows for 32-bit pixels both ways, with BilinearEachByte or, keeping
// transparency, BilinearPixel as the interior step: the same values, the
// interior columns of each row made by CBilinearRowPairs. Large
// destinations are made in bands of rows on the job group, each band with
// kept rows of its own; every row comes out as it would alone.
class BilinearPixelPass {
 public:
  BilinearPixelPass(CImNavBase& destination, const CImNavBase& source)
      : m_destination(destination),
        m_source(source),
        m_sx(ScaleStep(source.GetWidth(), destination.GetWidth())),
        m_sy(ScaleStep(source.GetHeight(), destination.GetHeight())),
        m_firstX(FirstSamplePosition(m_sx)) {
    // Positions only grow, so the interior columns lie together between the
    // edge columns of both ends.
    const int width = destination.GetWidth();
    while (m_first < width && !Column(m_first).interior) ++m_first;
    m_end = m_first;
    while (m_end < width && Column(m_end).interior) ++m_end;
  }

  // False, with nothing written, when the kept rows find no memory.
  bool Run(bool keepTransparency) {
    const int height = m_destination.GetHeight();
    const int workers = tCJobGroup::GetWorkerCount();
    const bool banded = tCJobGroup::IsMultithreaded() && workers >= 2 &&
                        int64_t{m_destination.GetWidth()} * height >= kBandedPixels;
    const int bands = banded ? std::min({2 * workers, kMostBands, height}) : 1;
    m_bandRows = (height + bands - 1) / bands;
    const bool pastTheCache =
        int64_t{m_destination.GetRowBytes()} * height >= kStreamedDestinationBytes;
    for (int band = 0; band < bands; ++band) {
      CBilinearRowPairs& pairs = m_pairs[band];
      if (!pairs.Begin(&m_source, m_end - m_first, keepTransparency, pastTheCache)) return false;
      const int firstRow = std::min(band * m_bandRows, height - 1);
      pairs.PlaceKeptRowsFor(
          reinterpret_cast<const PixelARGB*>(m_destination.GetRowBytesAt(firstRow)) + m_first);
      for (int j = m_first; j < m_end; ++j) {
        pairs.SetColumn(j - m_first, Column(j).index, Column(j).weight);
      }
    }
    if (bands == 1) {
      Rows(0);
      return true;
    }
    tCJobGroup group;
    for (int band = 0; band < bands; ++band) {
      // A job without a record neither ran nor will: its band is made here.
      if (group.Post(BandJob, reinterpret_cast<intptr_t>(this), band) != 0) Rows(band);
    }
    group.WaitAll();
    return true;
  }

 private:
  // From this many destination pixels on, a band of rows repays its job;
  // two bands per worker even out workers that other threads hold up.
  static constexpr int64_t kBandedPixels = int64_t{1} << 20;
  static constexpr int kMostBands = 16;

  static int BandJob(intptr_t pass, intptr_t band) {
    reinterpret_cast<BilinearPixelPass*>(pass)->Rows(static_cast<int>(band));
    return 1;
  }

  SampleLine Column(int j) const { return LineAt(m_firstX + j * m_sx, m_source.GetWidth()); }

  void Rows(int band) {
    CBilinearRowPairs& pairs = m_pairs[band];
    const int from = band * m_bandRows;
    const int to = std::min(m_destination.GetHeight(), from + m_bandRows);
    const int height = m_source.GetHeight();
    int64_t py = FirstSamplePosition(m_sy) + from * m_sy;
    for (int i = from; i < to; ++i, py += m_sy) {
      const SampleLine row = LineAt(py, height);
      const int bottomIndex = row.index + (row.interior ? 1 : 0);
      PixelARGB* out = EdgeColumns(i, row, bottomIndex);
      // The next row between the same source rows is made in the same
      // sweep of them.
      const SampleLine next = LineAt(py + m_sy, height);
      if (i + 1 < to && next.index == row.index && next.interior == row.interior) {
        PixelARGB* nextOut = EdgeColumns(i + 1, next, bottomIndex);
        pairs.BlendRowPair(out + m_first, nextOut + m_first, row.index, bottomIndex, row.weight,
                           next.weight);
        ++i;
        py += m_sy;
        continue;
      }
      pairs.BlendRows(out + m_first, row.index, bottomIndex, row.weight);
    }
    pairs.EndRows();
  }

  // The pixels of destination row i outside the interior columns, between
  // source rows row.index and bottomIndex; returns the row.
  PixelARGB* EdgeColumns(int i, const SampleLine& row, int bottomIndex) {
    const auto* top = reinterpret_cast<const PixelARGB*>(m_source.GetRowBytesAt(row.index));
    const auto* bottom = reinterpret_cast<const PixelARGB*>(m_source.GetRowBytesAt(bottomIndex));
    auto* out = reinterpret_cast<PixelARGB*>(m_destination.GetRowBytesAt(i));
    const auto edge = [&](int j) {
      const int x = Column(j).index;
      out[j] = EdgeColumnPixel(top[x], bottom[x], row.weight);
    };
    for (int j = 0; j < m_first; ++j) edge(j);
    for (int j = m_end; j < m_destination.GetWidth(); ++j) edge(j);
    return out;
  }

  CImNavBase& m_destination;
  const CImNavBase& m_source;
  const int64_t m_sx;
  const int64_t m_sy;
  const int64_t m_firstX;
  int m_first = 0;
  int m_end = 0;
  int m_bandRows = 0;
  CBilinearRowPairs m_pairs[kMostBands];
};

bool BilinearPixelRows(CImNavBase& destination, const CImNavBase& source, bool keepTransparency) {
  return BilinearPixelPass(destination, source).Run(keepTransparency);
}

// Box of at least one source pixel per axis, colours weighted by alpha.
void AreaAverageRows(CImNav& destination, const CImNav& source) {
  const int64_t sx = ScaleStep(source.GetWidth(), destination.GetWidth());
  const int64_t sy = ScaleStep(source.GetHeight(), destination.GetHeight());
  for (int i = 0; i < destination.GetHeight(); ++i) {
    const int64_t y0 = (i * sy) >> 16;
    const int64_t y1 = std::max(((i + 1) * sy) >> 16, y0 + 1);
    PixelARGB* out = destination.GetRow(i);
    for (int j = 0; j < destination.GetWidth(); ++j) {
      const int64_t x0 = (j * sx) >> 16;
      const int64_t x1 = std::max(((j + 1) * sx) >> 16, x0 + 1);
      uint64_t alpha = 0, red = 0, green = 0, blue = 0;
      for (int64_t y = y0; y < y1; ++y) {
        const PixelARGB* in = source.GetRow(static_cast<int>(y));
        for (int64_t x = x0; x < x1; ++x) {
          const PixelARGB p = in[x];
          const uint64_t a = p >> 24;
          alpha += a;
          red += ((p >> 16) & 0xFFu) * a;
          green += ((p >> 8) & 0xFFu) * a;
          blue += (p & 0xFFu) * a;
        }
      }
      if (alpha == 0) {
        out[j] = 0;
        continue;
      }
      const uint64_t area = static_cast<uint64_t>((x1 - x0) * (y1 - y0));
      out[j] = static_cast<PixelARGB>((alpha / area) << 24 | (red / alpha) << 16 |
                                      (green / alpha) << 8 | blue / alpha);
    }
  }
}

}  // namespace

int ResampleNavBilinear(CImNavBase* destination, const CImNavBase* source, int allowBoxAverage) {
  if (const int start = BeginNavScale(destination, source, kLargestBilinearSide);
      start != kScaleToBeWorked) {
    return start;
  }
  const int64_t sx = ScaleStep(source->GetWidth(), destination->GetWidth());
  const int64_t sy = ScaleStep(source->GetHeight(), destination->GetHeight());
  if (allowBoxAverage && sx >= kHalvingStep && sy >= kHalvingStep) {
    return ShrinkNavBoxAverage(destination, source);
  }
  const bool known = VisitFilterableTypes(
      *destination, *source, [&](auto* destinationType, const auto* sourceType) {
        using Destination = std::remove_pointer_t<decltype(destinationType)>;
        using Source = std::remove_const_t<std::remove_pointer_t<decltype(sourceType)>>;
        if constexpr (std::is_same_v<Destination, PixelARGB> && std::is_same_v<Source, PixelARGB>) {
          if (BilinearPixelRows(*destination, *source, false)) return;
        }
        BilinearRows<Destination, Source>(*destination, *source, BilinearEachByte<Source>);
      });
  return known ? kResultSuccess : kResultBadParameter;
}

int ShrinkNavBoxAverage(CImNavBase* destination, const CImNavBase* source) {
  if (const int start = BeginNavScale(destination, source); start != kScaleToBeWorked) {
    return start;
  }
  const bool known = VisitFilterableTypes(
      *destination, *source, [&](auto* destinationType, const auto* sourceType) {
        using Destination = std::remove_pointer_t<decltype(destinationType)>;
        using Source = std::remove_const_t<std::remove_pointer_t<decltype(sourceType)>>;
        using Sum = std::conditional_t<sizeof(Source) == 4, PixelBoxSum, ByteBoxSum>;
        ShrinkByBoxes<Destination, Sum>(
            *destination, source->GetWidth(), source->GetHeight(),
            [&](Sum& sum, int y, int x0, int count) {
              const auto* in = reinterpret_cast<const Source*>(source->GetRowBytesAt(y)) + x0;
              for (int x = 0; x < count; ++x) sum.Add(in[x]);
            });
      });
  return known ? kResultSuccess : kResultBadParameter;
}

int ResampleNavAreaAverage(CImNav* destination, const CImNav* source) {
  if (const int start = BeginNavScale(destination, source); start != kScaleToBeWorked) {
    return start;
  }
  const int64_t sx = ScaleStep(source->GetWidth(), destination->GetWidth());
  const int64_t sy = ScaleStep(source->GetHeight(), destination->GetHeight());
  if (sx >= kHalvingStep || sy >= kHalvingStep) {
    AreaAverageRows(*destination, *source);
  } else if (!BilinearPixelRows(*destination, *source, true)) {
    BilinearRows<PixelARGB, PixelARGB>(*destination, *source, BilinearPixel);
  }
  return 0;
}
