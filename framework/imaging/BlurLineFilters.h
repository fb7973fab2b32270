#pragma once
#include <cstdint>

// The line filters of the separable blur. A line is a row (values one
// element apart) or a column (values one stride apart) of n 16-bit values.
// Each filter runs one weighted three-tap pass at spacing s with the 16.16
// weight a, then [1 2 1] passes at s/2, s/4, ... 1, all in place; the line's
// first and last values stand for every neighbour beyond its ends. The row
// filters round their binomial passes (+2 before the shift), the column
// filters truncate, so a row and a column of the same values can differ in
// the last bit. The four-column filters treat four adjacent columns at once
// with the same results as four one-column passes.

// The blur level of a radius: log2(r) + 1, with radii below 1 first moved to
// r / 2 + 1/2. Radii below 0.000001 (and NaN) mean no blur: see
// BlurRadiusIsNone.
bool BlurRadiusIsNone(float radius);
float BlurLevelForRadius(float radius);

// The first pass's spacing (a power of two) and weight (0..65535) of a level.
struct BlurPassStep {
  int step;
  int weight;
};
BlurPassStep BlurPassStepForLevel(float level);

void BlurRowLowHalf(uint32_t* first, int step, int weight, int count);
void BlurRowHighHalf(uint32_t* first, int step, int weight, int count);
void BlurRowHalves(uint32_t* first, int step, int weight, int count);
void BlurRowU16(uint16_t* first, int step, int weight, int count);

void BlurColumns4LowHalf(uint32_t* first, int step, int weight, int count, int stride);
void BlurColumns4HighHalf(uint32_t* first, int step, int weight, int count, int stride);
void BlurColumns4Halves(uint32_t* first, int step, int weight, int count, int stride);
void BlurColumns4U16(uint16_t* first, int step, int weight, int count, int stride);

// The wide column filters take as many adjacent columns as fill 64 bytes of
// a row, with the results of that many one-column passes: the column passes
// then use whole cache lines of each row, which matters most when the row
// pitch is a power of two and a narrow column keeps meeting the same sets.
constexpr int kWideColumns32 = 16;
constexpr int kWideColumnsU16 = 32;
void BlurColumnsWideLowHalf(uint32_t* first, int step, int weight, int count, int stride);
void BlurColumnsWideHighHalf(uint32_t* first, int step, int weight, int count, int stride);
void BlurColumnsWideHalves(uint32_t* first, int step, int weight, int count, int stride);
void BlurColumnsWideU16(uint16_t* first, int step, int weight, int count, int stride);

void BlurColumnLowHalf(uint32_t* first, int step, int weight, int count, int stride);
void BlurColumnHighHalf(uint32_t* first, int step, int weight, int count, int stride);
void BlurColumnHalves(uint32_t* first, int step, int weight, int count, int stride);
void BlurColumnU16(uint16_t* first, int step, int weight, int count, int stride);
