// The spin transition: the pictures swing round each other, turning and
// shrinking or growing.
#include <cmath>
#include <numbers>

#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/imaging/RotatedDrawing.h"
#include "framework/widgets/TransitionWidget.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A picture shrunk to nothing is not drawn: touched stays empty.
int DrawSpun(CImage* target, CImage* snapshot, float angle, float scale, float cx, float cy,
             tCRect* touched, int blend) {
  *touched = {};
  // An exact comparison is enough: the scales are p or 1 - p, which are exactly 0 at the ends of
  // the pass.
  if (scale == 0) return kResultSuccess;
  return DrawImageTransformedEx(target, snapshot, angle, scale, cx, cy, touched, blend);
}

}  // namespace

// Each call wipes what the last one drew, draws the pictures at their new places and reports the
// area touched.
int TransitionSpin(intptr_t, CTransitionWidget* widget, float p) {
  CImage* target = widget->GetImage();
  CImage* from = widget->GetSnapshot(CTransitionWidget::kFrom);
  CImage* to = widget->GetSnapshot(CTransitionWidget::kTo);
  if (!target || (!from && !to)) return kResultSuccess;
  {
    // The pictures move between calls, so the old area must be cleared or they would leave trails.
    // It is cut to the target's bounds because the image may have changed size since.
    const tCRect drawn = IntersectRects(widget->GetDrawnRect(), target->GetBounds());
    if (!RectIsEmptyOrInverted(drawn)) {
      CImNav clear(target, &drawn);
      if (!clear.IsValid()) return kResultOutOfMemory;
      clear.Fill(0);
    }
  }
  if (!from || !to) {
    // q is how far the lone picture is from its full, upright state. A coming picture at p = 0.75
    // has q = 0.25: turned by pi and drawn at scale 0.75.
    const float q = to ? 1 - p : p;
    tCRect touched;
    if (const int result =
            DrawSpun(target, to ? to : from, 4 * kPi * q, 1 - q, 0.5f, 0.5f, &touched, 0))
      return result;
    widget->UpdateDrawnRect(touched);
    return kResultSuccess;
  }
  // The swing rises and falls as a smoothstep each way.
  float g;
  // g is 0 at both ends and 1 in the middle; at p = 0.25, h is 0.5 and g is 0.5.
  if (p < 0.5f) {
    const float h = 2 * p;
    g = (3 - 2 * h) * h * h;
  } else {
    const float h = 2 * (p - 0.5f);
    g = 1 - (3 - 2 * h) * h * h;
  }
  // The pair makes one and a half turns about the centre while the distance d grows to 0.25 and
  // falls back to 0. At p = 0.5 the going picture is centred near (0.5, 0.75) and the coming one
  // near (0.5, 0.25).
  const float theta = 3 * kPi * p;
  const float d = 0.25f * g;
  const float dx = d * std::cos(theta);
  const float dy = d * std::sin(theta);
  tCRect fromTouched, toTouched;
  const auto drawFrom = [&] {
    return DrawSpun(target, from, 4 * kPi * p, 1 - p, 0.5f - dx, 0.5f - dy, &fromTouched, 1);
  };
  const auto drawTo = [&] {
    return DrawSpun(target, to, 4 * kPi * (1 - p), p, 0.5f + dx, 0.5f + dy, &toTouched, 1);
  };
  // The picture that is going lies on top in the first half.
  const bool fromOnTop = p < 0.5f;
  // The picture drawn second covers the first, so the one on top has to come last.
  if (const int result = fromOnTop ? drawTo() : drawFrom()) return result;
  if (const int result = fromOnTop ? drawFrom() : drawTo()) return result;
  // A picture at scale 0 leaves an empty rectangle, which is kept out of the union.
  if (RectIsEmptyOrInverted(fromTouched))
    widget->UpdateDrawnRect(toTouched);
  else if (RectIsEmptyOrInverted(toTouched))
    widget->UpdateDrawnRect(fromTouched);
  else
    widget->UpdateDrawnRect(fromTouched.Union(toTouched));
  return kResultSuccess;
}
