// The smoothing of recorded stroke samples that the line tools share.
#include "tools/SampleSmoothing.h"

#include <cmath>

namespace {

// One chain of samples a distance apart, each moved by mix(previous,
// current, next) from the unchanged neighbours; beyond the ends lie the
// first and last samples as they were.
template <class Mix>
void SmoothChains(SPenSample* p, int n, int distance, const SPenSample& first0,
                  const SPenSample& last0, Mix mix) {
  for (int j = 0; j < distance && j < n; ++j) {
    SPenSample previous = first0;
    for (int k = j; k < n; k += distance) {
      const SPenSample current = p[k];
      const SPenSample& next = k + distance < n ? p[k + distance] : last0;
      p[k] = mix(previous, current, next);
      previous = current;
    }
  }
}

}  // namespace

void SmoothSamples(SPenSample* p, int n, float strength) {
  if (n < 3 || strength < 0.9f) return;
  const float c = std::log2(strength) + 1.0f;
  const int d = static_cast<int>(c);
  int step = 1 << d;
  const float f = n < step ? 1.0f : c - static_cast<float>(d);
  while (n < step) step /= 2;
  const float A = f / 4.0f, B = 1.0f - 2.0f * A;
  const SPenSample first0 = p[0], last0 = p[n - 1];
  SmoothChains(p, n, step, first0, last0,
               [&](const SPenSample& a, const SPenSample& b, const SPenSample& e) {
                 SPenSample out = b;
                 out.x = B * b.x + A * (a.x + e.x);
                 out.y = B * b.y + A * (a.y + e.y);
                 return out;
               });
  for (int distance = step / 2; distance >= 1; distance /= 2) {
    SmoothChains(p, n, distance, first0, last0,
                 [](const SPenSample& a, const SPenSample& b, const SPenSample& e) {
                   return (a + b * 2.0f + e) / 4.0f;
                 });
  }
}
