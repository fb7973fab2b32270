#pragma once

// The easing curves of animated values, t from 0 to 1. Each is computed in
// the precision of its caller: a Real of float rounds every step to single
// precision, a Real of double keeps the wider steps.

// Smoothstep: 0 at 0, 1/2 at 1/2, 1 at 1, flat at both ends.
template <class Real>
Real Smoothstep(Real t) {
  return (Real(3) - Real(2) * t) * t * t;
}

// Bias: bends the line towards the top for p above 1/2, towards the bottom
// below; p = 1/2 is the line itself.
template <class Real>
Real BiasCurve(Real t, Real p) {
  return t / ((Real(1) / p - Real(2)) * (Real(1) - t) + Real(1));
}

// Gain: an S curve through (1/2, 1/2), steeper in the middle for p above 1/2.
template <class Real>
Real GainCurve(Real t, Real p) {
  const Real n = (Real(1) / p - Real(2)) * (Real(1) - Real(2) * t);
  return t < Real(0.5) ? t / (n + Real(1)) : (n - t) / (n - Real(1));
}

// A smoothstep up to the peak 1 + 0.1k at t = 0.8, down to the dip
// 1 - 0.05k at t = 0.92, and up to 1 at t = 1. With k = 0 it rises to 1 by
// t = 0.8 and stays there.
float EaseWithOvershoot(float t, float k);
