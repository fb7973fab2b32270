/*
 * Paints a ruler in window pixels. The sizes come from the stencil's scale and the zoom, the
 * corners are turned on the canvas and mapped into the image, and the face is filled first because
 * it overwrites every pixel. Ticks, numbers, unit names and the end pictures then go on top. Both
 * edges share one loop: each is a start point with a direction along the bar and one into it.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "content/stencils/ColourMix.h"
#include "content/stencils/FrisketHost.h"
#include "content/stencils/FrisketWidget.h"
#include "content/stencils/RulerScale.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/WideString.h"
#include "framework/imaging/AntialiasedLine.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageResourceLoad.h"
#include "paint/layers/LayerCanvas.h"

// A ruler's picture: a bar shaded from light at the top of the image to
// darker below, with a thin grey outline, graduated along its top edge in
// its first unit and, when thick enough, along its bottom edge in its
// second, numbered and named.

namespace {

// Rotation is stored in turns, so 0.25 times this is a quarter turn in radians.
constexpr float kTurn = 6.2831855f;
// Taken off the length before scaling: a ruler length of 500 at a factor of 2 gives a bar of 1000
// pixels with 920 marked.
constexpr float kMarkedEnds = 40.0f;
constexpr float kOutlineBand = 1.5f;
constexpr uint32_t kOutlineColour = 0xFF969696u;
constexpr uint32_t kTickColour = 0xFF202020u;
constexpr int kRowGreyShare = 64;
constexpr float kFallbackDotsPerInch = 75.0f;
constexpr float kLeastSecondScaleThickness = 50.0f;
constexpr float kLeastNamedThickness = 36.0f;
constexpr float kLeastNamedLength = 90.0f;

float Dot(tCPointF a, tCPointF b) { return a.x * b.x + a.y * b.y; }

// Each pixel by its distance inside the rectangle: covered to half a pixel
// beyond the edge, the outline colour within the band along it.
void FillFace(CImNav& target, const std::array<tCPointF, 4>& corners, float length,
              float thickness, uint32_t colour) {
  // Opposite corners give the centre. The two directions have unit length only if length and
  // thickness match the corners' distances in pixels; both must be above 0, which the caller's
  // least sizes ensure.
  const tCPointF centre = (corners[0] + corners[2]) * 0.5f;
  const tCPointF along = (corners[1] - corners[0]) * (1.0f / length);
  const tCPointF across = (corners[3] - corners[0]) * (1.0f / thickness);
  const int height = target.GetHeight();
  const uint32_t alpha = colour >> 24;
  for (int y = 0; y < height; ++y) {
    // The multiplication copies one grey level into red, green and blue. In an image 100 high, row
    // 50 gets 255 - 127 = 128.
    const uint32_t grey = static_cast<uint32_t>(255 - 255 * y / height) * 0x010101u;
    const uint32_t rowColour = MixColour(colour, grey, kRowGreyShare);
    PixelARGB* row = target.GetRow(y);
    for (int x = 0; x < target.GetWidth(); ++x) {
      const tCPointF d = tCPointF{x + 0.5f, y + 0.5f} - centre;
      // The distance to the nearest edge, measured from the pixel's middle: positive inside the
      // bar, negative outside.
      const float inside = std::min(length / 2.0f - std::fabs(Dot(d, along)),
                                    thickness / 2.0f - std::fabs(Dot(d, across)));
      // This smooths the edge: full cover half a pixel inside, 0.5 on the edge, none half a pixel
      // outside.
      const float cover = std::clamp(inside + 0.5f, 0.0f, 1.0f);
      if (cover <= 0.0f) {
        // Pixels outside are cleared, not skipped, so an earlier picture of the ruler does not
        // show through.
        row[x] = 0;
        continue;
      }
      // The outline is at full strength up to 1 pixel inside the edge and gone at 2.
      const float band = std::clamp(kOutlineBand + 0.5f - inside, 0.0f, 1.0f);
      const uint32_t shade =
          MixColour(rowColour, kOutlineColour, StretchedWeight(static_cast<int>(band * 255.0f)));
      // Cover goes into alpha alone and the colour is not multiplied by it: alpha 200 at half
      // cover becomes 100.
      const uint32_t a = static_cast<uint32_t>(std::lround(static_cast<float>(alpha) * cover));
      row[x] = (a << 24) | (shade & 0x00FFFFFFu);
    }
  }
}

}  // namespace

int CFrisketWidget::RenderRulerDisplay(CImage* image) {
  if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0) return 0;
  CLayerCanvas* canvas = m_host ? m_host->GetStencilCanvas() : nullptr;
  if (!canvas) return 0;
  // Without its lettering (no font) the ruler still shows its bar and
  // ticks, so that it never vanishes; the failure is answered at the end.
  const int lettering = GetRulerGlyphCount() < 12 ? BuildRulerGlyphs() : 0;
  CImNav target(image);
  if (!target.IsValid()) return 5;

  // The zoom divides below, so one that is not positive is replaced by 1.
  const float z = canvas->GetZoom() > 0.0f ? canvas->GetZoom() : 1.0f;
  const float sizeFactor = scale * z;
  const float thickness = std::max(kRulerLeastThickness, kRulerThickness * sizeFactor);
  const float length = std::max(kRulerLeastLength, rulerLength * sizeFactor);
  const float marked = std::max(kRulerLeastLength, (rulerLength - kMarkedEnds) * sizeFactor);

  const float a = rotation * kTurn;
  const float c = std::cos(a), s = std::sin(a);
  const tCPointF half{canvas->GetWidth() / 2.0f, canvas->GetHeight() / 2.0f};
  const tCRect& frame = GetFrame();
  const tCPointF origin{static_cast<float>(frame.left), static_cast<float>(frame.top)};
  // The half sizes go back to canvas units here, because CanvasToWindow brings the zoom in again.
  const float hw = length / z / 2.0f, hh = thickness / z / 2.0f;
  std::array<tCPointF, 4> corners{tCPointF{-hw, -hh}, tCPointF{hw, -hh}, tCPointF{hw, hh},
                                  tCPointF{-hw, hh}};
  for (tCPointF& p : corners) {
    // Turned about its own centre first, then moved: position counts from the middle of the
    // canvas. Taking off the frame's corner makes window points into image points.
    const tCPointF turned{p.x * c - p.y * s, p.y * c + p.x * s};
    p = canvas->CanvasToWindow(turned + position + half) - origin;
  }
  FillFace(target, corners, length, thickness, GetColour());

  float dpi = 0.0f;
  // The answer comes back through the pointer to dpi. A failed query, zero, a negative value or
  // NaN gives the fallback.
  if (QueryBackbone(kMessageRulerResolution, this, PayloadOf(&dpi)) != 0 || !(dpi > 0.0f))
    dpi = kFallbackDotsPerInch;
  const float longTick = RulerLongTick(thickness);
  const CImage8* zero = GetRulerGlyph(0);
  // Stays 0 without lettering, so the layout still has a valid number to work with.
  const float halfDigit = zero ? static_cast<float>(zero->GetHeight()) / 2.0f : 0.0f;
  const tCPointF along = (corners[1] - corners[0]) * (1.0f / length);
  const tCPointF across = (corners[3] - corners[0]) * (1.0f / thickness);
  // The second edge starts at the opposite corner with both directions reversed, so its marks also
  // point into the bar and its numbers stand upside down to the first edge's.
  const SRulerEdge edges[2] = {{corners[0], along, across},
                               {corners[2], along * -1.0f, across * -1.0f}};
  const int units[2] = {rulerUnitA, rulerUnitB};
  for (int k = 0; k < 2; ++k) {
    if (k == 1 && thickness < kLeastSecondScaleThickness) break;
    const int unit = units[k] >= 0 && units[k] <= 3 ? units[k] : 0;
    SRulerScaleInput input;
    input.unit = unit;
    input.zoom = z;
    input.sizeFactor = sizeFactor;
    input.markedLength = marked;
    input.thickness = thickness;
    input.dotsPerInch = dpi;
    input.width = target.GetWidth();
    input.height = target.GetHeight();
    input.halfDigitHeight = halfDigit;
    const SRulerEdge& edge = edges[k];
    const SRulerScale scaleMarks = LayOutRulerScale(input, edge);
    for (const SRulerTick& tick : scaleMarks.ticks)
      DrawAntialiasedLine(tick.base.x, tick.base.y, tick.end.x, tick.end.y, kTickColour, &target);
    for (const SRulerLabel& label : scaleMarks.labels) {
      tCString text;
      for (const char ch : label.text) {
        const tChar wide = static_cast<tChar>(ch);
        text.Append(&wide, 1);
      }
      // The result is left aside, so a missing glyph costs the number but not the ticks.
      DrawRulerLabel(text, label.centre, edge.along, &target);
    }
    // The unit names follow the ten digits and the decimal point, so unit 2 is glyph 13.
    CImage8* name = GetRulerGlyph(unit + 11);
    if (thickness > kLeastNamedThickness && length > kLeastNamedLength && name) {
      // Stamping goes by the centre, so half the width is added: a name 20 pixels wide has its
      // centre 24 along and begins at 14.
      const tCPointF at = edge.start + edge.along * 14.0f +
                          edge.into * (2.8f * halfDigit + longTick) +
                          edge.along * (static_cast<float>(name->GetWidth()) / 2.0f);
      StampRotatedImage(&target, name, at, edge.along);
    }
  }
  // The end picture is turned to face into the bar, so its height lies along the ruler: one 16
  // high is centred 8 pixels from the end.
  if (CImage* end = GetImageResource(kRulerEndImage, nullptr, nullptr)) {
    const float endHeight = static_cast<float>(end->GetHeight());
    for (const SRulerEdge& edge : edges)
      StampRotatedImage(&target,
                        end, edge.start + edge.along * (endHeight / 2.0f) + edge.into * (thickness / 2.0f),
                        edge.into);
  }
  return lettering;
}
