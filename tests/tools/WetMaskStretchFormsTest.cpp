// The wetness mask's stretch eight values at a time gives the plain form's
// values: nib boxes of whole eights and not, one row high, tops from the
// least the lanes take to the largest that is stretched, and a top of 1
// and masks at full strength or empty, which the lanes leave to the plain
// form or as they are.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ProcessorFeatures.h"
#include "tools/WetNibBox.h"

namespace {

std::vector<uint16_t> Values(CImNav16& nav) {
  std::vector<uint16_t> values;
  for (int y = 0; y < nav.GetHeight(); ++y) {
    values.insert(values.end(), nav.GetRow(y), nav.GetRow(y) + nav.GetWidth());
  }
  return values;
}

TEST(WetMaskStretchForms, EightValuesAtATimeGiveThePlainFormsValues) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  std::mt19937 seed(131);
  const tCRect nibBoxes[] = {{18, 18, 62, 62}, {0, 0, 80, 80},   {34, 34, 47, 47},
                             {35, 35, 41, 45}, {20, 40, 59, 41}, {39, 0, 40, 80}};
  for (const tCRect& nibBox : nibBoxes) {
    for (const uint32_t top : {0u, 1u, 2u, 3u, 255u, 32768u, 40001u, 65534u, 65535u}) {
      CImage16 plainImage(80, 80), lanesImage(80, 80);
      CImNav16 plain(&plainImage, &nibBox), lanes(&lanesImage, &nibBox);
      for (int y = 0; y < plain.GetHeight(); ++y) {
        for (int x = 0; x < plain.GetWidth(); ++x) {
          const uint32_t picks[] = {0u, top, top / 2u, static_cast<uint32_t>(seed() % (top + 1))};
          plain.GetRow(y)[x] = lanes.GetRow(y)[x] = static_cast<uint16_t>(picks[seed() % 4]);
        }
      }
      // The top in the last column, where the row's leftover values lie.
      plain.GetRow(0)[plain.GetWidth() - 1] = lanes.GetRow(0)[lanes.GetWidth() - 1] =
          static_cast<uint16_t>(top);
      NormaliseWetnessMask(plain);
      NormaliseWetnessMaskAvx2(lanes);
      ASSERT_EQ(Values(plain), Values(lanes)) << plain.GetWidth() << " wide, top " << top;
    }
  }
}

}  // namespace
