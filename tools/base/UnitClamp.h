#pragma once

// A setting in 0..1 as read from a record or a script: values outside are
// held at the nearer end, and a value that is no number becomes 0, so that
// nothing downstream divides or indexes by it.
inline float ClampUnit(float value) { return value >= 0.0f ? (value <= 1.0f ? value : 1.0f) : 0.0f; }
