#include "framework/app/PressureCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(PressureCurve, MapsRawPressureBySettings) {
  struct Case {
    float a, b, raw, expected;
  };
  const Case cases[] = {
      {0.5f, 0.5f, 0.3f, 0.3f},    // the identity
      {0.5f, 0.5f, 1.4f, 1.0f},    // clipped
      {0.25f, 0.5f, 1.0f, 0.625f},
      {0.75f, 0.5f, 0.5f, 0.75f},
      {0.75f, 0.5f, 0.8f, 1.0f},
      {0.5f, 0.5f, -0.2f, 0.0f},
  };
  for (const Case& c : cases) {
    const CPressureCurve curve(c.a, c.b);
    EXPECT_NEAR(curve.Apply(c.raw), c.expected, 1e-6f) << c.a << " " << c.b << " " << c.raw;
  }
  EXPECT_FLOAT_EQ(CPressureCurve(0.5f, 0.5f).GetK(), 0.5f);
}

TEST(PressureCurve, SettingsThatWouldDivideByZeroStayInRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const auto& [a, b] : {std::pair{0.0f, 1.0f}, std::pair{0.5f, 0.0f},
                             std::pair{1.0f, -1.0f}, std::pair{nan, 0.5f}}) {
    const CPressureCurve curve(a, b);
    EXPECT_GE(curve.GetK(), 0.0f);
    EXPECT_LE(curve.GetK(), 1.0f);
    const float mapped = curve.Apply(0.7f);
    EXPECT_FALSE(std::isnan(mapped));
    EXPECT_GE(mapped, 0.0f);
    EXPECT_LE(mapped, 1.0f);
  }
}
