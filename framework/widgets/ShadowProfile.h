#pragma once

// The strength factors of a soft shadow band along one axis, one per pixel:
// 1.0 where the band is solid, falling along a Gaussian towards each soft
// end (fadeNear at index 0, fadeFar at index count - 1).
//
// A radius below 0 fades over the whole length, reaching exp(-6.125) at the
// soft ends (3.5 standard deviations); a radius of 0 or more is the
// Gaussian's standard deviation in pixels, the fade 3.5 radii long and at
// most the whole length (half of it for each end when both are soft).
void BuildShadowProfile(float* entries, int count, bool fadeNear, bool fadeFar, float radius);
