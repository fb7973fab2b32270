#pragma once
#include <cstdint>
#include <span>

#include "framework/base/WideString.h"

// The length units of painting sizes, by their codes: 0 pixels, 1 inches,
// 2 millimetres, 3 centimetres. Resolutions are dots per inch.
enum SizeUnit : int32_t {
  kUnitPixels = 0,
  kUnitInches = 1,
  kUnitMillimetres = 2,
  kUnitCentimetres = 3,
};

struct SSizeUnitRow {
  int32_t unit;
  // Parts at "|": 1 the long name, 2 the short name.
  int nameString;
};
std::span<const SSizeUnitRow> SizeUnitTable();
// Null for a code outside the table.
const SSizeUnitRow* FindSizeUnit(int32_t unit);
// The part of the unit's name string; empty for an unknown unit.
tCString SizeUnitName(int32_t unit, int part);

// The limits a typed size keeps to.
inline constexpr int kMinPaintingSide = 50;
inline constexpr int kMaxPaintingSide = 32000;
inline constexpr int kMinResolution = 10;
inline constexpr int kMaxResolution = 6000;

// Rounded to whole pixels, halves to even; 0 for an unknown unit. A length
// beyond the int range gives its end rather than undefined behaviour.
int32_t LengthToPixels(float length, float resolution, int32_t unit);
// 0 for an unknown unit.
float PixelsToLength(int32_t pixels, float resolution, int32_t unit);

// A typed number as the C library reads it in the "C" locale, whatever the
// user's decimal separator: text that does not start with a number is 0;
// "nan", "inf" and overlong exponents come through as such.
float ReadTypedNumber(const tCString& text);
// Rounded halves to even, a value that is no finite int going through the
// saturating conversion, then kept within the painting's side limits.
int32_t ClampSide(double pixels);
