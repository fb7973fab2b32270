/*
 * Paints a ring arc whose length stands for a value, and turns a pointer position back into such a
 * value. The setters store a setting and mark the picture out of date; OnDraw repaints it through
 * Render, while SetSourceImage paints immediately. Render and ValueAtPoint share TurnOf, Centre
 * and the sweep's ends, and have to go on doing so, or the arc would stop following the pointer.
 * Each painting starts from a fresh copy of the background.
 */
#include "ui/kit/DialWidget.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageCopy.h"
#include "framework/imaging/PixelBlend.h"

namespace {

// The half-width of the soft ends along the ring, in turns, at the centre;
// narrower further out.
constexpr double kEdgeTurns = 0.008;
// How much the arc lightens the background under it, and by how far.
constexpr int kLightening = 220;
constexpr int kLightStep = 40;

// Takes the centre minus the point, not the reverse. The result jumps between 0 and 1 straight
// above the centre, which is why callers add 1 to turns past the top.
double TurnOf(double dx, double dy) { return std::atan2(dx, -dy) / (2.0 * std::numbers::pi) + 0.5; }

int Channel(PixelARGB pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFFu); }

// The alpha scaled by (k + 1) / 256.
int Scaled(int alpha, double k) { return alpha * (static_cast<int>(std::lround(k)) + 1) / 256; }

// The background lightened where the arc lies, then the arc blended over
// it; the background's alpha stays.
PixelARGB OverBackground(PixelARGB arc, PixelARGB background, PixelBlendFunction blend) {
  const int arcAlpha = Channel(arc, 24);
  if (Channel(background, 24) == 0 || arcAlpha == 0) return background;
  // Blended as if opaque; the real alpha is put back at the end.
  PixelARGB lit = background | 0xFF000000u;
  const int k = (arcAlpha * kLightening) >> 8;
  if (k != 0) {
    // From 0..255 to 0..256.
    const int weight = static_cast<int>((static_cast<int64_t>(k) * 0x40807F) >> 22);
    // Each channel moves towards itself plus 40, capped at 255. For an opaque arc k is 219 and the
    // weight 220, so 100 aims at 140 and becomes 134, and 240 aims at 255 and becomes 253.
    PixelARGB moved = 0xFF000000u;
    for (const int shift : {16, 8, 0}) {
      const int c = Channel(lit, shift);
      const int l = std::min(255, c + kLightStep);
      moved |= static_cast<PixelARGB>(c + (((l - c) * weight + 127) >> 8)) << shift;
    }
    lit = moved;
  }
  const PixelARGB blended = blend ? blend(arc, lit) : arc;
  return (blended & 0x00FFFFFFu) | (background & 0xFF000000u);
}

}  // namespace

CTN3DialWidget::~CTN3DialWidget() { ReleaseSourceImage(); }

void CTN3DialWidget::ReleaseSourceImage() {
  if (m_sourceImage && !m_sourceImage->IsPooled()) delete m_sourceImage;
  m_sourceImage = nullptr;
}

// Only marks and invalidates, so several settings changed before a draw cost one painting.
void CTN3DialWidget::Changed(int present) {
  m_dirty = 1;
  Invalidate(present);
}

int CTN3DialWidget::SetInnerRadius(float radius, int present) {
  m_innerRadius = radius;
  Changed(present);
  return 0;
}

int CTN3DialWidget::SetOuterRadius(float radius, int present) {
  m_outerRadius = radius;
  Changed(present);
  return 0;
}

int CTN3DialWidget::SetArcColour(uint32_t colour, int present) {
  m_arcColour = colour;
  Changed(present);
  return 0;
}

int CTN3DialWidget::SetValue(float value, int present) {
  m_value = std::clamp(value, m_minValue, m_maxValue);
  Changed(present);
  return 0;
}

int CTN3DialWidget::SetSourceImage(CImageBase* image, int present) {
  // Handing in the image already held must not delete it.
  if (image != m_sourceImage) ReleaseSourceImage();
  m_sourceImage = image;
  // Set ahead of Render, which clears it only after a complete painting; one that fails is tried
  // again at the next draw.
  m_dirty = 1;
  if (const int result = Render()) return result;
  if (const int result = RefreshEffects(0)) return result;
  Invalidate(present);
  return 0;
}

float CTN3DialWidget::SweepStart() const {
  return m_startTurn < 0.0f ? m_startTurn + 1.0f : m_startTurn;
}

// Kept at or above the start so the sweep can be subtracted: -0.25 to 0.25 becomes 0.75 to 1.25,
// from the left over the top to the right.
float CTN3DialWidget::SweepEnd() const {
  return SweepStart() > m_endTurn ? m_endTurn + 1.0f : m_endTurn;
}

tCPointF CTN3DialWidget::Centre(int width, int height) const {
  // Measured between the first and last pixel: at 101 by 51 the default centre is (50, 50), the
  // middle of the bottom row.
  return {static_cast<float>(width - 1) * m_centreX, static_cast<float>(height - 1) * m_centreY};
}

