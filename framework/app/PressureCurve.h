#pragma once

// The pressure curve: two process-wide values that decide how hard the
// tools paint for a given pen or mouse input, both 0.5 at start.
// - The current weight W, a copy of the weight of the tool in use. The
//   canvas stores it when it hands a press to a painting tool; a change of
//   the tool's weight reaches it only at the next such store.
// - The pressure bias B, the painter's preference: 0.5 leaves the weight as
//   it is, below it is lighter, above heavier.
// Both are written only through the setters, which keep them within 0..1
// (a value that is not finite is stored as 0).
float GetCurrentToolWeight();
void SetCurrentToolWeight(float weight);
float GetPressureBias();
void SetPressureBias(float bias);
// Both values back to their start.
void ResetPressureCurve();

// W / ((1 - W)(1/B - 2) + 1) in double precision, always within 0..1: W = 1
// gives 1 and W = 0 gives 0 for every B; otherwise B = 0 gives 0 and B = 1
// gives 1; a value that is no number counts as 0.
float PressureBias(float weight, float bias);
// PressureBias of the current weight and the bias.
float BiasedToolWeight();

// The pen's pressure scaling from the biased weight k: a raw pressure p
// becomes (1.5k + 0.25) p while k is below 0.5, else 2k p, kept within
// 0..1.
class CPressureCurve {
 public:
  explicit CPressureCurve(float biasedWeight);
  float GetK() const { return m_k; }
  float Apply(float pressure) const;

 private:
  float m_k;
};
