/*
 * Checks the two steps that turn a tool's weight into a pressure response: a bias bends the
 * weight, and the biased weight becomes the parameter of a curve applied to the pen's raw
 * pressure. Weight and bias are state shared by the whole process, which is why the fixture resets
 * them on both sides of a test. The tables also cover the ends, overshoot, NaN and infinity, since
 * results must stay within 0 and 1.
 */
#include "framework/app/PressureCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Each test starts and ends with the curve at its start values.
class PressureCurveTest : public ::testing::Test {
 protected:
  PressureCurveTest() { ResetPressureCurve(); }
  ~PressureCurveTest() override { ResetPressureCurve(); }
  // Goes through the stored values, so weight and bias stay set after the call and replace those
  // of the row before.
  static float Biased(float weight, float bias) {
    SetCurrentToolWeight(weight);
    SetPressureBias(bias);
    return BiasedToolWeight();
  }
};

TEST_F(PressureCurveTest, TheBiasBendsTheWeight) {
  EXPECT_EQ(GetCurrentToolWeight(), 0.5f);
  EXPECT_EQ(GetPressureBias(), 0.5f);
  EXPECT_FLOAT_EQ(BiasedToolWeight(), 0.5f);
  // The inner rows fit w / ((1/b - 2)(1 - w) + 1). For 0.8 and 0.2 that is 0.8 / (3 * 0.2 + 1) =
  // 0.5.
  const struct {
    float weight, bias, expected;
  } cases[] = {
      // A bias of 0.5 gives the weight back; a weight of 0.5 the bias.
      {0.3f, 0.5f, 0.3f},
      {0.9f, 0.5f, 0.9f},
      {0.5f, 0.25f, 0.25f},
      {0.5f, 0.75f, 0.75f},
      // A bias of 1 - W gives 0.5.
      {0.3f, 0.7f, 0.5f},
      {0.8f, 0.2f, 0.5f},
      // The weight's ends for a bias inside, the bias's ends for a weight
      // inside.
      {0.0f, 0.4f, 0.0f},
      {1.0f, 0.4f, 1.0f},
      {0.6f, 0.0f, 0.0f},
      {0.6f, 1.0f, 1.0f},
      // The four corners, two of which the formula leaves without a value.
      {0.0f, 0.0f, 0.0f},
      {1.0f, 1.0f, 1.0f},
      {1.0f, 0.0f, 1.0f},
      {0.0f, 1.0f, 0.0f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(Biased(c.weight, c.bias), c.expected, 1e-6f) << c.weight << " " << c.bias;
  }
}

TEST_F(PressureCurveTest, TheBiasOfAnyWeightIsANumberWithinZeroAndOne) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float weight, bias, expected;
  } cases[] = {{0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 1.0f}, {nan, 0.5f, 0.0f},
               {0.5f, nan, 0.0f},  {2.0f, 0.5f, 1.0f}, {0.25f, 0.5f, 0.25f}};
  for (const auto& c : cases) {
    // Called directly, without the setters that would clamp the arguments first, so the function
    // itself has to cope with NaN and 2.0.
    const float biased = PressureBias(c.weight, c.bias);
    EXPECT_TRUE(std::isfinite(biased)) << c.weight << " " << c.bias;
    EXPECT_NEAR(biased, c.expected, 1e-6f) << c.weight << " " << c.bias;
  }
}

TEST_F(PressureCurveTest, TheSettersKeepBothValuesWithinZeroAndOne) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Finite values go to the nearer end, but an infinity becomes 0 like NaN, even the positive one.
  const struct {
    float given, stored;
  } cases[] = {{1.5f, 1.0f}, {-0.5f, 0.0f}, {inf, 0.0f}, {-inf, 0.0f}, {nan, 0.0f}, {0.3f, 0.3f}};
  for (const auto& c : cases) {
    SetCurrentToolWeight(c.given);
    SetPressureBias(c.given);
    EXPECT_EQ(GetCurrentToolWeight(), c.stored) << c.given;
    EXPECT_EQ(GetPressureBias(), c.stored) << c.given;
    const float biased = BiasedToolWeight();
    EXPECT_GE(biased, 0.0f);
    EXPECT_LE(biased, 1.0f);
  }
}

TEST_F(PressureCurveTest, ThePensPressureIsScaledByTheBiasedWeight) {
  // With k at 0.75 the pressure is multiplied by 1.5: 0.5 gives 0.75, while 0.8 would give 1.2 and
  // is clipped to 1.
  const struct {
    float k, raw, expected;
  } cases[] = {
      {0.5f, 0.3f, 0.3f},  // the identity
      {0.5f, 1.4f, 1.0f},  // clipped
      {0.25f, 1.0f, 0.625f}, {0.75f, 0.5f, 0.75f}, {0.75f, 0.8f, 1.0f}, {0.5f, -0.2f, 0.0f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(CPressureCurve(c.k).Apply(c.raw), c.expected, 1e-6f) << c.k << " " << c.raw;
  }
  EXPECT_FLOAT_EQ(CPressureCurve(BiasedToolWeight()).GetK(), 0.5f);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // For a k that is NaN or out of range only the bounds of the result are fixed, not its value.
  for (const float k : {nan, -1.0f, 2.0f}) {
    const float mapped = CPressureCurve(k).Apply(0.7f);
    EXPECT_FALSE(std::isnan(mapped));
    EXPECT_GE(mapped, 0.0f);
    EXPECT_LE(mapped, 1.0f);
  }
}

}  // namespace
