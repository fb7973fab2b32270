#include <gtest/gtest.h>

#include <cmath>

#include "platform/Printing.h"

namespace {

struct SPlacementCase {
  const char* what;
  int width, height;
  double pageWidth, pageHeight, dpi, resolution;
  double scale;  // both directions
  int x, y;
};

// Where a picture lands on the page, and how large: printed at its
// resolution, shrunk into 90 percent of the page, centred.
TEST(PlaceOnPageTest, PrintsAtTheResolutionShrunkToFitAndCentred) {
  const SPlacementCase cases[] = {
      {"doubled", 1000, 800, 4800, 6600, 600, 300, 2.0, 1400, 2500},
      {"too wide at 75", 1000, 800, 4800, 6600, 600, 75, 4.32, 240, 1572},
      {"a tall picture shrinks by the height", 200, 2000, 4800, 6600, 600, 150, 2.97, 2103, 330},
      // A printer coarser than the picture prints it smaller, never larger.
      {"coarse printer", 400, 300, 1240, 1754, 150, 300, 0.5, 520, 802},
      {"both limits in turn", 3000, 3000, 1000, 800, 300, 300, 0.24, 140, 40},
  };
  for (const SPlacementCase& c : cases) {
    SCOPED_TRACE(c.what);
    const platform::PagePlacement place = platform::PlaceOnPage(
        c.width, c.height, c.pageWidth, c.pageHeight, c.dpi, c.dpi, c.resolution);
    EXPECT_NEAR(place.scaleX, c.scale, 1e-9);
    EXPECT_NEAR(place.scaleY, c.scale, 1e-9);
    EXPECT_EQ(place.x, c.x);
    EXPECT_EQ(place.y, c.y);
    EXPECT_LE(std::floor(c.width * place.scaleX), 0.9 * c.pageWidth + 1e-6);
    EXPECT_LE(std::floor(c.height * place.scaleY), 0.9 * c.pageHeight + 1e-6);
  }
}

TEST(PlaceOnPageTest, EachDirectionHasItsOwnPrinterResolution) {
  const platform::PagePlacement place = platform::PlaceOnPage(100, 100, 5000, 5000, 600, 300, 100);
  EXPECT_DOUBLE_EQ(place.scaleX, 6.0);
  EXPECT_DOUBLE_EQ(place.scaleY, 3.0);
}

}  // namespace
