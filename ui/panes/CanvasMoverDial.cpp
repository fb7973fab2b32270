// The canvas mover's rotation dial: a ring with a tick every 5 degrees, a
// longer one every 15 and a black mark at the view's top, and a knob at
// the view's angle.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <numbers>

#include "framework/base/Result.h"
#include "framework/imaging/AntialiasedLine.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetEffectTexture.h"
#include "ui/panes/CanvasMoverPane.h"

namespace {

constexpr int kTicks = 72;
constexpr float kKnobRadius = 3.0f;
constexpr uint32_t kKnobColour = 0xFF111111u;
constexpr uint32_t kZeroMarkColour = 0xFF000000u;
// Ticks are the dial's colour this much of the way to black.
constexpr int kTickDarkening = 70;

// One byte of an ARGB colour: shift 0 is blue, 8 green, 16 red and 24 alpha.
uint32_t Channel(uint32_t colour, int shift) { return (colour >> shift) & 0xFFu; }

// Each colour channel loses weight/256 of itself, and alpha gains the same share of what it lacks
// to 255. With weight 70 a channel of 208 loses 56 and becomes 152, and an alpha of 128 becomes
// 162. The arithmetic is unsigned, so the weight must lie within 0 to 256.
uint32_t TowardsBlack(uint32_t colour, int weight) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t c = Channel(colour, shift);
    out |= (c - c * weight / 256) << shift;
  }
  const uint32_t alpha = Channel(colour, 24);
  return out | ((alpha + (255 - alpha) * weight / 256) << 24);
}

// The radius the ring's rim lies at, for the image's size.
double OuterRadius(const CImage& image) {
  // Pixel centres lie at whole numbers, so an image 101 wide and high has its centre at 50, and
  // its rim at 49.2.
  const double cx = (image.GetWidth() - 1) / 2.0;
  const double cy = (image.GetHeight() - 1) / 2.0;
  return std::min(cx, cy) - 0.8;
}

// A filled disc with a soft rim, its red, green and blue mixed into the
// pixels it covers in part.
void DrawDisc(CImNav& nav, double x, double y, double r, uint32_t colour) {
  // The box reaches one pixel past the radius for the soft rim and is cut to the image, so a disc
  // over the edge is drawn in part.
  const int left = std::max(0, static_cast<int>(std::floor(x - r - 1)));
  const int right = std::min(nav.GetWidth() - 1, static_cast<int>(std::ceil(x + r + 1)));
  const int top = std::max(0, static_cast<int>(std::floor(y - r - 1)));
  const int bottom = std::min(nav.GetHeight() - 1, static_cast<int>(std::ceil(y + r + 1)));
  for (int py = top; py <= bottom; ++py) {
    PixelARGB* row = nav.GetRow(py);
    for (int px = left; px <= right; ++px) {
      const double d = std::hypot(px - x, py - y);
      if (d >= r + 1) continue;
      if (d < r) {
        row[px] = colour;
        continue;
      }
      // Coverage falls from 256 to 0 over the one pixel outside the radius. For an opaque colour,
      // radius 3 and distance 3.25 it is 192, which gives alpha 191 and weight 192; a channel of
      // 200 mixed towards 17 then becomes 63. The pixel's own alpha is kept, whereas pixels within
      // the radius are replaced whole.
      const int coverage = 256 - static_cast<int>(std::lround((d - r) * 256));
      const int alpha = (coverage * static_cast<int>(Channel(colour, 24))) >> 8;
      if (alpha <= 0) continue;
      const int weight = alpha * 257 / 255;
      uint32_t mixed = row[px] & 0xFF000000u;
      for (int shift = 0; shift <= 16; shift += 8) {
        const int from = static_cast<int>(Channel(row[px], shift));
        const int to = static_cast<int>(Channel(colour, shift));
        mixed |= static_cast<uint32_t>(from + (((to - from) * weight + 127) >> 8)) << shift;
      }
      row[px] = mixed;
    }
  }
}

