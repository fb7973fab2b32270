// The airbrush's settings, its fading nib and the step that turns the pen
// into a spray footprint and lays mist and droplets there.
#include "tools/AirBrushNew.h"

#include <algorithm>
#include <cmath>

#include "framework/base/Easing.h"
#include "framework/base/JobGroup.h"
#include "framework/base/RowBands.h"
#include "framework/base/Stream.h"
#include "framework/imaging/RectHelpers.h"
#include "tools/base/BlendModeProperty.h"
#include "tools/base/CellRounding.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/StrokeGeometry.h"
#include "tools/base/ToolProperty.h"
#include "tools/base/ToolPropertyTable.h"
#include "tools/base/UnitClamp.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr int kLastBlendMode = 27;

int Round(float value) { return RoundCellValue(value); }

}  // namespace

// The tables take their sizes here because RebuildSprayTables writes into them by index. Each mist
// table gets one entry more than the rebuild fills, and that entry keeps the 0 the vector starts
// with. tablesBuilt is still 0, so this first rebuild fills everything.
CAirBrushNew::CAirBrushNew()
    : CToolBase(kToolId), mistTable(kMistEntries + 1), hardenedMist(kMistEntries + 1),
      dropletProfile(kProfileEntries) {
  RebuildSprayTables();
}

CAirBrushNew::~CAirBrushNew() = default;

int CAirBrushNew::ResetToDefaults() {
  tilt = fadeLength = hardness = spatter = 0.0f;
  const int result = CToolBase::ResetToDefaults();
  buildUpOff = 0;
  RebuildSprayTables();
  return result;
}

// The pressure is ignored: size and the distance travelled decide the nib. With size 0.5 and
// fadeLength 0.485 the fade takes 0.5 * 4000 * 0.5 = 1000 units of stroke; at 500, b is 0.5 and
// the nib at scale 1 is 1 + 149 * 0.5 * 0.5 = 38.25.
float CAirBrushNew::GetNibSize(float) {
  float b = 1.0f;
  if (fadeLength > 0.001f) {
    const float c = ClampUnit(strokeLength / (size * 4000.0f * (fadeLength + 0.015f)));
    b = 1.0f - c;
    // The faded-out nib returns before lastNibSize is set, so that field keeps its earlier value.
    if (b == 0.0f) return 0.0f;
  }
  // The least nib and the floor grow with a replay's scale, as the size
  // does.
  const float scale = GetNibMinimumScale();
  const float least = GetMinNibSize(), most = GetMaxNibSize();
  lastNibSize = least * scale + (most - least) * b * size;
  // lastNibSize holds the size before the floor of 3, and ContinueStroke thins the spray by it, so
  // a smaller nib goes on getting fainter though its footprint stops shrinking.
  return std::max(lastNibSize, 3.0f * scale);
}

float CAirBrushNew::GetDabSpacing(float nibSize) {
  const float a = nibSize / 16.0f + 1.0f;
  // A blend from a down to 1: a nib of 48 gives a = 4, which hardness 1 brings to 1 at spatter 0
  // and leaves at 4 at spatter 1.
  return a + (1.0f - spatter) * hardness * (1.0f - a);
}

// ReadSettings takes these values in the same order, so the two must change together. The first
// failed write ends the writing and its code is returned.
int CAirBrushNew::WriteSettings(tCStream* stream) {
  int result = stream->WriteFloat(tilt);
  if (result == 0) result = stream->WriteFloat(fadeLength);
  if (result == 0) result = stream->WriteLong(buildUpOff);
  if (result == 0) result = stream->WriteLong(blendMode);
  if (result == 0) result = stream->WriteFloat(strength);
  if (result == 0) result = stream->WriteFloat(hardness);
  if (result == 0) result = stream->WriteFloat(spatter);
  return result;
}

