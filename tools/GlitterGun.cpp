// The glitter tool's settings, its properties and its nib; the spray
// itself is in GlitterSpray.cpp.
#include "tools/GlitterGun.h"

#include <algorithm>
#include <cmath>

#include "framework/base/FloatRounding.h"
#include "framework/base/Stream.h"
#include "paint/ToolSizeScale.h"
#include "tools/base/StrokeGeometry.h"
#include "tools/base/ToolProperty.h"
#include "tools/base/ToolPropertyTable.h"
#include "tools/base/UnitClamp.h"

CGlitterGun::CGlitterGun() : CToolBase(kToolId) {}

CGlitterGun::~CGlitterGun() = default;

int CGlitterGun::ResetToDefaults() {
  reservedValue = 0.0f;
  glitterSize = 0.25f;
  colourVariation = 0.0f;
  glitterShape = kFlatSquare;
  return CToolBase::ResetToDefaults();
}

// The pressure must lie within 0..1, since a larger one puts a negative number under the square
// root; ContinueStroke clamps its mean pressure before calling.
float CGlitterGun::GetNibSize(float pressure) {
  const float least = GetMinNibSize(), most = GetMaxNibSize();
  // The arc runs from 30 to 50, and the division by 50 below turns it into a share of the span:
  // pressure 0.6 gives 0.2 * 20 + 30 = 34, so 0.68.
  const float arc = (1.0f - std::sqrt(1.0f - pressure * pressure)) * 20.0f + 30.0f;
  return least + (most - least) * arc * size / 50.0f;
}

float CGlitterGun::FlakeSize() const {
  // A script may set any size. Past this half side a flake covers any
  // canvas many times over; the cap keeps its corners and work box within
  // int arithmetic.
  constexpr float kLargestFlake = 16777216.0f;
  // Infinity counts as 0 too, so it gives the smallest flake and not the capped one.
  const float s = std::isfinite(glitterSize) ? std::max(glitterSize, 0.0f) : 0.0f;
  // The 1.6 keeps a flake visible at size 0; the default 0.25 gives 1.3 + 1.6 = 2.9 cells.
  return std::min(s * 5.2f + 1.6f, kLargestFlake);
}

float CGlitterGun::BurstAltitude(float previousTilt, float currentTilt) {
  const float mean = (previousTilt + currentTilt) / 2.0f;
  // Tested before the clamp, which would otherwise turn an unreported tilt into 0.05, the most
  // stretched ellipse.
  if (mean == 0.0f || !std::isfinite(mean)) return 1.0f;
  return std::clamp(mean, 0.05f, 1.0f);
}

// The order is the one ReadSettings expects, with the shape last because a shorter block may lack
// it. The first failed write skips the rest and its code is returned.
int CGlitterGun::WriteSettings(tCStream* stream) {
  int result = stream->WriteFloat(reservedValue);
  if (result == 0) result = stream->WriteFloat(glitterSize);
  if (result == 0) result = stream->WriteFloat(colourVariation);
  if (result == 0) result = stream->WriteLong(glitterShape);
  return result;
}

// Each value is stored as soon as it is read, so a failure midway leaves the earlier fields
// changed and the later ones as they were.
int CGlitterGun::ReadSettings(tCStream* stream, int length) {
  const int64_t start = stream->GetPosition();
  float value = 0.0f;
  int result = stream->ReadFloat(&value);
  if (result != 0) return result;
  reservedValue = ClampUnit(value);
  if ((result = stream->ReadFloat(&value)) != 0) return result;
  glitterSize = ClampUnit(value) * ToolSizeScale;
  if ((result = stream->ReadFloat(&value)) != 0) return result;
  colourVariation = ClampUnit(value);
  // A block written before the shape existed ends here.
  if (stream->GetPosition() - start < int64_t{length}) {
    int32_t word = 0;
    if ((result = stream->ReadLong(&word)) != 0) return result;
    // Unlike the property's setter, a stored shape is pulled into the choices: 7 becomes kMixed.
    glitterShape = std::clamp<int32_t>(word, kFlatSquare, kMixed);
  }
  return 0;
}

ToolPropertyTable CGlitterGun::PropertyTable() const {
  static constexpr SToolPropertyRow kRows[] = {
      MousePressureRow(nullptr),
      SettingRow<&CGlitterGun::glitterSize>(kGlitterSizeId, CToolProperty::kDial, nullptr),
      {kGlitterShapeId, CToolProperty::kChoice,
       [](const CToolBase& tool) {
         return static_cast<float>(static_cast<const CGlitterGun&>(tool).glitterShape);
       },
       [](CToolBase& tool, float value) {
         // Kept as given, even outside the choices: such a shape paints
         // nothing.
         static_cast<CGlitterGun&>(tool).glitterShape = RoundHalfEvenToInt(value);
       },
       nullptr, nullptr,
       [](CToolProperty* property) {
         property->count = kShapeChoices;
         property->listId = kShapeNamesList;
         property->imageListId = kShapeImagesList;
       }},
      SettingRow<&CGlitterGun::colourVariation>(kColourVariationId, CToolProperty::kDial, nullptr),
      ActionRow(nullptr),
      SizeRow(nullptr),
  };
  return kRows;
}

int CGlitterGun::BeginStroke(const SStrokeTarget&, tCRect* dirty) {
  *dirty = tCRect();
  // ContinueStroke adds the distance from here to strokeLength, so without this the first step
  // would count the gap from the previous stroke's end.
  previousPosition = PositionOf(NewHd.point);
  return 0;
}

int CGlitterGun::EndStroke(const SStrokeTarget&, tCRect* dirty) {
  *dirty = tCRect();
  return 0;
}
