#include "framework/imaging/Blur.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <thread>

#include "framework/base/JobGroup.h"
#include "framework/base/MemBlock.h"
#include "framework/imaging/BlurHalfLanes.h"
#include "framework/imaging/BlurLineFilters.h"
#include "framework/imaging/BlurPairedHalves.h"
#include "framework/imaging/BlurU16Planes.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ProcessorFeatures.h"

namespace {

// The line filters of one kind of value.
template <class Element>
struct LineFilters {
  void (*row)(Element* first, int step, int weight, int count);
  void (*columnsWide)(Element* first, int step, int weight, int count, int stride);
  int wideColumns;
  void (*columns4)(Element* first, int step, int weight, int count, int stride);
  void (*column)(Element* first, int step, int weight, int count, int stride);
  // The bit where a one-half kind's values start, -1 for the other kinds.
  int halfShift;
  // Both halves of 32-bit elements, each a value of its own.
  bool pairedHalves;
};

constexpr LineFilters<uint32_t> kLowHalfFilters{
    BlurRowLowHalf, BlurColumnsWideLowHalf, kWideColumns32, BlurColumns4LowHalf, BlurColumnLowHalf,
    0, false};
constexpr LineFilters<uint32_t> kHighHalfFilters{BlurRowHighHalf, BlurColumnsWideHighHalf,
                                                 kWideColumns32, BlurColumns4HighHalf,
                                                 BlurColumnHighHalf, 16, false};
constexpr LineFilters<uint32_t> kHalvesFilters{BlurRowHalves, BlurColumnsWideHalves, kWideColumns32,
                                               BlurColumns4Halves, BlurColumnHalves, -1, true};
constexpr LineFilters<uint16_t> kU16Filters{BlurRowU16, BlurColumnsWideU16, kWideColumnsU16,
                                            BlurColumns4U16, BlurColumnU16, -1, false};

// Where the processor has AVX2, the paired halves filter every line of the
// band eight at a time, those left over in one more set, and a one-half
// kind its lines in whole eights, with the same results: from first, the
// lines of the band it took, rows or columns; the first line it left.
template <class Element>
int FilterHalfLanes(const CImNavBase& nav, const LineFilters<Element>& filters, BlurPassStep step,
                    int first, int end, bool rows) {
  static const bool avx2 = ProcessorHasAvx2();
  const bool paired = filters.pairedHalves;
  if (!avx2 || (filters.halfShift < 0 && !paired) || end - first < (paired ? 1 : 8)) return first;
  const int length = rows ? nav.GetWidth() : nav.GetHeight();
  CMemBlockT<uint32_t> lanes;
  if (!lanes.Resize(paired ? BlurPairedHalvesRoom(length) : 8 * length, 0)) return first;
  auto* top = reinterpret_cast<uint32_t*>(nav.GetPixelBytes());
  const ptrdiff_t stride = nav.GetStride();
  if (paired) {
    const auto filter = rows ? BlurPairedHalvesRowsAvx2 : BlurPairedHalvesColumnsAvx2;
    for (int line = first; line < end; line += 8)
      filter(top + (rows ? line * stride : line), stride, std::min(8, end - line), length,
             step.step, step.weight, lanes.GetBuffer());
    return end;
  }
  const auto filter = rows ? BlurHalfRows8Avx2 : BlurHalfColumns8Avx2;
  int line = first;
  for (; line + 8 <= end; line += 8)
    filter(top + (rows ? line * stride : line), stride, length, filters.halfShift, step.step,
           step.weight, lanes.GetBuffer());
  return line;
}

// Navigators up to this many elements go through one dense tile.
constexpr int64_t kMostTileElements = 65536;

// Where the processor has AVX2, a small navigator of a one-half kind is
// blurred two lines to an element by the paired halves, which fill both
// halves of every register, with the same results; false where it is not.
template <class Element>
bool BlurHalfInPairs(const CImNavBase& nav, const LineFilters<Element>& filters, BlurPassStep step) {
  static const bool avx2 = ProcessorHasAvx2();
  const int width = nav.GetWidth();
  const int height = nav.GetHeight();
  if (!avx2 || filters.halfShift < 0 || int64_t{width} * height > kMostTileElements) return false;
  CMemBlockT<uint32_t> pairs;
  CMemBlockT<uint32_t> room;
  if (!pairs.Resize(static_cast<int>(BlurHalfInPairsRoom(width, height)), 0) ||
      !room.Resize(BlurPairedHalvesRoom(std::max(width, height)), 0)) {
    return false;
  }
  BlurHalfInPairsAvx2(reinterpret_cast<uint32_t*>(nav.GetPixelBytes()), nav.GetStride(), width,
                      height, filters.halfShift, step.step, step.weight, pairs.GetBuffer(),
                      room.GetBuffer());
  return true;
}

// Where the processor has AVX2, a small navigator of 16-bit values at
// least kLeastPlaneWidth wide is blurred through the planes of
// BlurU16Planes.h with the same values; false where it is not.
bool BlurU16Planes(const CImNavBase& nav, BlurPassStep step) {
  static const bool avx2 = ProcessorHasAvx2();
  const int width = nav.GetWidth();
  const int height = nav.GetHeight();
  if (!avx2 || width < kLeastPlaneWidth || int64_t{width} * height > kMostTileElements)
    return false;
  CMemBlockT<uint16_t> room;
  if (!room.Resize(static_cast<int>(BlurU16PlanesRoom(width, height, step.step)), 0)) return false;
  BlurU16PlanesAvx2(reinterpret_cast<uint16_t*>(nav.GetPixelBytes()), nav.GetStride(), width,
                    height, step.step, step.weight, room.GetBuffer());
  return true;
}

// Where the processor has AVX2, a small navigator of 16-bit values too
// narrow for the planes is blurred through the same dense tile as the low
// halves of a 32-bit copy:
// the halves' filters do the 16-bit filters' arithmetic, so the values are
// the same; false where it is not.
bool BlurU16Tile(const CImNavBase& nav, BlurPassStep step) {
  static const bool avx2 = ProcessorHasAvx2();
  const int width = nav.GetWidth();
  const int height = nav.GetHeight();
  const int64_t elements = int64_t{width} * height;
  if (!avx2 || elements > kMostTileElements) return false;
  CMemBlockT<uint32_t> values;
  CMemBlockT<uint32_t> tile;
  CMemBlockT<uint32_t> lanes;
  if (!values.Resize(width * height, 0) || !tile.Resize(width * height, 0) ||
      !lanes.Resize(8 * std::max(width, height), 0)) {
    return false;
  }
  uint32_t* dense = values.GetBuffer();
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint16_t*>(nav.GetRowBytesAt(y));
    uint32_t* values = dense + static_cast<ptrdiff_t>(y) * width;
    int x = 0;
    for (; x + 8 <= width; x += 8) {
      const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(values + x), _mm_cvtepu16_epi32(eight));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(values + x + 4),
                       _mm_cvtepu16_epi32(_mm_srli_si128(eight, 8)));
    }
    for (; x < width; ++x) values[x] = row[x];
  }
  BlurHalfTileAvx2(dense, width, width, height, 0, step.step, step.weight, tile.GetBuffer(),
                   lanes.GetBuffer());
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint16_t*>(nav.GetRowBytesAt(y));
    const uint32_t* values = dense + static_cast<ptrdiff_t>(y) * width;
    int x = 0;
    for (; x + 8 <= width; x += 8) {
      const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + x));
      const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + x + 4));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi32(low, high));
    }
    for (; x < width; ++x) row[x] = static_cast<uint16_t>(values[x]);
  }
  return true;
}

