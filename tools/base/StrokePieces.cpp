// Steps become pieces of the stroke's outline: quads between the previous
// cross-section and the current one, with caps at the start, the end and
// where the path jumps, and a dot for a tap.
#include <algorithm>
#include <cmath>

#include "framework/base/FloatRounding.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/StrokeGeometry.h"
#include "tools/base/ToolBase.h"

namespace {

// Axes within 20 degrees give one quad, within 30 two, beyond that a fan.
constexpr float kOneQuad = 3.8793852f;
// Both limits apply to the squared length of the sum of two unit axes, which is 2 + 2 cos(angle):
// 20 degrees gives 3.879 and 30 degrees gives 3.732. Larger values mean closer axes.
constexpr float kTwoQuads = 3.732051f;
// Axes this close to opposite have no bisector.
constexpr float kOpposite = 1e-6f;
constexpr uint32_t kEndNoiseAdvance = 500;

tCPointF Moved(tCPointF p, tCPointF direction, float length) { return p + direction * length; }

uint32_t NoiseSteps(float amount) { return static_cast<uint32_t>(RoundHalfEvenToInt(amount)); }

}  // namespace

// Sets the new head's edges only. The axis must be of unit length, or the nib would not be 2 *
// half wide.
void CToolBase::CrossSectionAt(tCPointF centre, tCPointF axis, float half) {
  NewHd.leftEdge = centre - axis * half;
  NewHd.rightEdge = centre + axis * half;
}

int CToolBase::FillPiece(const SStrokeTarget& target, tCRect* dirty) {
  UpdateNib(target);
  return FillDabsParallel(target, dirty);
}

// For the second and later pieces of a step: the area is gathered apart and united, so what
// earlier pieces painted stays in dirty. With a result other than 0 dirty is left unchanged.
int CToolBase::FillPieceInto(const SStrokeTarget& target, tCRect* dirty) {
  tCRect more;
  const int result = FillPiece(target, &more);
  if (result == 0) UniteArea(dirty, more);
  return result;
}

int CToolBase::BeginStroke(const SStrokeTarget& target, tCRect* dirty) {
  const float current = HalfWidth(NewHd.point.pressure);
  // Read before OldHd.point is overwritten below, as the back edge of the cap takes its width from
  // the old pressure.
  const float previous = HalfWidth(OldHd.point.pressure);
  const float mean = (current + previous) / 2.0f;
  CrossSectionAt(PositionOf(NewHd.point), NewHd.perp, current);
  OldHd.point = NewHd.point;
  OldHd.point.jumpMark = 0;
  // The old head is set behind the new one against the direction of travel, so the first piece is
  // a cap. With a mean half width of 10 and a cap length of 0.5 it lies 5 units back.
  const tCPointF back = Moved(PositionOf(NewHd.point), NewHd.dir, -mean * GetStartCapLength());
  OldHd.point.x = back.x;
  OldHd.point.y = back.y;
  OldHd.leftEdge = back - NewHd.perp * previous;
  OldHd.rightEdge = back + NewHd.perp * previous;
  segmentKind = kSegmentStartCap;
  const int result = FillPiece(target, dirty);
  if (result != 0) return result;
  // Advances by the mean half width, rounded half to even: a mean of 4 gives 9.5 and so 10 steps.
  noiseOffset += NoiseSteps(mean + 5.5f);
  return 0;
}

