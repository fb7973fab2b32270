/*
 * Turns an image id into a picture by way of a point test: ShapeOf picks a function that says
 * whether a point lies in the shape, and MakeLayerPaneIcon passes it to DrawInkShape with a size
 * and an ink. The tests share one coordinate system, with the origin in the middle of the shape
 * and y growing downwards. They keep no state, so a shape can be changed without touching the
 * others, except where it uses a shared helper such as InRing or InBox.
 */
#include "resources/grain/LayerPaneIcon.h"

#include <cmath>

#include "resources/grain/ShapeRaster.h"

namespace {

constexpr int kIconSize = 20;
constexpr int kDialSize = 22;
constexpr int kBadgeWidth = 12;
constexpr int kBadgeHeight = 12;
constexpr uint32_t kInk = 0x303030u;
// Both radii are inclusive, and an inner radius of 0 gives a full disc, which the badges and the
// dial rely on.
bool InRing(float x, float y, float inner, float outer) {
  const float r = std::sqrt(x * x + y * y);
  return r >= inner && r <= outer;
}

bool InBox(float x, float y, float left, float top, float right, float bottom) {
  return x >= left && x <= right && y >= top && y <= bottom;
}

bool InEye(float x, float y) {
  // Two arcs meeting at the corners, and the pupil.
  const float lid = 9.0f - 0.11f * x * x;
  // Testing the absolute y draws both lids with one curve. It lies 4.95 from the axis at x = 0 and
  // about 0.58 at x = 8.5, so the arcs close at the corners.
  return (std::abs(std::abs(y) - lid * 0.55f) < 1.0f && std::abs(x) < 8.5f) || x * x + y * y < 7.0f;
}

bool InLock(float x, float y, bool shut) {
  const bool body = InBox(x, y, -6.0f, -1.0f, 6.0f, 7.0f);
  // Open, the ring's centre moves to x = 4: its left leg still stands on the body, while the right
  // one, from 7 to 9, hangs clear of the body's edge at 6.
  const float shackleX = shut ? x : x - 4.0f;
  const bool shackle = y < -1.0f && InRing(shackleX, y + 1.0f, 3.0f, 5.0f);
  return body || shackle;
}

bool InText(float x, float y) {
  return InBox(x, y, -6.0f, -7.0f, 6.0f, -4.5f) || InBox(x, y, -1.3f, -7.0f, 1.3f, 7.0f);
}

bool InStar(float x, float y) {
  const float r = std::sqrt(x * x + y * y);
  const float a = std::atan2(y, x) + 1.5707963f;
  // The absolute cosine repeats every 72 degrees, which makes five points. The quarter turn added
  // to the angle puts one of them straight up, where a is 0 and the limit 8.5; between points it
  // falls to 4. The cube narrows the points.
  const float limit = 4.0f + 4.5f * std::pow(std::abs(std::cos(2.5f * a)), 3.0f);
  return r <= limit;
}

bool InTickBox(float x, float y) {
  return InBox(x, y, -7.0f, -7.0f, 7.0f, 7.0f) && !InBox(x, y, -5.5f, -5.5f, 5.5f, 5.5f);
}

// The two strokes of a tick, short down-right then long up-right.
bool InTick(float x, float y) {
  // The strokes follow y = x + 3 and y = 2 - 1.2x. Their x ranges overlap from -1.5 to -1, which
  // joins them at the bend.
  const bool shortStroke = x >= -5.0f && x <= -1.0f && std::abs(y - (x + 1.0f) - 2.0f) < 1.4f;
  const bool longStroke = x >= -1.5f && x <= 5.0f && std::abs(y + 1.2f * x - 2.0f) < 1.5f;
  return shortStroke || longStroke;
}

// A null shape marks an unknown id. Keep the cases in step with kLayerPaneIconIds in the header.
InkShape ShapeOf(int id) {
  switch (id) {
    case 113060:
      return InEye;
    case 113061:
      return [](float x, float y) { return std::abs(y - 1.5f) < 1.1f && std::abs(x) < 8.5f; };
    case 113062:
      return [](float x, float y) { return InLock(x, y, false); };
    case 113063:
      return [](float x, float y) { return InLock(x, y, true); };
    case 113064:
      return [](float x, float y) {
        return (x + 6.0f) * (x + 6.0f) + y * y < 3.2f || x * x + y * y < 3.2f ||
               (x - 6.0f) * (x - 6.0f) + y * y < 3.2f;
      };
    case 113065:  // closed: pointing right
      // The half height shrinks as x grows: 7 at the left edge, 0 at the tip at x = 4.
      return [](float x, float y) { return x >= -3.0f && x <= 4.0f && std::abs(y) <= (4.0f - x); };
    case 113066:  // open: pointing down
      return [](float x, float y) { return y >= -3.0f && y <= 4.0f && std::abs(x) <= (4.0f - y); };
    case 113067:
      return InText;
    case 113068:
      return InStar;
    case 113070:  // the badge of the darkening modes
      return [](float x, float y) { return InRing(x, y, 0.0f, 5.0f) && x > 0.0f; };
    case 113071:  // lightening
      return [](float x, float y) { return InRing(x, y, 3.0f, 5.0f); };
    case 113072:  // overlaying
      return [](float x, float y) { return InRing(x, y, 0.0f, 5.0f) && y > 0.0f; };
    case 113073:  // any other mode
      return [](float x, float y) { return InRing(x, y, 0.0f, 5.0f); };
    case 130079:
      return [](float x, float y) { return InRing(x, y, 0.0f, 10.0f); };
    case 129061:
      return InTickBox;
    case 129062:
      return [](float x, float y) { return InTickBox(x, y) || InTick(x, y); };
    default:
      return nullptr;
  }
}

}  // namespace

CImage* MakeLayerPaneIcon(int id) {
  const InkShape shape = ShapeOf(id);
  if (!shape) return nullptr;
  // The badges' shapes have an outer radius of 5 and the dial one of 10, so a change to either
  // size constant must still leave room for them.
  const bool badge = id >= 113070 && id <= 113073;
  const int width = id == 130079 ? kDialSize : badge ? kBadgeWidth : kIconSize;
  const int height = id == 130079 ? kDialSize : badge ? kBadgeHeight : kIconSize;
  // The dial is a light disc, tinted by the pane; the icons are ink.
  return DrawInkShape(width, height, id == 130079 ? 0x707070u : kInk, shape);
}
