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
#include "framework/imaging/RectHelpers.h"
#include "paint/cells/PaintCellMap.h"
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
  const float ox = NewHd.point.x - static_cast<float>(rect.left);
  const float oy = NewHd.point.y - static_cast<float>(rect.top);
  const float k = 100.0f / std::max(1.0f, h);
  const int gmin = NewHd.grainMin, gmax = NewHd.grainMax;
  const int d = (gmax - gmin) / 2;
  const uint32_t T = static_cast<uint32_t>(Round(ClampUnit(transitCurve[kThreshold]) * 65535.0f));
  const bool grained = target.grainStrength != 0 && IsUsableGrain(target.grain);
  const bool upright = t == 1.0f;
  // What the weighted grain of each grain value takes off the falloff: a
  // grain sample is one of 256 values, so the division is made once each.
  float grainThinning[256];
  for (int value = 0; value < 256 && grained; ++value) {
    const int G = (target.grainStrength < 0 ? value - 255 : value) * target.grainStrength;
    grainThinning[value] = static_cast<float>((G - gmin) - d) / 150000.0f;
  }
  const int width = rect.right - rect.left;
  CTransitCursor transit(*target.paintCells);
  std::vector<int> firsts(static_cast<size_t>(endRow - firstRow), INT_MAX);
  std::vector<int> lasts(firsts.size(), -1);
  for (int j = firstRow; j < endRow; ++j) {
    const int y = rect.top + j;
    const float e2 = (oy - static_cast<float>(j)) * k;
    int& first = firsts[j - firstRow];
    int& last = lasts[j - firstRow];
    const int grainSide = grained ? target.grain->GetWidth() : 1;
    CGrainPhase row(y, target.grainStep, grained ? target.grain->GetHeight() : 1);
    // The nib's footprint is an ellipse: only its chord of the row, with
    // a cell to spare on each side, is walked.
    const float a = C * C + t * S * S;
    const float b = 2.0f * e2 * S * C * (t - 1.0f);
    const float c = e2 * e2 * (S * S + t * C * C) - 10000.5f;
    const float discriminant = b * b - 4.0f * a * c;
    if (!(discriminant >= 0.0f)) continue;
    const float root = std::sqrt(discriminant);
    const float near = (-b - root) / (2.0f * a), far = (-b + root) / (2.0f * a);
    const int from = std::max(0, static_cast<int>(std::floor(ox - far / k)) - 1);
    const int to = std::min(width, static_cast<int>(std::ceil(ox - near / k)) + 2);
    CGrainPhase column(rect.left + from, target.grainStep, grainSide);
    for (int i = from; i < to; ++i, column.Advance()) {
      const float e1 = (ox - static_cast<float>(i)) * k;
      const float v = e1 * S + e2 * C;
      const float u = e1 * C - e2 * S;
      const int q = Round(u * u + t * v * v);
      if (q < 0 || q >= kStrokeFalloffEntries) continue;
      const int x = rect.left + i;
      if (target.mask && TransitMaskAmount(target, x, y, grainLock) == 255) continue;
      float f = StrokeFalloffTable[q];
      // An upright pen biases by 0.5 everywhere, which leaves the falloff
      // as it is.
      if (!upright) {
        const float s = v / 200.0f;
        f = BiasCurve(f, std::clamp(t * t * (0.5f - s) + s, 0.0f, 1.0f));
      }
      if (grained) f = ClampUnit(f - grainThinning[SampleGrain(*target.grain, column, row)]);
      const uint32_t n = static_cast<uint32_t>(std::max(0, Round(cap * f)));
      if (n == 0) continue;
      uint16_t* cell = transit.Cell(x, y, 1);
      if (!cell) continue;
      const uint32_t c = *cell;
      const uint32_t next = std::min<uint32_t>(65535u, c + (((65535u - c) * n) >> 16));
      if (next == c) continue;
      *cell = static_cast<uint16_t>(next);
      if (next >= T) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
  }
  std::lock_guard<std::mutex> guard(grainLock);
  CDirtyRows dirty;
  dirty.AddRows(canvas, rect.top + firstRow, firsts.data(), lasts.data(), endRow - firstRow);
  dirty.Finish(canvas);
}
