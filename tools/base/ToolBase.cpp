/*
 * Supplies the answers a tool gives unless it overrides them, plus the handling of settings that
 * tools share. Size changes go through SettingsChanged, which raises a flag and then runs the
 * derived tool's RebuildTables. Property reads and writes instead look up a row in the tool's
 * PropertyTable, so a tool exposes settings by returning rows. Colour and metallic value come from
 * the global paint source, and nib updates run as a fixed sequence of overridable steps.
 */
#include "tools/base/ToolBase.h"

#include <algorithm>
#include <cmath>

#include "tools/base/StrokeCanvas.h"
#include "tools/base/ToolPaintSource.h"
#include "tools/base/ToolProperty.h"
#include "tools/base/ToolPropertyTable.h"

namespace {

constexpr PixelARGB kStartColour = 0xFF6060FFu;
constexpr float kMinSize = 0.01f;
constexpr float kMaxSize = 10.0f;

}  // namespace

CToolBase::CToolBase(int toolId) : toolId(toolId) {
  OldHd.Reset();
  NewHd.Reset();
  OldHd.grainMin = OldHd.grainMax = -1;
  inputTimer.Start();
  stepTimer.Start();
}

CToolBase::~CToolBase() = default;

// Writes the fields directly so the tables are rebuilt once, after every value is in place. Size
// and auto-clean are not touched here.
int CToolBase::ResetToDefaults() {
  mousePressure = 0.5f;
  blendMode = 0;
  strength = 1.0f;
  transitCurveOn = 0;
  std::fill(std::begin(transitCurve), std::end(transitCurve), 0.0f);
  return RebuildTables();
}

void CToolBase::ResetStrokeCount() { strokeCount = 0; }

int CToolBase::SettingsChanged() {
  settingsChanged = 1;
  return RebuildTables();
}

int CToolBase::GetToolId() const { return toolId; }

int CToolBase::SetSize(float value) {
  // Must come before the clamp: NaN compares false with both limits and would pass through it into
  // size.
  if (!std::isfinite(value)) return 6;
  size = std::clamp(value, kMinSize, kMaxSize);
  return SettingsChanged();
}

float CToolBase::GetSize() const { return size; }

// Linear in the size setting, ignoring pressure. With a minimum of 2, a maximum of 102 and size
// 0.5 the result is 2 + 0.5 * 100 = 52; nibMinimumScale 2 makes it 54. Sizes above 1 go past
// GetMaxNibSize.
float CToolBase::GetNibSize(float) {
  const double least = GetMinNibSize();
  return static_cast<float>(least * nibMinimumScale +
                            static_cast<double>(GetSize()) * (GetMaxNibSize() - least));
}

bool CToolBase::GetNibOutline(float, SNibOutline*) { return false; }

bool CToolBase::RoundNibOutline(float sizeFactor, SNibOutline* outline) {
  outline->size = GetNibSize(sizeFactor);
  outline->aspect = 1.0f;
  outline->secondForm = 0;
  return true;
}

// Refills only the new head; the old head's paint stays as it is.
void CToolBase::BuildNibProfile() {
  PixelARGB colour = 0;
  GetPaintColour(&colour);
  for (SPaintSample& sample : NewHd.paint) {
    sample = SPaintSample();
    sample.colour = colour;
    sample.SetDepth(5);
  }
}

float CToolBase::GetMousePressure() const { return mousePressure; }
void CToolBase::SetMousePressure(float pressure) { mousePressure = pressure; }
int CToolBase::SupportsAutoClean() { return 0; }
int CToolBase::GetAutoClean() const { return autoClean; }

int CToolBase::SetAutoClean(int on) {
  autoClean = on;
  if (on) settingsChanged = 1;
  // The payload points at this call's own parameter, so a receiver must not keep the pointer.
  return SendToBackdrop(kMessageAutoClean, this, PayloadOf(&on));
}

float CToolBase::GetDotLength() { return 1.0f; }

// ListProperties hands over newly owned objects, so the loop runs on after a match to delete the
// rest. A listing that fails counts as not having the property.
int CToolBase::HasProperty(int id) {
  tCArray<CToolProperty*> list;
  const int listed = ListProperties(&list);
  int found = 0;
  for (int i = 0; i < list.GetCount(); ++i) {
    if (list[i] && list[i]->id == id) found = 1;
    delete list[i];
  }
  return listed == 0 ? found : 0;
}