// A label turned by the direction (cos, sin), centred on (px, py), its
// coverage darkening the pixels towards black.
void DrawRotatedLabel(CImNav& target, const CImage8& label, double px, double py, double dx,
                      double dy) {
  // The navigator's constructor wants a pointer that is not const; here the label is just sampled.
  CImNav8 source(const_cast<CImage8*>(&label));
  if (!source.IsValid()) return;
  const double hw = label.GetWidth() / 2.0;
  const double hh = label.GetHeight() / 2.0;
  // Half the width and height of the box around the turned label, from its corners. A label with
  // halves 10 and 4 turned by a quarter (dx 0, dy 1) gives 4 and 10.
  const double ex = std::max(std::abs(dx * hw + dy * hh), std::abs(-dx * hw + dy * hh));
  const double ey = std::max(std::abs(dx * hh - dy * hw), std::abs(dx * hh + dy * hw));
  const int left = std::max(0, static_cast<int>(std::lround(px - ex - 2)));
  const int right = std::min(target.GetWidth() - 1, static_cast<int>(std::lround(px + ex + 2)));
  const int top = std::max(0, static_cast<int>(std::lround(py - ey - 2)));
  const int bottom = std::min(target.GetHeight() - 1, static_cast<int>(std::lround(py + ey + 2)));
  for (int y = top; y <= bottom; ++y) {
    PixelARGB* row = target.GetRow(y);
    for (int x = left; x <= right; ++x) {
      // Goes backwards from the target pixel to the place in the label it shows, so the turned
      // label has no holes. The label's middle is at hw - 0.5, which is 9.5 for a width of 20,
      // because pixel centres lie at whole numbers.
      const double sx = (hw - 0.5) + (x - px) * dx + (y - py) * dy;
      const double sy = (hh - 0.5) - (x - px) * dy + (y - py) * dx;
      // The sampler takes its position in 16.16 fixed point: 9.5 is passed as 622592.
      const int n = source.SampleBilinear(static_cast<int>(std::lround(sx * 65536.0)),
                                          static_cast<int>(std::lround(sy * 65536.0)));
      if (n == 0) continue;
      if (n == 255) {
        row[x] = 0xFF000000u;
        continue;
      }
      // Full coverage was dealt with above, so n is at most 254 and the weight at most 255, which
      // keeps the channel from falling below 0. For n 128 the weight is 129 and a channel of 200
      // becomes 100.
      const int weight = n * 257 / 255;
      uint32_t mixed = row[x] & 0xFF000000u;
      for (int shift = 0; shift <= 16; shift += 8) {
        const int c = static_cast<int>(Channel(row[x], shift));
        mixed |= static_cast<uint32_t>(c - ((c * weight) >> 8)) << shift;
      }
      row[x] = mixed;
    }
  }
}

}  // namespace

// Multiplies the plain dial colour by the tint, then uses the tint's alpha to move back towards
// the plain colour. A plain channel of 200 with a tint of 128 gives 100 at alpha 255, 150 at alpha
// 128, and stays 200 at alpha 0. The result is opaque.
uint32_t CTN3CanvasMoverPane::DialHighlight(uint32_t colour) {
  const uint32_t alpha = Channel(colour, 24);
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int plain = static_cast<int>(Channel(kPlainDialColour, shift));
    int c = static_cast<int>(Channel(colour, shift)) * plain / 256;
    if (alpha < 255) c = plain + (c - plain) * static_cast<int>(alpha) / 256;
    out |= static_cast<uint32_t>(c & 0xFF) << shift;
  }
  return out;
}

// Moves the plain dial colour towards another one; amounts outside 0 to 255 are clamped. The
// factor 257/255 lifts 255 to 257, so after the division by 256 the full amount lands exactly on
// the other colour. An amount of 128 takes 200 towards 100 as far as 150. The other colour's alpha
// is not used.
uint32_t CTN3CanvasMoverPane::MixDialColour(uint32_t towards, int amount) {
  const int weight = std::clamp(amount, 0, 255) * 257 / 255;
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int c = static_cast<int>(Channel(kPlainDialColour, shift));
    const int x = static_cast<int>(Channel(towards, shift));
    out |= static_cast<uint32_t>(c + (x - c) * weight / 256) << shift;
  }
  return out;
}

