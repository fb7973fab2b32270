// The fill of one piece between OldHd's and NewHd's cross-sections. What
// every piece needs of it is here: the area it touches, the stroke length
// and the chaining of the edges to the next piece. The paper-grain probe and
// the filling of the paint cells come with the engines that lay paint.
#include <algorithm>
#include <initializer_list>

#include "framework/base/FloatRounding.h"
#include "framework/imaging/RectHelpers.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/StrokeGeometry.h"
#include "tools/base/ToolBase.h"

namespace {

constexpr int kTubeId = 4908;
constexpr int kQuadPlain = -1;

// The four edge points' bounds, two pixels wider on every side.
tCRect OutlineBounds(std::initializer_list<tCPointF> points) {
  float left = points.begin()->x, right = left, top = points.begin()->y, bottom = top;
  for (tCPointF p : points) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  return {RoundHalfEvenToInt(left - 2.0f), RoundHalfEvenToInt(top - 2.0f),
          RoundHalfEvenToInt(right + 2.0f), RoundHalfEvenToInt(bottom + 2.0f)};
}

}  // namespace

int CToolBase::FillDabsParallel(const SStrokeTarget& target, tCRect* dirty) {
  if (HalfWidth(NewHd.point.pressure) == 0.0f) return 0;
  if (toolId != kTubeId) {
    midPoint = (NewHd.rightEdge + NewHd.leftEdge) / 2.0f;
    if (stepCount == 0) lastMidPoint = midPoint;
    midStep = Distance(midPoint, lastMidPoint);
    strokeLength += midStep;
    lastMidPoint = midPoint;
  }
  *dirty = OutlineBounds({OldHd.leftEdge, OldHd.rightEdge, NewHd.leftEdge, NewHd.rightEdge});
  int result = 0;
  if (canvas) {
    const tCRect inside{std::max(dirty->left, 0), std::max(dirty->top, 0),
                        std::min(dirty->right, canvas->GetWidth()),
                        std::min(dirty->bottom, canvas->GetHeight())};
    if (!RectIsEmptyOrInverted(inside)) result = FillSegmentQuad(target, inside, kQuadPlain);
  }
  if (result != 0) return result;
  OldHd.leftEdge = NewHd.leftEdge;
  OldHd.rightEdge = NewHd.rightEdge;
  return 0;
}