template <class Element>
void FilterRows(const CImNavBase& nav, const LineFilters<Element>& filters, BlurPassStep step,
                int first, int end) {
  for (int y = FilterHalfLanes(nav, filters, step, first, end, true); y < end; ++y) {
    filters.row(reinterpret_cast<Element*>(nav.GetRowBytesAt(y)), step.step, step.weight,
                nav.GetWidth());
  }
}

// Groups of adjacent columns so that each row's memory is touched once per
// group: 64 bytes wide, then four, then the columns left over one by one.
// Columns are independent, so the grouping never changes a value. A wide
// group is filtered in a dense copy of its own when memory allows: in the
// image its rows lie a row pitch apart, and pitches of a power of two map
// them all onto a few cache sets, so the group would be fetched from memory
// again for every pass (and workers would share that memory's bandwidth).
template <class Element>
void FilterColumns(const CImNavBase& nav, const LineFilters<Element>& filters, BlurPassStep step,
                   int first, int end) {
  Element* top = reinterpret_cast<Element*>(nav.GetPixelBytes());
  const int height = nav.GetHeight();
  const int wide = filters.wideColumns;
  const size_t wideBytes = static_cast<size_t>(wide) * sizeof(Element);
  int x = FilterHalfLanes(nav, filters, step, first, end, false);
  CMemBlockT<Element> group;
  const bool dense = end - x >= wide && group.Resize(wide * height, 0);
  for (; x + wide <= end; x += wide) {
    if (!dense) {
      filters.columnsWide(top + x, step.step, step.weight, height, nav.GetStride());
      continue;
    }
    Element* copy = group.GetBuffer();
    const auto inImage = [&](int y) { return top + x + static_cast<ptrdiff_t>(y) * nav.GetStride(); };
    const auto inCopy = [&](int y) { return copy + static_cast<ptrdiff_t>(y) * wide; };
    for (int y = 0; y < height; ++y) std::memcpy(inCopy(y), inImage(y), wideBytes);
    filters.columnsWide(copy, step.step, step.weight, height, wide);
    for (int y = 0; y < height; ++y) std::memcpy(inImage(y), inCopy(y), wideBytes);
  }
  for (; x + 4 <= end; x += 4) {
    filters.columns4(top + x, step.step, step.weight, nav.GetHeight(), nav.GetStride());
  }
  for (; x < end; ++x) {
    filters.column(top + x, step.step, step.weight, nav.GetHeight(), nav.GetStride());
  }
}

