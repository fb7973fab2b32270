/*
 * Turns a ruler's length, unit and zoom into tick segments and number positions along one edge.
 * LayOutRulerScale converts the least spacing into the chosen unit, lets RulerStep pick a round
 * step, then walks the edge in half steps: even ones get the long ticks that may be numbered, odd
 * ones the short ticks. The result is returned by value and nothing is kept between calls.
 */
#include "content/stencils/RulerScale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// Must stay ascending, since RulerStep takes the first entry that is large enough.
constexpr float kSteps[] = {0.001f, 0.002f, 0.005f, 0.01f, 0.02f, 0.05f, 0.1f, 0.2f,
                            0.25f,  0.5f,   1.0f,   2.0f,  4.0f,  5.0f,  10.0f, 20.0f,
                            25.0f,  40.0f,  50.0f,  100.0f, 200.0f, 250.0f, 500.0f, 1000.0f};
// Screen pixels between numbered ticks at the least, and the end margin.
constexpr float kLeastSpacing = 20.0f;
constexpr float kEndMargin = 20.0f;
constexpr float kCrowdedSpacing = 30.0f;
constexpr float kLeastNumberedThickness = 24.0f;
constexpr float kMillimetresPerInch = 25.4f;
constexpr float kCentimetresPerInch = 2.54f;

bool Inside(tCPointF p, int width, int height) {
  return p.x >= 0.0f && p.y >= 0.0f && p.x < static_cast<float>(width - 1) &&
         p.y < static_cast<float>(height - 1);
}

// Four digits without a point, or five characters and more, take the
// room of two numbered ticks.
bool IsLongNumber(const std::string& text) {
  return text.size() >= 5 || (text.size() == 4 && text.find('.') == std::string::npos);
}

}  // namespace

float RulerStep(float leastStep) {
  for (const float step : kSteps)
    if (step >= leastStep) return step;
  return 1000.0f;
}

float RulerLongTick(float thickness) { return std::min(7.0f, thickness / 2.0f); }
float RulerShortTick(float thickness) { return std::min(4.0f, thickness / 3.0f); }

SRulerScale LayOutRulerScale(const SRulerScaleInput& input, const SRulerEdge& edge) {
  SRulerScale scale;
  const int unit = input.unit >= 0 && input.unit <= 3 ? input.unit : 0;
  const float z = input.zoom > 0.0f ? input.zoom : 1.0f;
  const float canvasLength = input.markedLength / z;
  // At zoom 2, 75 dots per inch and millimetres, 20 screen pixels are 10 canvas pixels or about
  // 3.39 mm, so the step becomes 4.
  float least = kLeastSpacing / z;
  float length = canvasLength;
  if (unit != 0) {
    const float perInch = unit == 1 ? 1.0f : unit == 2 ? kMillimetresPerInch : kCentimetresPerInch;
    least = least / input.dotsPerInch * perInch;
    length = length / input.dotsPerInch * perInch;
  }
  scale.step = RulerStep(least);
  const float count = length / scale.step;
  // Written as a negation so that NaN is caught too; the scale then goes back with its step but no
  // ticks.
  if (!(count > 0.0f) || !std::isfinite(count)) return scale;
  scale.halfSpacing = canvasLength / count / 2.0f * z;
  const int halfSteps = 2 * static_cast<int>(count);
  const bool crowded = 2.0f * scale.halfSpacing < kCrowdedSpacing;
  const float longTick = RulerLongTick(input.thickness);
  const float shortTick = RulerShortTick(input.thickness);
  const tCPointF origin = edge.start + edge.along * (kEndMargin * input.sizeFactor);
  bool previousLong = false;
  // A tick outside the image is skipped while i counts on, so later ticks keep their true numbers.
  for (int i = 0; i <= halfSteps; ++i) {
    const tCPointF base = origin + edge.along * (static_cast<float>(i) * scale.halfSpacing);
    const tCPointF end = base + edge.into * (i % 2 == 0 ? longTick : shortTick);
    if (!Inside(base, input.width, input.height) || !Inside(end, input.width, input.height))
      continue;
    scale.ticks.push_back({base, end});
    if (input.thickness <= kLeastNumberedThickness || i % 2 != 0) continue;
    // When crowded, only every second long tick is numbered: with a step of 4 the numbers run 0,
    // 8, 16.
    if (crowded && (i & 2)) {
      previousLong = false;
      continue;
    }
    // "%g" with a point in any locale: the lettering has no comma.
    char digits[32];
    const std::string text(
        digits, std::to_chars(digits, digits + sizeof digits,
                              static_cast<double>(static_cast<float>(i / 2) * scale.step),
                              std::chars_format::general, 6)
                    .ptr);
    const bool isLong = IsLongNumber(text);
    // Of neighbouring long numbers every second is dropped: with a step of 250, 1000 is shown,
    // 1250 left out and 1500 shown.
    if (isLong && previousLong) {
      previousLong = false;
      continue;
    }
    scale.labels.push_back({text, end + edge.into * input.halfDigitHeight});
    previousLong = isLong;
  }
  return scale;
}