// Replaces the alpha of the whole image by a ring and keeps the colours. Outer and inner are
// fractions of half the longer side: in a square of 101, 1.0 and 0.5 give the radii 49 and 24.
int CTN3CanvasMoverPane::CutRing(CImage& image, float outer, float inner) {
  const int width = image.GetWidth();
  const int height = image.GetHeight();
  const double m = std::max(width, height);
  const double big = outer * (m - 1) / 2.0 - 1.0;
  const double small = inner * (m - 1) / 2.0 - 1.0;
  // Too small for a ring: nothing to cut.
  if (small <= 1.0 || big <= small || !image.HasPixels()) return 0;
  CImNav nav(&image);
  if (!nav.IsValid()) return kResultOutOfMemory;
  const double cx = (width - 1) / 2.0;
  const double cy = (height - 1) / 2.0;
  for (int y = 0; y < height; ++y) {
    PixelARGB* row = nav.GetRow(y);
    for (int x = 0; x < width; ++x) {
      // Both edges fade over one pixel, inwards from the small radius and outwards from the big
      // one; half a pixel past either edge leaves about half the alpha.
      const double d = std::hypot(x - cx, y - cy);
      double alpha = 255.0;
      if (d < small - 1.0 || d > big + 1.0)
        alpha = 0.0;
      else if (d < small)
        alpha = 255.0 - (small - d) * 255.0;
      else if (d >= big)
        alpha = 255.0 - (d - big) * 255.0;
      const auto value = static_cast<uint32_t>(std::clamp(std::lround(alpha), 0L, 255L));
      row[x] = (value << 24) | (row[x] & 0x00FFFFFFu);
    }
  }
  return 0;
}

// Gives the widget an effect whose image is the ring's alpha, shifted by a fraction of the size. A
// shift of a whole width or height would leave nothing to show and is answered with 0 at once. The
// image must have the widget's size.
int CTN3CanvasMoverPane::AddRingHighlight(CWidget* widget, CImage& image, tCPointF offset, int slot) {
  if (!widget || std::abs(offset.x) >= 1.0f || std::abs(offset.y) >= 1.0f) return 0;
  const int width = image.GetWidth();
  const int height = image.GetHeight();
  if (widget->GetWidth() != width || widget->GetHeight() != height) return kResultBadParameter;
  std::unique_ptr<CWidgetEffectTexture> effect(new (std::nothrow) CWidgetEffectTexture());
  if (!effect) return kResultCreateFailed;
  auto rim = std::unique_ptr<CImage8>(new (std::nothrow) CImage8(width, height));
  if (!rim || !rim->HasPixels()) return kResultOutOfMemory;
  // A shift of 0.02 in a width of 100 is 2 pixels: columns 0 and 1 stay clear, and column 2 takes
  // what was in column 0.
  const int dx = static_cast<int>(std::lround(offset.x * static_cast<float>(width)));
  const int dy = static_cast<int>(std::lround(offset.y * static_cast<float>(height)));
  {
    const CImNav from(&image);
    CImNav8 to(rim.get());
    if (!from.IsValid() || !to.IsValid()) return kResultOutOfMemory;
    // What moves outside is dropped; what it uncovers stays clear.
    for (int y = 0; y < height; ++y) {
      uint8_t* out = to.GetRow(y);
      std::fill(out, out + width, uint8_t{0});
      const int sy = y - dy;
      if (sy < 0 || sy >= height) continue;
      const PixelARGB* in = from.GetRow(sy);
      for (int x = std::max(dx, 0); x < std::min(width + dx, width); ++x)
        out[x] = static_cast<uint8_t>(in[x - dx] >> 24);
    }
  }
  // The effect is released after the widget has accepted it; on failure the unique_ptr still frees
  // it.
  if (widget->SetOverEffect(effect.get(), slot, 0) != kResultSuccess) return kResultCreateFailed;
  CWidgetEffectTexture* attached = effect.release();
  attached->SetImage(rim.release(), 0);
  attached->SetBlendMode(0, 0);
  attached->SetColour(0xFFFFFFFFu, 0);
  attached->SetOpacity(kRingHighlightOpacity, 0);
  widget->ApplyEffect(attached, 0);
  return 0;
}

