#pragma once

// The easing curve of animated values, t from 0 to 1: a smoothstep up to the
// peak 1 + 0.1k at t = 0.8, down to the dip 1 - 0.05k at t = 0.92, and up to
// 1 at t = 1. With k = 0 it rises to 1 by t = 0.8 and stays there.
float EaseWithOvershoot(float t, float k);