// Paints from the old head to the new one, choosing the number of pieces by how far the
// cross-section axis has turned. A sharp turn in one quad would pinch or cross its edges, so it is
// split; a jump or opposite axes break the outline into two caps instead.
int CToolBase::ContinueStroke(const SStrokeTarget& target, tCRect* dirty) {
  segmentKind = kSegmentBody;
  const float half = HalfWidth(NewHd.point.pressure);
  const tCPointF sum = OldHd.perp + NewHd.perp;
  const float q = Length2(sum);
  const tCPointF from = PositionOf(OldHd.point);
  const tCPointF to = PositionOf(NewHd.point);
  int result = 0;
  if (NewHd.point.jumpMark || q < kOpposite) {
    // The previous cross-section is closed off and the new one opened,
    // with the nib's paint turned round.
    segmentKind = kSegmentClosingCap;
    const float cap = half * GetJumpCapLength();
    // The edges are pushed on from where they stand, not rebuilt at the new point, so the closing
    // cap grows out of the previous cross-section.
    NewHd.leftEdge = Moved(NewHd.leftEdge, OldHd.dir, cap);
    NewHd.rightEdge = Moved(NewHd.rightEdge, OldHd.dir, cap);
    result = FillPiece(target, dirty);
    if (result != 0) return result;
    segmentKind = kSegmentOpeningCap;
    // Flipped between the two fills: the closing cap still uses the old paint order, the opening
    // cap the turned one.
    nibReversed = !nibReversed;
    CrossSectionAt(to, NewHd.perp, half);
    // The old edges are replaced by ones a cap length behind the new cross-section, so the opening
    // piece does not join on to the closed one.
    OldHd.leftEdge = Moved(NewHd.leftEdge, NewHd.dir, -cap);
    OldHd.rightEdge = Moved(NewHd.rightEdge, NewHd.dir, -cap);
    result = FillPieceInto(target, dirty);
  } else if (q >= kOneQuad) {
    CrossSectionAt(to, NewHd.perp, half);
    result = FillPiece(target, dirty);
  } else if (q >= kTwoQuads) {
    // Dividing by the root of q makes the bisector a unit axis; near-opposite axes, where q nears
    // 0, were taken by the first branch.
    const tCPointF bisector = sum / std::sqrt(q);
    CrossSectionAt((from + to) * 0.5f, bisector, half);
    result = FillPiece(target, dirty);
    if (result != 0) return result;
    CrossSectionAt(to, NewHd.perp, half);
    result = FillPieceInto(target, dirty);
  } else {
    const tCPointF bisector = sum / std::sqrt(q);
    // Each axis halves a remaining angle: for axes 90 degrees apart the fan stands at 22.5, 45,
    // 67.5 and 90 degrees, with centres at a quarter, half, three quarters and the whole of the
    // move.
    const tCPointF axes[4] = {Normalised(OldHd.perp + bisector), bisector,
                              Normalised(bisector + NewHd.perp), NewHd.perp};
    for (int k = 1; k <= 4 && result == 0; ++k) {
      CrossSectionAt(from + (to - from) * (static_cast<float>(k) / 4.0f), axes[k - 1], half);
      result = FillPieceInto(target, dirty);
    }
  }
  if (result != 0) return result;
  // Here the advance follows the pressure, not the half width: 0.5 gives 15.5, rounded to 16.
  noiseOffset += NoiseSteps(NewHd.point.pressure * 20.0f + 5.5f);
  return 0;
}

// Closes the outline in one of three ways: a dot when no step was painted, a narrowed cap when the
// tool tapers, or the present edges pushed forward by the cap length.
int CToolBase::EndStroke(const SStrokeTarget& target, tCRect* dirty) {
  const bool tap = stepCount == 0;
  if (tap) {
    // A click whose pen never reported again has only its first sample:
    // its pressure stands, not the unset largest pressure.
    NewHd.point.pressure = OldHd.point.pressure = std::max(maxPressure, NewHd.point.pressure);
    strokeLength = 10000.0f;
  }
  const float half = HalfWidth(NewHd.point.pressure);
  if (tap) {
    const float tilt = (OldHd.point.tilt + NewHd.point.tilt) / 2.0f;
    float turn = NewHd.point.rotation;
    // Above this tilt the dot is turned by the direction of travel instead of the pen's rotation.
    // A direction of (1,0) gives a turn of 0.25, which makes along point to (1,0) and across stand
    // at right angles to it.
    if (tilt > 0.95f) turn = std::atan2(NewHd.dir.y, NewHd.dir.x) / 6.2831855f + 0.25f;
    const float a = (1.5f - turn) * 6.2831855f;
    const tCPointF across{std::cos(a), -std::sin(a)};
    const tCPointF along = tCPointF{std::sin(a), std::cos(a)} * (half * GetDotLength());
    const tCPointF at = PositionOf(NewHd.point);
    NewHd.leftEdge = at - across * half + along;
    NewHd.rightEdge = at + across * half + along;
    // The dot reaches equally far to both sides of the point: with a half width of 10 and a dot
    // length of 1, from 10 units behind to 10 ahead.
    OldHd.leftEdge = NewHd.leftEdge - along * 2.0f;
    OldHd.rightEdge = NewHd.rightEdge - along * 2.0f;
    segmentKind = kSegmentDot;
    UpdateNib(target);
  } else if (TapersStrokeEnd()) {
    const tCPointF at = PositionOf(NewHd.point);
    // The corners lie ahead and to each side by 0.7 of the half width: with 10, 7 units forward
    // and 7 out, about 9.9 from the point, so the end narrows without passing the nib's radius.
    NewHd.leftEdge = at + (OldHd.dir - NewHd.perp) * (0.7f * half);
    NewHd.rightEdge = at + (OldHd.dir + NewHd.perp) * (0.7f * half);
    segmentKind = kSegmentEndCap;
  } else {
    const float cap = half * GetEndCapLength();
    NewHd.leftEdge = Moved(NewHd.leftEdge, OldHd.dir, cap);
    NewHd.rightEdge = Moved(NewHd.rightEdge, OldHd.dir, cap);
    segmentKind = kSegmentEndCap;
  }
  const int result = FillPiece(target, dirty);
  if (result != 0) return result;
  noiseOffset += kEndNoiseAdvance;
  return 0;
}