int CAirBrushNew::ReadSettings(tCStream* stream, int length) {
  const int64_t start = stream->GetPosition();
  const auto more = [&] { return stream->GetPosition() - start < int64_t{length}; };
  float value = 0.0f;
  int32_t word = 0;
  int result = stream->ReadFloat(&value);
  if (result != 0) return result;
  tilt = ClampUnit(value);
  if ((result = stream->ReadFloat(&value)) != 0) return result;
  fadeLength = ClampUnit(value);
  if ((result = stream->ReadLong(&word)) != 0) return result;
  buildUpOff = word != 0;
  // A block may end here or after strength. The settings not read keep their values, and as
  // hardness and spatter come last, the tables need no rebuild on these early returns.
  if (!more()) return 0;
  if ((result = stream->ReadLong(&word)) != 0) return result;
  blendMode = word >= 0 && word <= kLastBlendMode ? word : 0;
  if ((result = stream->ReadFloat(&value)) != 0) return result;
  strength = ClampUnit(value);
  if (!more()) return 0;
  if ((result = stream->ReadFloat(&value)) != 0) return result;
  hardness = ClampUnit(value);
  if ((result = stream->ReadFloat(&value)) != 0) return result;
  spatter = ClampUnit(value);
  RebuildSprayTables();
  return 0;
}

ToolPropertyTable CAirBrushNew::PropertyTable() const {
  // Of these settings only hardness and spatter shape the tables, so their two rows carry the
  // rebuild, which returns at once when neither value has changed.
  constexpr auto kSprayTables = [](CToolBase& tool) {
    static_cast<CAirBrushNew&>(tool).RebuildSprayTables();
  };
  static constexpr SToolPropertyRow kRows[] = {
      MousePressureRow(nullptr),
      SettingRow<&CAirBrushNew::tilt>(kTiltId, CToolProperty::kDial, nullptr),
      SettingRow<&CAirBrushNew::fadeLength>(kFadeLengthId, CToolProperty::kDial, nullptr),
      SettingRow<&CAirBrushNew::strength>(kOpacityId, CToolProperty::kDial, nullptr),
      SettingRow<&CAirBrushNew::hardness>(kHardnessId, CToolProperty::kDial, kSprayTables),
      SettingRow<&CAirBrushNew::spatter>(kSpatterId, CToolProperty::kDial, kSprayTables),
      {kBlendModeId, CToolProperty::kChoice,
       [](const CToolBase& tool) {
         return BlendModePosition(static_cast<const CAirBrushNew&>(tool).blendMode);
       },
       [](CToolBase& tool, float value) {
         BlendModeAtPosition(value, &static_cast<CAirBrushNew&>(tool).blendMode);
       },
       nullptr, nullptr, DescribeBlendModeProperty},
      // Only exactly 1 turns the build-up on.
      {kBuildUpId, CToolProperty::kToggle,
       [](const CToolBase& tool) {
         return static_cast<const CAirBrushNew&>(tool).buildUpOff ? 0.0f : 1.0f;
       },
       [](CToolBase& tool, float value) {
         static_cast<CAirBrushNew&>(tool).buildUpOff = value == 1.0f ? 0 : 1;
       },
       nullptr},
      ActionRow(nullptr),
      SizeRow(nullptr),
  };
  return kRows;
}

int CAirBrushNew::BeginStroke(const SStrokeTarget&, tCRect* dirty) {
  *dirty = tCRect();
  // The first step measures from pen-down; without this its distance would start where the stroke
  // before ended.
  previousPosition = PositionOf(NewHd.point);
  return 0;
}

int CAirBrushNew::EndStroke(const SStrokeTarget& target, tCRect* dirty) {
  return ContinueStroke(target, dirty);
}

