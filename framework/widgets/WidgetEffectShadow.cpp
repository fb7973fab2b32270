/*
 * Builds and paints a widget's soft shadow from one of two sources. Update serves a plain frame:
 * it drops m_shape and fills two one-dimensional profiles whose product is the weight of a pixel.
 * BuildFromImage blurs the image's alpha in a scratch image and encodes the result into m_shape.
 * DrawShadow hands WalkPiece one painter for each source, and the presence of m_shape decides
 * which one runs. Either build step has to come before drawing, since it also places the effect
 * rectangle.
 */
#include "framework/widgets/WidgetEffectShadow.h"

#include <algorithm>
#include <cmath>

#include "framework/base/FloatRounding.h"
#include "framework/imaging/Blur.h"
#include "framework/imaging/ImageBytes.h"
#include "framework/widgets/PlotPixel.h"
#include "framework/widgets/WidgetEffectShadowWalk.h"

namespace {

// One soft-edge profile of n weights: a Gaussian fall-off over 3.5 radii
// at each end, 1.0 between.
int BuildProfile(CMemBlockT<float>& profile, int n, float radius) {
  // A profile is held to the limit of the images it stands in for.
  if (int64_t{n} * static_cast<int64_t>(sizeof(float)) > kMaxImageBytes || !profile.Resize(n, 0))
    return kResultOutOfMemory;
  float* weights = profile.GetBuffer();
  const float reach = radius * 3.5f;
  // Steps are in units of the radius, and the floor of 0.5 avoids a division by zero at radius 0.
  // Radius 2 gives reach 7, step 0.5 and, for n = 20, a fade of 7 weights from 1.0 down to
  // exp(-4.5), about 0.011, at the outer end.
  const float step = 3.5f / std::max(reach, 0.5f);
  // Each fade takes at most half the profile, rounded up, so for an odd n both meet in the middle
  // element, where each writes 1.0.
  const int fade = std::max(0, std::min(n / 2 + (n & 1), RoundHalfEvenToInt(reach)));
  std::fill(weights, weights + n, 1.0f);
  for (int j = 0; j < fade; ++j) {
    const float at = static_cast<float>(j) * step;
    const float g = std::exp(-0.5f * at * at);
    weights[fade - 1 - j] = g;
    weights[n - fade + j] = g;
  }
  return kResultSuccess;
}

}  // namespace

CWidgetEffectShadow::CWidgetEffectShadow() { CWidgetEffectBase::SetOpacity(200, 0); }

// Defined here because the header only declares CRLE8, and the unique_ptr needs the complete type
// to delete it.
CWidgetEffectShadow::~CWidgetEffectShadow() = default;

// The size already includes the margins. An empty size leaves the earlier profiles as they are and
// succeeds.
int CWidgetEffectShadow::BuildKernels(int width, int height) {
  if (width <= 0 || height <= 0) return kResultSuccess;
  if (const int result = BuildProfile(m_horizontal, width, m_blurRadius)) return result;
  return BuildProfile(m_vertical, height, m_blurRadius);
}

// A 100 x 50 frame with margin 10 and offset (8, 8) gives {-2, -2, 118, 68}; clipped to the widget
// it becomes {0, 0, 100, 50}.
void CWidgetEffectShadow::PlaceRect(int width, int height) {
  const int margin = EffectMargin(m_blurRadius);
  // The caller checked that the frame and its margins fit an int; the
  // offset may be anything the data said.
  const auto place = [](int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
  };
  tCRect rect{place(int64_t{-margin} + m_offset.x), place(int64_t{-margin} + m_offset.y),
              place(int64_t{width} + margin + m_offset.x), place(int64_t{height} + margin + m_offset.y)};
  if (m_clipToWidget) rect = IntersectRects(rect, {0, 0, width, height});
  SetRect(rect);
}

int CWidgetEffectShadow::Update() {
  tCRect frame;
  if (!EffectFrame(GetWidget(), &frame)) return kResultSuccess;
  const int64_t margin = EffectMargin(m_blurRadius);
  const int64_t width = frame.right + 2 * margin;
  const int64_t height = frame.bottom + 2 * margin;
  // Checked in 64 bits before the casts below and before the old shape is dropped, so a size that
  // does not fit changes nothing.
  if (width > INT32_MAX || height > INT32_MAX) return kResultOutOfMemory;
  m_shape.reset();
  if (const int result = BuildKernels(static_cast<int>(width), static_cast<int>(height))) return result;
  PlaceRect(frame.right, frame.bottom);
  return kResultSuccess;
}

