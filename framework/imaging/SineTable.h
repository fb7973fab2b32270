#pragma once

// The program's shared sine and cosine table: kSineTableSize entries over a
// full turn (entry 7999 is the full turn, entry 8000 one step beyond it, so
// that interpolation near the full turn has a right neighbour).

struct SSineCosine {
  float sine;
  float cosine;
};

inline constexpr int kSineTableSize = 8001;

// Fills the table; the application calls it once at start-up. The table is
// filled once per process whoever asks first, so readers never see it empty
// and calls from several threads are safe.
void BuildSineTable();

// The filled table of kSineTableSize entries.
const SSineCosine* GetSineTable();

// The sine and cosine of an angle in radians, interpolated linearly between
// two table entries. A non-finite angle counts as 0.
SSineCosine TableSineCosine(float angle);