// Only the direction from the centre counts, not the distance, so a drag may leave the ring.
std::optional<float> CTN3DialWidget::ValueAtPoint(tCPoint point) const {
  if (static_cast<float>(std::max(GetWidth(), GetHeight()) - 1) * m_outerRadius - 1.0f < 1.0f)
    return std::nullopt;
  const tCPointF centre = Centre(GetWidth(), GetHeight());
  double a = TurnOf(centre.x - point.x, centre.y - point.y);
  const double start = SweepStart();
  const double end = SweepEnd();
  // With the default sweep, turns from 0.25 up to 0.5, below the centre on the right, give the
  // maximum; those from 0.5 to 0.75, on the left, give the minimum.
  if (m_startTurn < 0.0f ? (a < 0.5 && end <= a + 1.0) : end <= a) return m_maxValue;
  if (a <= start && end <= a + 1.0) return m_minValue;
  // Past the top the turn starts again at 0: 0.125 becomes 1.125, and (1.125 - 0.75) / 0.5 gives
  // 0.75 of the range.
  if (start > a) a += 1.0;
  return static_cast<float>(m_minValue + (m_maxValue - m_minValue) * (a - start) / (end - start));
}

// A pooled image is never painted on, since the pool owns it; it is replaced by a new one, as is
// an image of another size.
CImage* CTN3DialWidget::OwnImage() {
  CImage* own = GetImage();
  if (own && !own->IsPooled() && own->GetWidth() == GetWidth() &&
      own->GetHeight() == GetHeight())
    return own;
  if (GetWidth() <= 0 || GetHeight() <= 0) return nullptr;
  own = new (std::nothrow) CImage();
  if (!own || own->Resize(GetWidth(), GetHeight()) != 0 || SetImage(own, 0, 0) != 0) {
    delete own;
    return nullptr;
  }
  return own;
}

int CTN3DialWidget::Render() {
  CImage* image = OwnImage();
  if (!image) return 0;
  ++m_renderCount;
  if (IsImageCompressed()) DecompressImage();
  bool background = false;
  if (m_sourceImage && m_sourceImage->GetWidth() == image->GetWidth() &&
      m_sourceImage->GetHeight() == image->GetHeight()) {
    // Copied anew each time; painting over the last result would lighten the background again and
    // leave old arcs behind.
    if (const int result = CopyImage(image, m_sourceImage)) return result;
    background = true;
  }
  CImNav nav(image);
  if (!nav.IsValid()) return kResultOutOfMemory;
  const PixelBlendFunction blend =
      GetPixelBlendFunction(static_cast<PixelBlendMode>(m_arcBlendMode));
  const int width = image->GetWidth();
  const int height = image->GetHeight();
  const double larger = std::max(width, height) - 1;
  const double outer = larger * m_outerRadius - 1.0;
  const double inner = larger * m_innerRadius - 1.0;
  const double start = SweepStart();
  const double end = SweepEnd();
  // Divides by the range, so the maximum has to differ from the minimum.
  const double share = (m_value - m_minValue) / (m_maxValue - m_minValue);
  const double valueTurn = start + (end - start) * share;
  const tCPointF centre = Centre(width, height);
  // A ring under a pixel wide shows nothing (and has no soft edges to
  // measure).
  const bool ring = outer >= 1.0;
  // Compared as squares, which spares pixels off the ring the root and the arctangent. The extra
  // pixel on either side leaves room for the soft rims.
  const double lowest = (inner - 1.0) * (inner - 1.0);
  const double highest = (outer + 1.0) * (outer + 1.0);
  const int colourAlpha = Channel(m_arcColour, 24);
  for (int y = 0; y < height; ++y) {
    PixelARGB* row = nav.GetRow(y);
    for (int x = 0; x < width; ++x) {
      const double dx = centre.x - x;
      const double dy = centre.y - y;
      const double d2 = dx * dx + dy * dy;
      int alpha = 0;
      if (ring && lowest <= d2 && d2 <= highest) {
        const double d = std::sqrt(d2);
        // Coverage across the ring: full between the radii, fading to 0 over one pixel beyond
        // them. A quarter pixel outside the outer radius gives 255 - 64 = 191.
        int across = 255;
        if (d >= outer)
          across = 255 - static_cast<int>(std::lround((d - outer) * 255.0));
        else if (d <= inner)
          across = 255 - static_cast<int>(std::lround((inner - d) * 255.0));
        across = std::clamp(across, 0, 255);
        alpha = colourAlpha;
        // With start and end equal no end is cut, and the ring is painted whole.
        if (end != start) {
          // The distance over the outer radius sets the narrowing: at the outer rim 0.008 / e is
          // about 0.0029 turns.
          const double w = d != 0.0 ? kEdgeTurns / std::exp(d / outer) : 0.0;
          double a = TurnOf(dx, dy);
          // Brings turns past the top into the sweep's numbering, 0.1 becoming 1.1. The cuts that
          // follow each fade over 2 * w; exactly at the value's turn about half the alpha is left.
          if (a < start - w) a += 1.0;
          if (a > valueTurn - w)
            alpha = a >= valueTurn + w ? 0 : Scaled(alpha, (valueTurn + w - a) * 255.0 / (2 * w));
          if (a > end - w) alpha = a >= end + w ? 0 : Scaled(alpha, (end + w - a) * 255.0 / (2 * w));
          if (a < start + w)
            alpha = a <= start - w ? 0 : Scaled(alpha, 255.0 - (start + w - a) * 255.0 / (2 * w));
        }
        alpha = alpha * (across + 1) / 256;
      }
      const PixelARGB arc =
          alpha ? (static_cast<PixelARGB>(alpha) << 24) | (m_arcColour & 0x00FFFFFFu) : 0;
      row[x] = background ? OverBackground(arc, row[x], blend) : arc;
    }
  }
  m_dirty = 0;
  return 0;
}

int CTN3DialWidget::OnDraw(const tCRect& rect, CImage* target, int opacity) {
  if (m_dirty) Render();
  return CImWidget::OnDraw(rect, target, opacity);
}
