// The gloop pen's settings, its opacity curve and the step that stamps the
// tilted nib into the transit coverage.
#include "tools/GloopPen.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>
#include <vector>

#include "framework/base/Easing.h"
#include "framework/base/JobGroup.h"
#include "framework/base/RowBands.h"
#include "framework/base/Stream.h"
#include "framework/imaging/ProcessorFeatures.h"
#include "framework/imaging/RectHelpers.h"
#include "paint/cells/PaintCellMap.h"
#include "tools/GloopPenRow.h"
#include "tools/base/BlendModeProperty.h"
#include "tools/base/CellRounding.h"
#include "tools/base/GrainSample.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/StrokeFalloffTable.h"
#include "tools/base/StrokeGeometry.h"
#include "tools/base/ToolProperty.h"
#include "tools/base/ToolPropertyTable.h"
#include "tools/base/TransitCells.h"
#include "tools/base/UnitClamp.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr int kGloopBlendMode = 27;
constexpr int kLeastBandedRows = 12;
constexpr int kNoGrainYet = 999999999;
// The cells the lanes' adding takes at a time.
constexpr int kAddedTogether = 16;
// Threshold, rise, hold, fall, floor.
constexpr float kCurveDefaults[5] = {0.5f, 0.08f, 0.265f, 0.249f, 0.84f};
enum { kThreshold, kRise, kHold, kFall, kFloor };

int Round(float value) { return RoundCellValue(value); }

template <int Word>
constexpr SToolPropertyRow CurveRow(int id) {
  return {
      id, CToolProperty::kDial,
      [](const CToolBase& tool) { return static_cast<const CGloopPen&>(tool).GetCurve()[Word]; },
      [](CToolBase& tool, float value) { CGloopPen::SetCurveWord(tool, Word, value); }, nullptr};
}

}  // namespace

CGloopPen::CGloopPen() : CToolBase(kToolId) { SetCurveDefaults(); }

CGloopPen::~CGloopPen() = default;

void CGloopPen::SetCurveDefaults() {
  blendMode = kGloopBlendMode;
  transitCurveOn = 1;
  std::copy(std::begin(kCurveDefaults), std::end(kCurveDefaults), transitCurve);
}

void CGloopPen::SetCurveWord(CToolBase& tool, int word, float value) {
  static_cast<CGloopPen&>(tool).transitCurve[word] = value;
}

int CGloopPen::ResetToDefaults() {
  const int result = CToolBase::ResetToDefaults();
  SetCurveDefaults();
  return result;
}

float CGloopPen::GetNibSize(float) {
  lastRawNibSize = GetMinNibSize() + (GetMaxNibSize() - GetMinNibSize()) * size;
  return std::max(lastRawNibSize, 3.0f);
}

float CGloopPen::UsedAltitude(float altitude) {
  return std::isfinite(altitude) ? std::clamp(altitude, 0.05f, 1.0f) : 1.0f;
}

int CGloopPen::WriteSettings(tCStream* stream) {
  int result = stream->WriteLong(blendMode);
  if (result == 0) result = stream->WriteFloat(strength);
  for (int i = 0; i < 5 && result == 0; ++i) result = stream->WriteFloat(transitCurve[i]);
  return result;
}

int CGloopPen::ReadSettings(tCStream* stream, int) {
  int32_t word = 0;
  float value = 0.0f;
  int result = stream->ReadLong(&word);
  if (result != 0) return result;
  blendMode = word >= 0 && word <= kGloopBlendMode ? word : kGloopBlendMode;
  if ((result = stream->ReadFloat(&value)) != 0) return result;
  strength = ClampUnit(value);
  for (float& curveWord : transitCurve) {
    if ((result = stream->ReadFloat(&value)) != 0) return result;
    curveWord = ClampUnit(value);
  }
  return 0;
}

ToolPropertyTable CGloopPen::PropertyTable() const {
  static constexpr SToolPropertyRow kRows[] = {
      MousePressureRow(nullptr),
      CurveRow<kRise>(kRiseId),
      CurveRow<kHold>(kHoldId),
      CurveRow<kFall>(kFallId),
      CurveRow<kFloor>(kFloorId),
      SettingRow<&CGloopPen::strength>(kOpacityId, CToolProperty::kDial, nullptr),
      {kBlendModeId, CToolProperty::kChoice,
       [](const CToolBase& tool) {
         return BlendModePosition(static_cast<const CGloopPen&>(tool).blendMode);
       },
       [](CToolBase& tool, float value) {
         BlendModeAtPosition(value, &static_cast<CGloopPen&>(tool).blendMode);
       },
       nullptr, nullptr, DescribeBlendModeProperty},
      ActionRow(nullptr),
      SizeRow(nullptr),
  };
  return kRows;
}

