/*
 * Checks the number printing and parsing calls against the C library. Reference formats with
 * snprintf, Printed collects what a platform call writes into a span, and the two texts must
 * match; parsed values are compared with atof.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/NumberText.h"

namespace {

// The test process never sets a locale, so snprintf here is the "C" locale
// reference.
template <class... Values>
std::u16string Reference(const char* format, Values... values) {
  // The longest text is DBL_MAX with 1100 decimals: 309 digits, the point and 1100 more make 1410
  // characters.
  char text[2048];
  std::snprintf(text, sizeof text, format, values...);
  return std::u16string(text, text + std::strlen(text));
}

template <class Print, class... Values>
std::u16string Printed(Print print, Values... values) {
  // The calls return how many characters they wrote, and the text is built from that count, not
  // from a terminator.
  char16_t text[512];
  return std::u16string(text, static_cast<size_t>(print(std::span<char16_t>(text), values...)));
}

float FloatFromBits(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace

TEST(NumberText, IntegersAsPrintf) {
  for (int value : {0, 1, -1, 123456, INT_MAX, INT_MIN})
    EXPECT_EQ(Printed(platform::PrintInt, value), Reference("%d", value));
  for (unsigned value : {0u, 9u, UINT_MAX})
    EXPECT_EQ(Printed(platform::PrintUnsigned, value), Reference("%u", value));
}

TEST(NumberText, RealsAsPrintfAcrossTheFloatRange) {
  // A fixed seed with wrapping 32-bit arithmetic gives the same bit patterns on each run, spread
  // over signs and exponents; a failure prints the pattern.
  uint32_t bits = 12345;
  for (int i = 0; i < 20000; ++i) {
    bits = bits * 1664525u + 1013904223u;
    const double value = FloatFromBits(bits);
    ASSERT_EQ(Printed(platform::PrintGeneral, value), Reference("%g", value)) << bits;
    ASSERT_EQ(Printed(platform::PrintFixed, value, 3), Reference("%.3f", value)) << bits;
  }
  for (double value : {0.0, -0.0, 0.5, 2.5, 1e15, 1e-300, DBL_MAX, DBL_TRUE_MIN, HUGE_VAL,
                       -HUGE_VAL, double(NAN)}) {
    EXPECT_EQ(Printed(platform::PrintGeneral, value), Reference("%g", value));
    EXPECT_EQ(Printed(platform::PrintFixed, value, 0), Reference("%.0f", value));
    // This exceeds the 512 characters Printed offers, so the reference is cut to the same length.
    EXPECT_EQ(Printed(platform::PrintFixed, value, 1100),
              Reference("%.1100f", value).substr(0, 512))
        << value;
  }
}

TEST(NumberText, CutsAtTheRoomGivenAndTakesANegativePrecisionAsNone) {
  char16_t text[4];
  // "-123456" needs seven characters; four fit, and the count returned is what was written, not
  // what was needed.
  EXPECT_EQ(platform::PrintInt(text, -123456), 4);
  EXPECT_EQ(std::u16string(text, 4), u"-123");
  // As in printf, a negative precision counts as not given, so six decimals appear: 1.250000.
  EXPECT_EQ(Printed(platform::PrintFixed, 1.25, -3), Reference("%.*f", -3, 1.25));
}

TEST(NumberText, ParsesTheLeadingNumberAsAtof) {
  for (const char* text : {"1.5", "  -2.25e3xyz", "abc", "", "0x1p4", "inf", ".5", "1e999"})
    EXPECT_EQ(platform::ParseLeadingReal(text), std::atof(text)) << text;
  EXPECT_EQ(platform::ParseLeadingReal(nullptr), 0.0);
}

TEST(NumberText, ParsesTheLeadingNumberOfWideTextAsAtofDoesItsNarrowCopy) {
  const std::u16string longNumber = u"1." + std::u16string(100, u'5');
  const struct {
    std::u16string wide;
    const char* narrow;
  } cases[] = {
      {u"1.5", "1.5"},   {u"  -2.25e3xyz", "  -2.25e3xyz"}, {u"1e999", "1e999"},
      {u"1.5\u00e9", "1.5"}, {u"\u00e91.5", ""},           {std::u16string(u"2.5\0" u"9", 5), "2.5"},
      {longNumber, "1.5555555555555555555555555555555555555555555555555555555"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::ParseLeadingReal(std::u16string_view(c.wide)), std::atof(c.narrow))
        << c.narrow;
}
