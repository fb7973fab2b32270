/*
 * Works backwards from the mask: each pixel's distance and angle round the centre give the text
 * position to sample, so the bent text has no gaps.
 */
#include "ui/pickers/CurvedLabel.h"

#include <cmath>

#include "framework/base/FloatRounding.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

constexpr float kQuarterTurn = 1.5707964f;
constexpr float kEighthTurn = 0.7853982f;
// The centre lies this far beyond the last row and column.
constexpr int kCentreBeyond = 9;

}  // namespace

void BendTextIntoMask(CImage8* mask, CImage8* text, float innerRadius, float outerRadius,
                      float halfAngle) {
  // The negated comparisons also turn away NaN.
  if (!mask || !text || !(outerRadius > innerRadius) || !(halfAngle > 0.0f)) return;
  CImNav8 out(mask);
  CImNav8 in(text);
  if (!out.IsValid() || !in.IsValid() || in.GetWidth() <= 0 || in.GetHeight() <= 0) return;
  const float textWidth = static_cast<float>(in.GetWidth());
  const float textHeight = static_cast<float>(in.GetHeight());
  const float inner2 = innerRadius * innerRadius;
  const float outer2 = outerRadius * outerRadius;
  for (int y = 0; y < out.GetHeight(); ++y) {
    uint8_t* row = out.GetRow(y);
    // The last row gives 1 + 9 = 10, so p and q stay positive and atan2 stays within the first
    // quarter turn.
    const float q = static_cast<float>(out.GetHeight() - y + kCentreBeyond);
    for (int x = 0; x < out.GetWidth(); ++x) {
      const float p = static_cast<float>(out.GetWidth() - x + kCentreBeyond);
      const float d2 = p * p + q * q;
      row[x] = 0;
      if (d2 < inner2 || d2 > outer2) continue;
      const float d = std::sqrt(d2);
      const float ty = textHeight - (d - innerRadius) / (outerRadius - innerRadius) * textHeight;
      // The diagonal gives 0; angles towards the bottom edge are negative and sample the start of
      // the text.
      const float a = std::atan2(q, p) - kQuarterTurn + kEighthTurn;
      if (a <= -halfAngle || a >= halfAngle) continue;
      const float tx = (a / (2.0f * halfAngle) + 0.5f) * textWidth;
      // The sampler takes 16.16 fixed point: 2.5 becomes 163840.
      row[x] = in.SampleBilinear(RoundToInt(tx * 65536.0f), RoundToInt(ty * 65536.0f));
    }
  }
}