template <class Element>
int RunBand(BlurBandJob* job, const LineFilters<Element>& filters) {
  if (!job || !job->nav || !job->nav->IsValid() ||
      job->nav->GetBytesPerElement() != static_cast<int>(sizeof(Element))) {
    return 0;
  }
  const CImNavBase& nav = *job->nav;
  const BlurPassStep step = BlurPassStepForLevel(job->level);
  const int length = job->rows ? nav.GetHeight() : nav.GetWidth();
  const int first = std::clamp(job->first, 0, length);
  const int end = static_cast<int>(std::clamp<int64_t>(int64_t{first} + job->count, first, length));
  if (job->rows)
    FilterRows(nav, filters, step, first, end);
  else
    FilterColumns(nav, filters, step, first, end);
  job->done = 1;
  return 1;
}

template <int (*Job)(BlurBandJob*)>
int PostedBandJob(intptr_t record) {
  return Job(reinterpret_cast<BlurBandJob*>(record));
}

bool RunsInBands(const CImNavBase& nav, int workers) {
  const int smallerSide = std::min(nav.GetWidth(), nav.GetHeight());
  return tCJobGroup::IsMultithreaded() && workers >= 2 && smallerSide >= 8 &&
         smallerSide >= 2 * workers &&
         int64_t{nav.GetWidth()} * nav.GetHeight() >= kLeastBandedElements;
}

constexpr int kMostBandJobs = 128;

// The bands of one direction, taken one at a time by whichever thread is
// free. Bands are a multiple of unit lines long: for columns a wide group,
// so that no two bands share a cache line of a row and no band but the last
// is left with narrow columns, which are filtered a row pitch apart and run
// far slower than the wide groups. Eight bands per worker: a thread that the
// machine's other threads hold up delays the pass by a small band, not by a
// large share of it.
class CBandClaims {
 public:
  CBandClaims(CImNavBase& nav, float level, int rows, int workers, int unit) {
    const int jobs = std::min(8 * workers, kMostBandJobs);
    const int length = rows ? nav.GetHeight() : nav.GetWidth();
    const int units = (length + unit - 1) / unit;
    const int band = std::max((units + jobs - 1) / jobs * unit, 4);
    for (int start = 0; m_count < jobs && start < length; ++m_count) {
      m_records[m_count] = {&nav, start, std::min(band, length - start), level, rows, 0};
      start += m_records[m_count].count;
    }
  }

  // Runs bands until every band is taken.
  void Run(tCJobFunction job) {
    for (int i = m_next++; i < m_count; i = m_next++) {
      job(reinterpret_cast<intptr_t>(&m_records[i]));
      ++m_finished;
    }
  }
  // Returns once every band has run, on whichever thread. The wait is the
  // last bands' tail, a fraction of a band: a thread put to sleep for it
  // can take milliseconds to be woken, so it spins, giving the processor
  // away now and then in case the bands' own threads wait for one.
  void WaitFinished() const {
    for (int spins = 1; m_finished < m_count; ++spins) {
      _mm_pause();
      if (spins % 64 == 0) std::this_thread::yield();
    }
  }
  bool AllDone() const {
    return std::all_of(m_records, m_records + m_count,
                       [](const BlurBandJob& record) { return record.done == 1; });
  }

 private:
  BlurBandJob m_records[kMostBandJobs];
  int m_count = 0;
  std::atomic<int> m_next{0};
  std::atomic<int> m_finished{0};
};

// Both directions of one blur: the bands of rows, then, once all of them
// have run, those of columns. Beside the calling thread, at most helpers
// jobs take part.
struct SBlurBands {
  CBandClaims rows;
  CBandClaims columns;
  tCJobFunction job;
  int helpers;
  std::atomic<int> helping{0};

