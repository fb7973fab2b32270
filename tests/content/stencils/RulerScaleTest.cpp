/*
 * Checks how a ruler's edge is divided into ticks and numbers at different units and zooms. LayOut
 * fills in the input for one fixed horizontal edge, so that the tests vary only the unit, the zoom
 * and the length. They then read the step, the tick spacing and the labels from the returned
 * scale. LabelWidth and LabelTexts reduce the labels to what the overlap and locale tests compare.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/stencils/RulerScale.h"
#include "tests/support/GermanNumbers.h"

namespace {

// A horizontal edge along the top of a wide image.
SRulerScale LayOut(int unit, float zoom, float length = 2000.0f) {
  SRulerScaleInput input;
  input.unit = unit;
  input.zoom = zoom;
  input.sizeFactor = zoom;
  // The length is given at zoom 1 and the marked part in window pixels, with 40 taken off before
  // zooming: 2000 at zoom 0.5 leaves 980.
  input.markedLength = (length - 40.0f) * zoom;
  input.thickness = 65.0f;
  input.dotsPerInch = 75.0f;
  input.width = 20000;
  input.height = 400;
  input.halfDigitHeight = 4.0f;
  return LayOutRulerScale(input, {{0.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}});
}

TEST(RulerScaleTest, NumberedTicksStandAtTheFirstStepOfTwentyPixelsOrMore) {
  struct SCase {
    int unit;
    float zoom;
    float step;
    float halfSpacing;
  };
  // The half spacing is half the step in window pixels. For unit 1 at zoom 1 a step of 0.2 would
  // span 0.2 * 75 = 15 pixels, too few, so 0.5 is taken: 37.5 pixels, half of which is 18.75.
  // Units 2 and 3 count 25.4 and 2.54 to the inch, so 10 of unit 2 span 29.53 pixels.
  for (const SCase c : {SCase{0, 0.5f, 40.0f, 10.0f},
                        {0, 1.0f, 20.0f, 10.0f},
                        {0, 4.0f, 5.0f, 10.0f},
                        {1, 0.5f, 1.0f, 18.75f},
                        {1, 1.0f, 0.5f, 18.75f},
                        {1, 4.0f, 0.1f, 15.0f},
                        {2, 0.5f, 20.0f, 14.7638f},
                        {2, 1.0f, 10.0f, 14.7638f},
                        {2, 4.0f, 2.0f, 11.811f},
                        {3, 0.5f, 2.0f, 14.7638f},
                        {3, 1.0f, 1.0f, 14.7638f},
                        {3, 4.0f, 0.2f, 11.811f}}) {
    const SRulerScale scale = LayOut(c.unit, c.zoom);
    EXPECT_FLOAT_EQ(scale.step, c.step) << c.unit << " at " << c.zoom;
    EXPECT_NEAR(scale.halfSpacing, c.halfSpacing, 0.01f) << c.unit << " at " << c.zoom;
    ASSERT_GT(scale.ticks.size(), 4u);
    for (size_t i = 1; i < scale.ticks.size(); ++i)
      EXPECT_NEAR(scale.ticks[i].base.x - scale.ticks[i - 1].base.x, c.halfSpacing, 0.01f);
    // Numbered ticks are long, the ones between short.
    EXPECT_GT(scale.ticks[0].end.y, scale.ticks[1].end.y);
  }
  // 20 pixels worth 0.3 inch, exactly 1 inch and over 500 units.
  EXPECT_FLOAT_EQ(RulerStep(0.3f), 0.5f);
  EXPECT_FLOAT_EQ(RulerStep(1.0f), 1.0f);
  EXPECT_FLOAT_EQ(RulerStep(600.0f), 1000.0f);
}

// Glyph widths as the ruler's lettering has them: digits 6, the point 3.
float LabelWidth(const std::string& text) {
  float width = 0.0f;
  for (const char ch : text) width += ch == '.' ? 3.0f : 6.0f;
  return width;
}

TEST(RulerScaleTest, NumbersNeverOverlapAndLongOnesSkipATick) {
  for (int unit = 0; unit <= 3; ++unit)
    for (const float zoom : {0.1f, 0.25f, 0.5f, 1.0f, 1.7f, 4.0f, 8.0f}) {
      // Dividing by the zoom keeps the marked edge close to 20000 window pixels throughout, from
      // 19996 at zoom 0.1 to 19680 at zoom 8, so there are many labels to compare at every zoom.
      const SRulerScale scale = LayOut(unit, zoom, 20000.0f / zoom);
      ASSERT_GT(scale.labels.size(), 2u) << unit << " at " << zoom;
      for (size_t i = 1; i < scale.labels.size(); ++i) {
        const SRulerLabel& before = scale.labels[i - 1];
        const SRulerLabel& after = scale.labels[i];
        EXPECT_LE(before.centre.x + LabelWidth(before.text) / 2.0f,
                  after.centre.x - LabelWidth(after.text) / 2.0f)
            << unit << " at " << zoom << ": " << before.text << " then " << after.text;
      }
    }
  // At zoom 0.1 the pixel scale counts in hundreds and thousands: "1000"
  // and the numbers after it are long and stand on every other tick.
  const SRulerScale wide = LayOut(0, 0.1f, 100000.0f);
  // Four digits are 24 pixels wide and would overlap on numbered ticks 20 pixels apart. Two
  // numbered ticks are four half spacings, which gives them 40.
  for (size_t i = 1; i < wide.labels.size(); ++i)
    if (wide.labels[i].text.size() >= 4) {
      EXPECT_GE(wide.labels[i].centre.x - wide.labels[i - 1].centre.x, 4.0f * wide.halfSpacing);
    }
}

// Units 0 to 3 are the known ones, so 4 is the first value past them.
TEST(RulerScaleTest, AnUnknownUnitCountsInPixels) {
  const SRulerScale pixels = LayOut(0, 1.0f), unknown = LayOut(4, 1.0f);
  EXPECT_FLOAT_EQ(unknown.step, pixels.step);
  ASSERT_EQ(unknown.labels.size(), pixels.labels.size());
  for (size_t i = 0; i < pixels.labels.size(); ++i)
    EXPECT_EQ(unknown.labels[i].text, pixels.labels[i].text);
}

std::vector<std::string> LabelTexts(const SRulerScale& scale) {
  std::vector<std::string> texts;
  for (const SRulerLabel& label : scale.labels) texts.push_back(label.text);
  return texts;
}

// The lettering knows digits and the point only: a German locale's comma
// would be passed over and "2,5" read "25".
TEST(RulerScaleTest, FractionsAreNumberedWithAPointUnderAGermanLocale) {
  const std::vector<std::string> inches = LabelTexts(LayOut(1, 1.0f));
  const std::vector<std::string> centimetres = LabelTexts(LayOut(3, 4.0f));
  ASSERT_GT(inches.size(), 3u);
  EXPECT_EQ(inches[1], "0.5");
  // The step is 0.2 here, but the second label already reads 0.4, as the numbering skips every
  // other numbered tick.
  ASSERT_GT(centimetres.size(), 3u);
  EXPECT_EQ(centimetres[1], "0.4");
  // The expected texts are taken before this object exists, so they come from the locale the test
  // started in. The skip comes after both comparisons, which therefore run in any case.
  const GermanNumbers german;
  EXPECT_EQ(LabelTexts(LayOut(1, 1.0f)), inches);
  EXPECT_EQ(LabelTexts(LayOut(3, 4.0f)), centimetres);
  if (!german.IsActive()) GTEST_SKIP() << "no German locale on this machine: numbered in C only";
}

}  // namespace
