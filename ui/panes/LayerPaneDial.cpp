// The layer pane's opacity dial.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "ui/panes/LayerPane.h"

namespace {

// The soft edge's half width at the centre, as a fraction of a turn; it
// narrows towards the rim.
constexpr double kEdgeAtCentre = 0.008;
// The rim lies this far inside the image's edge.
constexpr double kRimInset = 2.0;

}  // namespace

void CTN3LayerPane::CutOpacityDial(CImage& dial, float opacity) {
  const int width = dial.GetWidth();
  const int height = dial.GetHeight();
  const double radius = std::min(width, height) / 2.0 - kRimInset;
  // Too small for a rim: the edge would divide by nothing.
  if (radius <= 0.0 || !dial.HasPixels()) return;
  CImNav nav(&dial);
  if (!nav.IsValid()) return;
  for (int i = 0; i < height; ++i) {
    PixelARGB* row = nav.GetRow(i);
    for (int j = 0; j < width; ++j) {
      const double dy = height / 2.0 - i;
      const double dx = width / 2.0 - j;
      const double r = std::sqrt(dx * dx + dy * dy);
      // The angle as a fraction of a turn, clockwise from 12 o'clock.
      const double a = std::atan2(dx, -dy) / (2.0 * std::numbers::pi) + 0.5;
      const double edge = r == 0.0 ? 0.0 : kEdgeAtCentre / std::exp(r / radius);
      double alpha = 0.0;
      if (a <= opacity - edge)
        alpha = 255.0;
      else if (a < opacity + edge)
        alpha = 255.0 * (opacity + edge - a) / (2.0 * edge);
      const uint32_t cut = static_cast<uint32_t>(std::lround(alpha));
      const uint32_t own = row[j] >> 24;
      row[j] = (std::min(own, cut) << 24) | (row[j] & 0x00FFFFFFu);
    }
  }
}