int CGloopPen::BeginStroke(const SStrokeTarget&, tCRect* dirty) {
  *dirty = tCRect();
  previousPosition = PositionOf(NewHd.point);
  grainRows.Forget();
  return 0;
}

int CGloopPen::EndStroke(const SStrokeTarget& target, tCRect* dirty) {
  return ContinueStroke(target, dirty);
}

int CGloopPen::ContinueStroke(const SStrokeTarget& target, tCRect* dirty) {
  const tCPointF at = PositionOf(NewHd.point);
  const float segment = Distance(at, previousPosition);
  segmentKind = kSegmentBody;
  const float p = (OldHd.point.pressure + NewHd.point.pressure) / 2.0f;
  const float t = UsedAltitude((OldHd.point.tilt + NewHd.point.tilt) / 2.0f);
  const float w = GetNibSize(std::clamp(p, 0.0f, 1.0f));
  const float h = w / 2.0f;
  float direction = NewHd.point.rotation;
  if (NewHd.point.jumpMark) nibReversed = !nibReversed;
  if (t > 0.95f) {
    direction = std::atan2(NewHd.dir.y, NewHd.dir.x) / kTwoPi + (nibReversed ? 0.5f : 0.0f);
  }
  const float theta = (1.5f - direction) * kTwoPi;
  const float S = std::sin(theta), C = std::cos(theta);
  float cap = p * 20000.0f;
  if (lastRawNibSize < 3.0f) cap *= lastRawNibSize / 3.0f;

  const float top = -h / std::sqrt(t);
  const float bottom = (0.1f + 0.9f * BiasCurve(t * t, 0.81f)) * h;
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const tCPointF corner :
       {tCPointF(-h, top), tCPointF(h, top), tCPointF(-h, bottom), tCPointF(h, bottom)}) {
    const float x = corner.x * C + corner.y * S;
    const float y = corner.y * C - corner.x * S;
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
  const int width = canvas ? canvas->GetWidth() : 0;
  const int height = canvas ? canvas->GetHeight() : 0;
  const tCRect rect{std::max(Round(x0 + at.x), 0), std::max(Round(y0 + at.y), 0),
                    std::min(Round(x1 + at.x), width), std::min(Round(y1 + at.y), height)};
  *dirty = rect;
  if (target.paintCells && !RectIsEmptyOrInverted(rect)) {
    const int firstStamp = OldHd.grainMin == -1;
    OldHd.grainMin = NewHd.grainMin;
    OldHd.grainMax = NewHd.grainMax;
    NewHd.grainMin = kNoGrainYet;
    NewHd.grainMax = 0;
    if (target.grainStrength != 0 && ProbeGrainInBands(target, rect, w, 0) != 0) return 5;
    if (NewHd.grainMin == kNoGrainYet) NewHd.grainMin = NewHd.grainMax = 0;
    if (firstStamp) {
      OldHd.grainMin = NewHd.grainMin;
      OldHd.grainMax = NewHd.grainMax;
    }
    const int rows = rect.bottom - rect.top;
    const int jobs = rows >= kLeastBandedRows ? SRowBands::JobCount() : 0;
    if (jobs != 0 && stampJobs.GetCount() < jobs && stampJobs.SetSize(jobs) != 0) return 5;
    canvas->RecordUndoArea(target, rect);
    if (target.grainStrength != 0 && IsUsableGrain(target.grain) &&
        !grainRows.HoldsEvery(*target.grain)) {
      // The bands only read the rows, copied here the first time a stamp
      // of the stroke needs them.
      const int grainHeight = target.grain->GetHeight();
      CGrainPhase row(rect.top, target.grainStep, grainHeight);
      for (int j = 0; j < rows; ++j, row.Advance()) {
        grainRows.Need(*target.grain, row.Index());
        if (row.Fraction() != 0) {
          grainRows.Need(*target.grain, row.Index() == grainHeight - 1 ? 0 : row.Index() + 1);
        }
      }
    }
    if (jobs == 0) {
      StampBand(target, rect, 0, rows, h, S, C, t, cap);
    } else {
      const int band = SRowBands::RowsPerJob(rows, jobs);
      tCJobGroup group;
      for (int i = 0; i < jobs && i * band < rows; ++i) {
        stampJobs[i] = {&target, rect, i * band, std::min(rows, (i + 1) * band), h, S, C, t, cap};
        PostBand(group, StampJob, reinterpret_cast<intptr_t>(this),
                 reinterpret_cast<intptr_t>(&stampJobs[i]));
      }
      group.WaitAll();
    }
  }
  strokeLength += segment;
  previousPosition = at;
  return 2;
}

