/*
 * Holds a power curve and its inverse as two static tables, which BuildGammaTables refills in
 * place, so pointers handed out earlier see the new values.
 */
#include "framework/text/TextGamma.h"

#include <array>
#include <cmath>

#include "framework/base/FloatRounding.h"

namespace {

using Table = std::array<uint8_t, 256>;

constexpr Table Identity() {
  Table table{};
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
  return table;
}

Table g_gamma = Identity();
Table g_inverse = Identity();

// The ends 0 and 255 stay fixed. With exponent 2 entry 128 becomes 64, with 0.5 it becomes 181.
void Fill(Table& table, double exponent) {
  for (int i = 0; i < 256; ++i) {
    const int value = RoundToInt(255.0 * std::pow(i / 255.0, exponent));
    table[i] = static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
  }
}

}  // namespace

void BuildGammaTables(float gamma) {
  // A gamma of 0 or below (or NaN) has no inverse: keep the tables.
  if (!(gamma > 0.0f)) return;
  Fill(g_gamma, gamma);
  Fill(g_inverse, 1.0 / gamma);
}

const uint8_t* GetTextGammaTable() { return g_gamma.data(); }
const uint8_t* GetInverseTextGammaTable() { return g_inverse.data(); }
