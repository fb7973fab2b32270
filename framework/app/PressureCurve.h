#pragma once

// The pen's pressure curve from the two pressure settings a and b: first
// k = a / ((1/b - 2)(1 - a) + 1), which is 0.5 for a = b = 0.5; a raw
// pressure p then becomes (1.5k + 0.25) p while k is below 0.5, else 2k p.
// k and every result stay within 0 to 1, also for settings that would
// divide by zero.
class CPressureCurve {
 public:
  CPressureCurve(float a, float b);
  float GetK() const { return m_k; }
  float Apply(float pressure) const;

 private:
  float m_k;
};
