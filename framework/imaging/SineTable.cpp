#include "framework/imaging/SineTable.h"

#include <cmath>
#include <mutex>

namespace {

// 2 pi in single precision, the period every angle is reduced by.
constexpr float kFullTurn = 6.2831854820251465f;

SSineCosine gSineTable[kSineTableSize];
std::once_flag gSineTableFilled;

void FillSineTable() {
  for (int i = 0; i < kSineTableSize; ++i) {
    const float angle = static_cast<float>(i) * kFullTurn / 7999.0f;
    gSineTable[i] = {std::sin(angle), std::cos(angle)};
  }
}

}  // namespace

void BuildSineTable() { std::call_once(gSineTableFilled, FillSineTable); }

const SSineCosine* GetSineTable() {
  BuildSineTable();
  return gSineTable;
}

SSineCosine TableSineCosine(float angle) {
  const SSineCosine* table = GetSineTable();
  // Within a turn the remainder is the angle itself: the library call is
  // spared for the angles most callers give.
  float a = std::fabs(angle) < kFullTurn ? angle
            : std::isfinite(angle)       ? std::fmod(angle, kFullTurn)
                                         : 0.0f;
  if (a < 0.0f) a += kFullTurn;
  if (a < 0.0f) a += kFullTurn;
  // a x 7999 / 2 pi, written as the table's own constants.
  const float f = a * 63992.0f / 50.26548385620117f;
  int n = static_cast<int>(f);
  // Rounding can carry a turn just short of 2 pi onto entry 7999; entry 8000
  // is then its neighbour. Nothing lies beyond.
  if (n < 0) n = 0;
  if (n > kSineTableSize - 2) n = kSineTableSize - 2;
  const float u = f - static_cast<float>(n);
  const SSineCosine& lo = table[n];
  const SSineCosine& hi = table[n + 1];
  return {lo.sine + (hi.sine - lo.sine) * u, lo.cosine + u * (hi.cosine - lo.cosine)};
}