int CToolBase::SupportsPresets() const { return supportsPresets; }

int CToolBase::SetStrokeCount(uint32_t count) {
  strokeCount = count;
  return 0;
}

uint32_t CToolBase::GetStrokeCount() const { return strokeCount; }
int CToolBase::GetStepCount() const { return stepCount; }
int CToolBase::GetNibReversed() const { return nibReversed; }
void CToolBase::SetNibReversed(int reversed) { nibReversed = reversed; }
int CToolBase::OnToolMessage(uint32_t, tCCmdTarget*, int64_t, int) { return 0; }
int CToolBase::WriteSettings(tCStream*) { return 0; }
int CToolBase::ReadSettings(tCStream*, int) { return 0; }
int CToolBase::SpareHook(int, int, int) { return 0; }
int CToolBase::UsesCurveStepping() { return 0; }
int CToolBase::SuppressesTimedSteps() { return 0; }
float CToolBase::GetJumpCapLength() { return 1.0f; }
float CToolBase::GetEndCapLength() { return 1.0f; }
float CToolBase::GetStartCapLength() { return 1.0f; }

void CToolBase::GetPaintColour(PixelARGB* colour) {
  CToolPaintSource* source = GetToolPaintSource();
  *colour = source ? source->GetCurrentColour() : kStartColour;
}

float CToolBase::GetMetallicValue() {
  CToolPaintSource* source = GetToolPaintSource();
  return source ? source->GetCurrentMetallic() : 0.0f;
}

int CToolBase::PicksUpPaint() { return 0; }
void CToolBase::PickUpPaint(CPaintCell*, SPaintSample*, int) {}

void CToolBase::MarkDirtyRect(const tCRect& rect) {
  // An empty canvas would give the clamps below an upper limit of -1, under their lower limit of
  // 0, which std::clamp does not allow.
  if (!canvas || canvas->GetWidth() <= 0 || canvas->GetHeight() <= 0) return;
  const int lastColumn = canvas->GetWidth() - 1;
  const int lastRow = canvas->GetHeight() - 1;
  canvas->AddDirtySpan(std::clamp(rect.left, 0, lastColumn), std::clamp(rect.top, 0, lastRow),
                       std::clamp(rect.right, 0, lastColumn), std::clamp(rect.bottom, 0, lastRow));
}

void CToolBase::PrepareNibUpdate() {}

// Smoothing follows the sweep because it works on the paint just taken up; a tool that picks up
// none skips both.
void CToolBase::UpdateNib(const SStrokeTarget& target) {
  PrepareNibUpdate();
  if (PicksUpPaint()) {
    SweepNib(target);
    SmoothNibPaint();
  }
}

// CommitStep adds the previous unit direction times this to the new offset, so short offsets turn
// the head slowly: an offset of length 1 at right angles turns it by about 18 degrees.
float CToolBase::GetDirectionInertia() { return 3.0f; }
ToolPropertyTable CToolBase::PropertyTable() const { return {}; }

int CToolBase::ListProperties(tCArray<CToolProperty*>* list) {
  return list ? ListTableProperties(*this, PropertyTable(), list) : 0;
}

int CToolBase::SetProperty(int id, float value) {
  const SToolPropertyRow* row = FindPropertyRow(PropertyTable(), id);
  if (!row) return 0;
  // The write comes first so that the rebuild sees the new value.
  row->write(*this, value);
  if (row->rebuilds) row->rebuilds(*this);
  return 0;
}

float CToolBase::GetProperty(int id) {
  const SToolPropertyRow* row = FindPropertyRow(PropertyTable(), id);
  return row ? row->read(*this) : 0.0f;
}
void CToolBase::SetNoiseOffset(uint32_t offset) { noiseOffset = offset; }
uint32_t CToolBase::GetNoiseOffset() const { return noiseOffset; }

// Replaces the point alone; the head's direction, axes and paint stay.
void CToolBase::SetCurrentSample(const SPenSample& sample) { NewHd.point = SStrokePoint(sample, 0); }

float CToolBase::HalfWidth(float pressure) { return GetNibSize(std::min(pressure, 1.0f)) / 2.0f; }

int CToolBase::TapersStrokeEnd() {
  // GetProperty also gives 0 for an id without a row, so a missing toggle tapers like one switched
  // off.
  return toolId == kOilBrushId && GetProperty(kSquareEndsId) == 0.0f ? 1 : 0;
}
