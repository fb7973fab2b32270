/*
 * Computes both gamma directions with pow once, rounded to nearest, so that later conversions can
 * be plain lookups.
 */
#include "paint/light/PaintGammaTable.h"

#include <cmath>

namespace {

constexpr double kPaintGamma = 1.7;

SPaintGammaTable BuildPaintGammaTable() {
  SPaintGammaTable table{};
  for (int i = 0; i < 256; ++i) {
    // The darkest values merge: 1 gives 0.33, stored as 0.
    table.toLinear[i] = static_cast<uint16_t>(std::lround(std::pow(i / 255.0, kPaintGamma) * 4095.0));
  }
  for (int j = 0; j < 4096; ++j) {
    table.fromLinear[j] =
        static_cast<uint8_t>(std::lround(std::pow(j / 4095.0, 1.0 / kPaintGamma) * 255.0));
  }
  return table;
}

}  // namespace

const SPaintGammaTable g_paintGammaTable = BuildPaintGammaTable();