// Draws over an image that already has the ring in its alpha. The order counts: the recolouring
// comes first and covers earlier marks, then come the ticks, the knob and the labels, each over
// what lies below.
int CTN3CanvasMoverPane::DrawDial(CImage& image, float inner, float angle, uint32_t colour,
                                  const AngleLabels& labels) {
  const double r0 = OuterRadius(image);
  // Too small for the knob's circle: nothing is drawn.
  if (r0 <= kKnobRadius + 1.0 || !image.HasPixels() || !std::isfinite(angle)) return 0;
  CImNav nav(&image);
  if (!nav.IsValid()) return kResultOutOfMemory;
  for (int y = 0; y < nav.GetHeight(); ++y) {
    PixelARGB* row = nav.GetRow(y);
    // Clear pixels are skipped and alpha is kept, so the ring's shape and its soft edges survive
    // the recolouring.
    for (int x = 0; x < nav.GetWidth(); ++x)
      if (row[x] >> 24) row[x] = (row[x] & 0xFF000000u) | (colour & 0x00FFFFFFu);
  }
  const double cx = (image.GetWidth() - 1) / 2.0;
  const double cy = (image.GetHeight() - 1) / 2.0;
  const double a = inner;
  const uint32_t tick = TowardsBlack(colour, kTickDarkening);
  const double turn = 2.0 * std::numbers::pi;
  // The angle is in turns, and whole turns drop out: 1.25 becomes a quarter turn. With the sine
  // for x and the negated cosine for y, 0 lies at the top and growing angles go clockwise, so a
  // quarter is on the right.
  const double base = std::fmod(static_cast<double>(angle), 1.0) * turn;
  for (int i = 0; i < kTicks; ++i) {
    const double phi = base + i * turn / kTicks;
    const double s = std::sin(phi);
    const double k = std::cos(phi);
    // Long ticks cross nearly the whole band and short ones its outer third. With an inner
    // fraction of 0.7 and a rim at 50 they end at 35.8 and 45.
    const double inward = i % 3 == 0 ? a * r0 + 0.8 : (a + 2 * (1 - a) / 3) * r0;
    const auto outerX = static_cast<float>(cx + r0 * s);
    const auto outerY = static_cast<float>(cy - r0 * k);
    DrawClippedAntialiasedLine(outerX, outerY, static_cast<float>(cx + inward * s),
                               static_cast<float>(cy - inward * k), tick, &nav);
    // The black mark covers the outer third of the first long tick, whose inner part keeps the
    // tick colour.
    if (i == 0) {
      const double mark = (a + 2 * (1 - a) / 3) * r0;
      DrawClippedAntialiasedLine(outerX, outerY, static_cast<float>(cx + mark * s),
                                 static_cast<float>(cy - mark * k), kZeroMarkColour, &nav);
    }
  }
  // The knob sits a third of the way out from the band's inner edge, inside the short ticks: at 40
  // for the same numbers. The labels share this radius.
  const double knob = (a + (1 - a) / 3) * r0;
  const double s = std::sin(base);
  const double k = std::cos(base);
  DrawDisc(nav, cx + knob * s, cy - knob * k, kKnobRadius, kKnobColour);
  // "270", "180" and "90" a quarter, a half and three quarters on from the
  // knob, each turned so that its top faces away from the centre: the one
  // that comes to the top reads the rotation.
  const double places[3][2] = {{cx + knob * k, cy + knob * s},
                               {cx - knob * s, cy + knob * k},
                               {cx - knob * k, cy - knob * s}};
  for (int i = 0; i < 3; ++i) {
    if (!labels[i]) continue;
    // At an angle of 0.75 the first label, "270", gets 0.75 + 0.25, a full turn, and so stands
    // upright at the top.
    const double psi = base + (i + 1) * std::numbers::pi / 2.0;
    DrawRotatedLabel(nav, *labels[i], places[i][0], places[i][1], std::cos(psi), std::sin(psi));
  }
  return 0;
}