int CAirBrushNew::ContinueStroke(const SStrokeTarget& target, tCRect* dirty) {
  const tCPointF at = PositionOf(NewHd.point);
  segmentKind = kSegmentBody;
  const float p = std::min(std::max(0.0f, (OldHd.point.pressure + NewHd.point.pressure) / 2.0f), 1.0f);
  const float t = (OldHd.point.tilt + NewHd.point.tilt) / 2.0f;
  const float h = GetNibSize(p) / 2.0f;

  float direction = NewHd.point.rotation;
  if (NewHd.point.jumpMark) nibReversed = !nibReversed;
  // A nearly upright pen sprays along the stroke.
  if (t > 0.95f) {
    direction = std::atan2(NewHd.dir.y, NewHd.dir.x) / kTwoPi + (nibReversed ? 0.5f : 0.0f);
  }
  const float angle = (1.5f - direction) * kTwoPi;
  const float s = std::sin(angle), c = std::cos(angle);
  // Squaring makes light pressure fainter: 0.5 gives 16500, and the limit of 65535 is reached just
  // below full pressure.
  float amount = std::min(65535.0f, p * p * 66000.0f);
  if (lastNibSize < 3.0f) amount *= lastNibSize / 3.0f;
  // An altitude of 0 would divide by zero below, a tilt above 1.6 take the
  // root of a negative number.
  const float altitude = std::clamp(std::min(1.0f - tilt / 1.6f, t), 0.05f, 1.0f);

  const float top = -h / std::sqrt(altitude);
  const float bottom = (0.1f + 0.9f * BiasCurve(altitude * altitude, 0.81f)) * h;
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const tCPointF corner : {tCPointF(-h, top), tCPointF(h, top), tCPointF(-h, bottom),
                                tCPointF(h, bottom)}) {
    const float x = corner.x * c + corner.y * s;
    const float y = -corner.x * s + corner.y * c;
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
  const int width = canvas ? canvas->GetWidth() : 0;
  const int height = canvas ? canvas->GetHeight() : 0;
  const tCRect rect{std::max(Round(x0 + at.x), 0), std::max(Round(y0 + at.y), 0),
                    std::min(Round(x1 + at.x), width), std::min(Round(y1 + at.y), height)};
  *dirty = rect;
  if (!RectIsEmptyOrInverted(rect) && target.paintCells) {
    // Droplets reach h + their radius + 1 from the pen on every side.
    const float reach = h + DropletRadius(h) + 1.0f;
    tCRect undo{std::max(Round(at.x - reach), 0), std::max(Round(at.y - reach), 0),
                std::min(Round(at.x + reach) + 1, width), std::min(Round(at.y + reach) + 1, height)};
    // Droplets stay near the round disc but tilted mist can reach past it, so the area covers
    // both: with h 60 the droplets reach 63, the mist at altitude 0.25 up to 120.
    UniteArea(&undo, rect);
    canvas->RecordUndoArea(target, undo);
    const SMistJob shape{&target, rect, 0, rect.bottom - rect.top, h, s, c, altitude, amount};
    const int result = SprayMist(target, rect, shape);
    if (result != 0) return result;
    if (spatter > 0.0f) SprayDroplets(target, rect, h, s, c, altitude, amount);
  }
  // Added after the spray, so a step's nib size comes from the length before it. A failed mist
  // returns above and adds nothing.
  strokeLength += Distance(at, previousPosition);
  previousPosition = at;
  return 2;
}

int CAirBrushNew::SprayMist(const SStrokeTarget& target, const tCRect& rect,
                            const SMistJob& shape) {
  // Done before any job is posted, because the bands read the words without a lock.
  PrepareMistWords(target, rect, shape.altitude, shape.amount);
  const int rows = rect.bottom - rect.top;
  const int jobs = rows >= 12 ? SRowBands::JobCount() : 0;
  if (jobs == 0) {
    SprayMistBand(target, rect, 0, rows, shape.half, shape.sine, shape.cosine, shape.altitude,
                  shape.amount);
    return 0;
  }
  // The array grows before the loop, since posted jobs hold pointers to its elements, which
  // growing could move.
  if (mistJobs.GetCount() < jobs && mistJobs.SetSize(jobs) != 0) return 5;
  const int band = SRowBands::RowsPerJob(rows, jobs);
  tCJobGroup group;
  // For 100 rows in bands of 30 the jobs get rows 0-29, 30-59, 60-89 and 90-99, and the second
  // test stops a job without rows.
  for (int i = 0; i < jobs && i * band < rows; ++i) {
    mistJobs[i] = shape;
    mistJobs[i].firstRow = i * band;
    mistJobs[i].endRow = std::min(rows, (i + 1) * band);
    PostBand(group, MistJob, reinterpret_cast<intptr_t>(this),
             reinterpret_cast<intptr_t>(&mistJobs[i]));
  }
  // The jobs read this tool, mistJobs and the caller's target, and the droplets come next on this
  // thread, so the call may not return before they end.
  group.WaitAll();
  return 0;
}

int CAirBrushNew::MistJob(intptr_t tool, intptr_t job) {
  auto* self = reinterpret_cast<CAirBrushNew*>(tool);
  const auto* band = reinterpret_cast<const SMistJob*>(job);
  self->SprayMistBand(*band->target, band->rect, band->firstRow, band->endRow, band->half,
                      band->sine, band->cosine, band->altitude, band->amount);
  return 0;
}