int CWidgetEffectShadow::BuildFromImage(CImageBase* image) {
  if (EffectUsesFrame(GetWidget(), image)) return Update();
  tCRect frame;
  if (!EffectFrame(GetWidget(), &frame)) return kResultSuccess;
  const int margin = EffectMargin(m_blurRadius);
  CImage scratch;
  if (const int result = SizeScratchImage(scratch, int64_t{frame.right} + 2 * int64_t{margin},
                                          int64_t{frame.bottom} + 2 * int64_t{margin}))
    return result;
  {
    CImNav shape(image);
    CImNav blurred(&scratch);
    if (!shape.IsValid() || !blurred.IsValid()) return kResultOutOfMemory;
    const int width = std::min(frame.right, shape.GetWidth());
    const int height = std::min(frame.bottom, shape.GetHeight());
    // The scratch pixels hold coverage, not colour: 257 spreads 0..255 evenly over 0..65535. The
    // margin on each side leaves the blur room to spread.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        blurred.GetRow(y + margin)[x + margin] = (shape.GetRow(y)[x] >> 24) * 257u;
  }
  if (!BlurImageHalf(&scratch, m_blurRadius, 0)) return kResultOutOfMemory;
  if (m_outsideOnly) {
    // The widget as it lies over its own shifted shadow.
    CImNav shape(image);
    CImNav blurred(&scratch);
    if (!shape.IsValid() || !blurred.IsValid()) return kResultOutOfMemory;
    // A widget point lies at itself + margin - offset in the shape: with margin 10 and offset 8,
    // widget column 0 is shape column 2. 64 bits, because the offset can be any int.
    const int64_t left = int64_t{margin} - m_offset.x;
    const int64_t top = int64_t{margin} - m_offset.y;
    for (int y = 0; y < shape.GetHeight(); ++y) {
      const int64_t row = top + y;
      if (row < 0 || row >= blurred.GetHeight()) continue;
      for (int x = 0; x < shape.GetWidth(); ++x) {
        const int64_t column = left + x;
        if (column < 0 || column >= blurred.GetWidth()) continue;
        PixelARGB& element = blurred.GetRow(static_cast<int>(row))[column];
        // Alpha 0 keeps the shadow (256 / 256), and alpha 255 leaves 1 / 256 of it.
        element = element * (256u - (shape.GetRow(y)[x] >> 24)) >> 8;
      }
    }
  }
  if (!m_shape) m_shape = std::make_unique<CRLE8>();
  if (const int result = m_shape->EncodeImage(&scratch, 0)) return result;
  PlaceRect(frame.right, frame.bottom);
  return kResultSuccess;
}

int CWidgetEffectShadow::Draw(const tCRect& rect, CImage* target, int opacity) {
  // Needed because DrawShadow adds 1 to the opacity, so 0 would still carry a weight.
  if (opacity == 0) return kResultSuccess;
  return DrawShadow(rect, target, opacity);
}

int CWidgetEffectShadow::DrawShadow(const tCRect& rect, CImage* target, int opacity) {
  const int a = opacity + 1;
  const PixelARGB rgb = m_colour & 0x00FFFFFFu;
  const PixelARGB colour = m_colour;
  const float weight = static_cast<float>(a);
  const auto paint = [&](const tCRect& piece) {
    return WalkPiece(
        piece, target,
        [&](ShapeSample s) { CurrentPlotPixelCoverage(s.pixel, (s.value * a) >> 8, colour); },
        [&](ProfileSample s) {
          // Opacity 200 gives weight 201: two profile weights of 0.5 make 50.25, rounded to 50. At
          // opacity 255 the full weight is 256, hence the limit.
          const int alpha = std::min(255, RoundHalfEvenToInt(s.column * (weight * s.row)));
          CurrentPlotPixel(s.pixel, static_cast<PixelARGB>(alpha) << 24 | rgb);
        });
  };
  // An image shadow has the widget cut out of its shape already.
  if (!m_outsideOnly || !GetWidget() || m_shape) return paint(rect);
  // The profiles also cover the area under the widget, so a frame shadow is cut out here, at paint
  // time.
  return PaintOutsideWidget(rect, paint);
}

// Neither the shape nor the profiles contain the colour, so nothing has to be rebuilt.
int CWidgetEffectShadow::SetColour(PixelARGB colour, int repaint) {
  m_colour = (m_colour & 0xFF000000u) | (colour & 0x00FFFFFFu);
  RepaintWidget(repaint);
  return kResultSuccess;
}

int CWidgetEffectShadow::SetBlurRadius(float radius, int repaint) {
  m_blurRadius = radius;
  return ApplyToWidget(repaint);
}

// The offset moves the rectangle and, for an image shadow kept outside the widget, also the place
// where the widget is cut from the shape.
int CWidgetEffectShadow::SetOffset(tCPoint offset, int repaint) {
  m_offset = offset;
  return ApplyToWidget(repaint);
}

int CWidgetEffectShadow::SetClipToWidget(int clip, int repaint) {
  m_clipToWidget = clip;
  return ApplyToWidget(repaint);
}

// For an image shadow the cut is part of the encoded shape, so the flag takes effect there only
// when the shape is built again.
int CWidgetEffectShadow::SetOutsideOnly(int outsideOnly, int repaint) {
  m_outsideOnly = outsideOnly;
  return ApplyToWidget(repaint);
}