int CGloopPen::StampJob(intptr_t tool, intptr_t job) {
  auto* self = reinterpret_cast<CGloopPen*>(tool);
  const auto* band = reinterpret_cast<const SGloopStampJob*>(job);
  self->StampBand(*band->target, band->rect, band->firstRow, band->endRow, band->half, band->sine,
                  band->cosine, band->altitude, band->cap);
  return 0;
}

void CGloopPen::StampBand(const SStrokeTarget& target, const tCRect& rect, int firstRow, int endRow,
                          float h, float S, float C, float t, float cap) {
  if (!target.paintCells || firstRow >= endRow) return;
  static const bool hasAvx2 = ProcessorHasAvx2();
  const float ox = NewHd.point.x - static_cast<float>(rect.left);
  const float oy = NewHd.point.y - static_cast<float>(rect.top);
  const float k = 100.0f / std::max(1.0f, h);
  const int gmin = NewHd.grainMin, gmax = NewHd.grainMax;
  const int d = (gmax - gmin) / 2;
  const uint32_t T = static_cast<uint32_t>(Round(ClampUnit(transitCurve[kThreshold]) * 65535.0f));
  const bool grained = target.grainStrength != 0 && IsUsableGrain(target.grain);
  // The eight-cell forms take every value as the plain ones do only from
  // finite ones, and amounts that a 32-bit lane holds.
  const bool lanes = hasAvx2 && std::isfinite(ox) && std::isfinite(oy) && std::isfinite(k) &&
                     std::isfinite(S) && std::isfinite(C) && std::isfinite(t) &&
                     std::fabs(cap) < 1.0e9f;
  // What the weighted grain of each grain value takes off the falloff, for
  // the plain form: a grain sample is one of 256 values, so the division is
  // made once each. The eight-cell form divides in its lanes instead.
  float grainThinning[256];
  for (int value = 0; value < 256 && grained && !lanes; ++value) {
    const int G = (target.grainStrength < 0 ? value - 255 : value) * target.grainStrength;
    grainThinning[value] = static_cast<float>((G - gmin) - d) / 150000.0f;
  }
  const int width = rect.right - rect.left;
  const size_t room = static_cast<size_t>(std::max(width, 0)) + 8;
  // Each thread keeps its buffers from stamp to stamp.
  thread_local std::vector<float> columnSines, columnCosines;
  SGloopShape shape{StrokeFalloffTable,
                    ox,
                    k,
                    S,
                    C,
                    t,
                    cap,
                    grained && !lanes ? grainThinning : nullptr,
                    target.grainStrength,
                    gmin,
                    d,
                    nullptr,
                    nullptr};
  if (lanes) {
    // Every cell a row's eights read, and the rest of the last eight.
    columnSines.resize(room + 8);
    columnCosines.resize(room + 8);
    GloopColumnTermsAvx2(shape, static_cast<int>(room), columnSines.data(), columnCosines.data());
    shape.columnSine = columnSines.data();
    shape.columnCosine = columnCosines.data();
  }
  const auto amountsOf = lanes ? GloopRowAmountsAvx2 : GloopRowAmounts;
  // No amount exceeds the cap, which a cell's word then holds.
  const auto addRow = hasAvx2 && cap <= 65535.0f ? AddGloopRowAvx2 : AddGloopRow;
  const auto firstAdding = hasAvx2 ? FirstAddingGloopCellAvx2 : FirstAddingGloopCell;
  // The grain column of every cell, the same on every row; the rows' grain
  // with its first eight values again after its end.
  const int grainSide = grained ? target.grain->GetWidth() : 1;
  thread_local std::vector<int32_t> grainColumns, grainFractions, amounts;
  thread_local std::vector<int> firsts, lasts;
  grainColumns.assign(grained ? room : 0, 0);
  grainFractions.assign(grainColumns.size(), 0);
  bool whole = true;
  if (grained && target.grainStep == 65536) {
    // One grain pixel a cell: the columns count on from the first, wrapping,
    // and no cell has a fraction.
    for (int i = 0, c = CGrainPhase(rect.left, 65536, grainSide).Index(); i < width; ++i) {
      grainColumns[i] = c;
      c = c == grainSide - 1 ? 0 : c + 1;
    }
  } else if (grained) {
    CGrainPhase column(rect.left, target.grainStep, grainSide);
    for (int i = 0; i < width; ++i, column.Advance()) {
      grainColumns[i] = column.Index();
      grainFractions[i] = column.Fraction();
      whole = whole && grainFractions[i] == 0;
    }
  }
  // Past the row's last eight, room for the sixteen the adding rounds up to.
  amounts.assign(room + kAddedTogether, 0);
  CTransitColumns transit(*target.paintCells, rect.left, rect.right);
  firsts.assign(static_cast<size_t>(endRow - firstRow), INT_MAX);
  lasts.assign(firsts.size(), -1);
  const int grainHeight = grained ? target.grain->GetHeight() : 1;
  CGrainPhase row(rect.top + firstRow, target.grainStep, grainHeight);
  // Every row's chord first, eight rows at a time where the lanes serve:
  // the rows' divisions then overlap instead of holding up each row's walk.
  thread_local std::vector<int> froms, tos;
  froms.resize(firsts.size() + 8);
  tos.resize(froms.size());
  (lanes ? GloopRowChordsAvx2 : GloopRowChords)({ox, oy, k, S, C, t, width}, firstRow, endRow,
                                                froms.data(), tos.data());
  for (int j = firstRow; j < endRow; ++j, row.Advance()) {
    const int y = rect.top + j;
    const float e2 = (oy - static_cast<float>(j)) * k;
    int& first = firsts[j - firstRow];
    int& last = lasts[j - firstRow];
    const int from = froms[j - firstRow], to = tos[j - firstRow];
    if (from >= to) continue;
    SGloopGrainRow grainRow{};
    if (grained) {
      const int j0 = row.Index(), j1 = j0 == grainHeight - 1 ? 0 : j0 + 1;
      // On a whole grain row the row below weighs nothing: any row serves.
      const uint8_t* rowAbove = grainRows.Row(j0);
      const uint8_t* rowBelow = row.Fraction() == 0 ? rowAbove : grainRows.Row(j1);
      grainRow = {rowAbove,
                  rowBelow,
                  row.Fraction(),
                  grainColumns.data(),
                  grainFractions.data(),
                  whole && row.Fraction() == 0,
                  target.grainStep == 65536};
    }
    const SGloopGrainRow* grainOfRow = grained ? &grainRow : nullptr;
    if (target.mask) {
      amountsOf(shape, e2, grainOfRow, from, to, amounts.data());
      for (int i = from; i < to; ++i) {
        if (amounts[i] == kOutsideGloop) continue;
        const int x = rect.left + i;
        if (TransitMaskAmount(target, x, y, grainLock) == 255 || amounts[i] == 0) continue;
        uint16_t* cell = transit.Cell(x, y, 1);
        int low = INT_MAX, high = -1;
        if (cell) AddGloopRow(cell, &amounts[i], 1, T, &low, &high);
        if (high >= 0) first = std::min(first, x), last = std::max(last, x);
      }
      continue;
    }
    // The row's amounts in one go, nothing for the cells past its end.
    amountsOf(shape, e2, grainOfRow, from, to, amounts.data());
    std::fill_n(&amounts[to], kAddedTogether, 0);
    // A tile's stretch of the row at a time, its tile made only where a
    // cell has something to add.
    constexpr int kTile = CPaintCellMap::kTileSize;
    for (int i = from; i < to;) {
      const int end = std::min(to, i + kTile - ((rect.left + i) & (kTile - 1)));
      // A tile made already takes the whole stretch, with no look for its
      // first adding cell: the cells before that take nothing.
      uint16_t* made = transit.Cell(rect.left + i, y, 0);
      int at = made ? i : firstAdding(amounts.data(), i, end);
      while (at < end) {
        uint16_t* cell = made ? made : transit.Cell(rect.left + at, y, 1);
        // Where the tile cannot be made each cell asks for it again.
        const int start = cell ? i + ((at - i) & ~7) : at;
        // Cells past the row's end but in the tile's row are this band's:
        // given nothing, they let the adding take whole sixteens.
        const int rounded = (end - start + kAddedTogether - 1) & -kAddedTogether;
        const bool fits = ((rect.left + start) & (kTile - 1)) + rounded <= kTile;
        const int count = !cell ? 1 : fits ? rounded : end - start;
        int low = INT_MAX, high = -1;
        if (cell) addRow(cell - (at - start), &amounts[start], count, T, &low, &high);
        if (high >= 0) {
          first = std::min(first, rect.left + start + low);
          last = std::max(last, rect.left + start + high);
        }
        // A made tile took the stretch to its end.
        at = cell ? end : firstAdding(amounts.data(), at + 1, end);
      }
      i = end;
    }
  }
  std::lock_guard<std::mutex> guard(grainLock);
  CDirtyRows dirty;
  dirty.AddRows(canvas, rect.top + firstRow, firsts.data(), lasts.data(), endRow - firstRow);
  dirty.Finish(canvas);
}