  void TakeBands() {
    rows.Run(job);
    rows.WaitFinished();
    columns.Run(job);
  }
};

int HelpWithBands(intptr_t bands) {
  auto& blur = *reinterpret_cast<SBlurBands*>(bands);
  if (blur.helping++ < blur.helpers) blur.TakeBands();
  return 1;
}

// A woken worker can take milliseconds to start: jobs beyond the worker
// count stand in for those that start late, and leave at once when enough
// others help.
constexpr int kSpareJobs = 2;

// The calling thread and jobs on a group of the call take the bands, so
// that only as many threads as the worker count take part and the caller
// works instead of sleeping while the jobs run. The same threads go on from
// the rows to the columns, with no second batch to post and wake. A job
// that could not be posted leaves its bands to the others; false when a
// band did not finish.
bool BlurInBands(CImNavBase& nav, float level, tCJobFunction job, int workers, int wideColumns) {
  SBlurBands bands{
      {nav, level, 1, workers, 1}, {nav, level, 0, workers, wideColumns}, job, workers - 1};
  {
    tCJobGroup group;
    for (int helper = 1; helper < workers + kSpareJobs; ++helper) {
      if (group.PostFunction(HelpWithBands, reinterpret_cast<intptr_t>(&bands)) != 0) break;
    }
    group.WakeWorkers();
    bands.TakeBands();
    group.WaitAll();
  }
  return bands.rows.AllDone() && bands.columns.AllDone();
}

template <class Element>
int BlurValidNav(CImNavBase& nav, float radius, const LineFilters<Element>& filters,
                 tCJobFunction job) {
  const float level = BlurLevelForRadius(radius);
  const int workers = tCJobGroup::GetWorkerCount();
  if (RunsInBands(nav, workers)) {
    return BlurInBands(nav, level, job, workers, filters.wideColumns) ? 1 : 0;
  }
  const BlurPassStep step = BlurPassStepForLevel(level);
  if constexpr (sizeof(Element) == sizeof(uint16_t)) {
    if (BlurU16Planes(nav, step) || BlurU16Tile(nav, step)) return 1;
  } else if (BlurHalfInPairs(nav, filters, step)) {
    return 1;
  }
  FilterRows(nav, filters, step, 0, nav.GetHeight());
  FilterColumns(nav, filters, step, 0, nav.GetWidth());
  return 1;
}

bool IsValidNav(const CImNavBase* nav) { return nav && nav->IsValid(); }

}  // namespace

int BlurBandJobLowHalf(BlurBandJob* job) { return RunBand(job, kLowHalfFilters); }
int BlurBandJobHighHalf(BlurBandJob* job) { return RunBand(job, kHighHalfFilters); }
int BlurBandJobHalves(BlurBandJob* job) { return RunBand(job, kHalvesFilters); }
int BlurBandJobU16(BlurBandJob* job) { return RunBand(job, kU16Filters); }

int BlurNavHalf(CImNav* nav, float radius, int highHalf) {
  if (BlurRadiusIsNone(radius)) return 1;
  if (!IsValidNav(nav)) return 0;
  if (highHalf)
    return BlurValidNav(*nav, radius, kHighHalfFilters, PostedBandJob<BlurBandJobHighHalf>);
  return BlurValidNav(*nav, radius, kLowHalfFilters, PostedBandJob<BlurBandJobLowHalf>);
}

int BlurNav32(CImNav* nav, float radius) {
  if (BlurRadiusIsNone(radius)) return 1;
  if (!IsValidNav(nav)) return 0;
  return BlurValidNav(*nav, radius, kHalvesFilters, PostedBandJob<BlurBandJobHalves>);
}

int BlurNav16(CImNav16* nav, float radius) {
  if (!IsValidNav(nav)) return 0;
  if (BlurRadiusIsNone(radius)) return 1;
  return BlurValidNav(*nav, radius, kU16Filters, PostedBandJob<BlurBandJobU16>);
}

int BlurImageHalf(CImageBase* image, float radius, int highHalf) {
  CImNav nav(image);
  if (!nav.IsValid()) return 0;
  return BlurNavHalf(&nav, radius, highHalf);
}

// The passes' spacings add up to less than twice the first one; the margin
// also keeps the part's lines longer than that spacing, which the filters
// would shorten.
int BlurReach(float radius) {
  if (BlurRadiusIsNone(radius)) return 0;
  return 2 * BlurPassStepForLevel(BlurLevelForRadius(radius)).step;
}

int BlurImage16(CImageBase* image, float radius) {
  if (!image || !image->HasPixels()) return 0;
  CImNav16 nav(image);
  if (!nav.IsValid()) return 0;
  return BlurNav16(&nav, radius);
}
