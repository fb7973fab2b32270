/*
 * Converts painting sizes between pixels and printed lengths, and names the units. One table backs
 * the unit list, the lookup by code and the names, while the two conversions are inverses of each
 * other except for rounding. ClampSide brings a computed side into the permitted range.
 */
#include "ui/dialogs/SizeUnits.h"

#include <algorithm>
#include <cmath>

#include "framework/base/FloatRounding.h"
#include "platform/NumberText.h"
#include "ui/manager/AppString.h"

namespace {

constexpr SSizeUnitRow kUnits[] = {
    {kUnitPixels, static_cast<int>(0xB2D05F0Fu)},
    {kUnitInches, static_cast<int>(0xB2D05F0Cu)},
    {kUnitMillimetres, static_cast<int>(0xB2D05F0Eu)},
    {kUnitCentimetres, static_cast<int>(0xB2D05F0Du)},
};

constexpr float kCentimetresPerInch = 2.54f;
constexpr float kMillimetresPerInch = 25.4f;

}  // namespace

std::span<const SSizeUnitRow> SizeUnitTable() { return kUnits; }

const SSizeUnitRow* FindSizeUnit(int32_t unit) {
  for (const SSizeUnitRow& row : kUnits)
    if (row.unit == unit) return &row;
  return nullptr;
}

tCString SizeUnitName(int32_t unit, int part) {
  const SSizeUnitRow* row = FindSizeUnit(unit);
  tCString text;
  // Without an application object the text stays empty too.
  if (CAppBase* app = GetApp(); app && row) app->GetString(text, row->nameString, part);
  return text;
}

int32_t LengthToPixels(float length, float resolution, int32_t unit) {
  switch (unit) {
    case kUnitPixels:
      return RoundHalfEvenToInt(length);
    case kUnitInches:
      return RoundHalfEvenToInt(resolution * length);
    case kUnitMillimetres:
      // 210 mm at 300 dpi: 300 / 2.54 * 210 / 10 is about 2480.3, so 2480 pixels.
      return RoundHalfEvenToInt(resolution / kCentimetresPerInch * length / 10.0f);
    case kUnitCentimetres:
      return RoundHalfEvenToInt(length * resolution / kCentimetresPerInch);
    default:
      return 0;
  }
}

float PixelsToLength(int32_t pixels, float resolution, int32_t unit) {
  const float value = static_cast<float>(pixels);
  switch (unit) {
    case kUnitPixels:
      return value;
    case kUnitInches:
      return value / resolution;
    case kUnitMillimetres:
      // 2480 pixels at 300 dpi come back as about 209.97 mm, not as the 210 they were made from.
      return value / resolution * kMillimetresPerInch;
    case kUnitCentimetres:
      return value / resolution * kCentimetresPerInch;
    default:
      return 0.0f;
  }
}

float ReadTypedNumber(const tCString& text) {
  return static_cast<float>(platform::ParseLeadingReal(text.View()));
}

int32_t ClampSide(double pixels) {
  const int32_t rounded = TruncateToInt(std::nearbyint(pixels));
  // The limits apply after rounding: 49.6 becomes 50, and 40000 becomes 32000.
  return std::clamp(rounded, kMinPaintingSide, kMaxPaintingSide);
}
