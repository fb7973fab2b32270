/*
 * Draws the menu bar's pictures from point tests: ShapeOf maps an id to a function that tells
 * whether a point is inked, and MakeMenuBarIcon gives it to DrawInkShape at one common size.
 * Coordinates start from the middle of the picture, with y growing downwards. Paired pictures
 * share one test by mirroring or swapping its arguments, so an edit to InTurnArrow or InMinus
 * changes more than one picture.
 */
#include "resources/grain/MenuBarIcon.h"

#include <cmath>

#include "resources/grain/ShapeRaster.h"

namespace {

constexpr int kIconSize = 18;
constexpr uint32_t kInk = 0x303030u;
constexpr uint32_t kCloseInk = 0xF4F4F4u;
constexpr float kPi = 3.14159265f;

bool InBox(float x, float y, float left, float top, float right, float bottom) {
  return x >= left && x <= right && y >= top && y <= bottom;
}

// A hook turning back over the top, its head at the left end pointing
// down; mirrored for redo.
bool InTurnArrow(float x, float y) {
  const float r = std::sqrt(x * x + (y - 1.0f) * (y - 1.0f));
  const float angle = std::atan2(y - 1.0f, x);
  // Angles above the centre are negative here, so the arc runs from the left end over the top to
  // about 52 degrees below the right. A point exactly level with the centre on the left has the
  // angle +pi and fails this test, but the head covers it.
  const bool arc = r >= 4.0f && r <= 6.0f && angle <= 0.9f && angle >= -kPi;
  // The head: a triangle below the arc's left end at (-5, 1).
  const bool head = y >= 0.0f && y <= 5.5f && std::abs(x + 5.0f) <= (5.5f - y) * 0.75f;
  return arc || head;
}

bool InCross(float x, float y) {
  // The bars run to 6 and the arrow heads start at 4, so the two overlap without a gap. Each head
  // is 4 to either side at its base and ends in a point at 8.
  const bool bars =
      (std::abs(x) <= 1.0f && std::abs(y) <= 6.0f) || (std::abs(y) <= 1.0f && std::abs(x) <= 6.0f);
  const float ax = std::abs(x);
  const float ay = std::abs(y);
  const bool heads = (ay >= 4.0f && ay <= 8.0f && ax <= (8.0f - ay)) ||
                     (ax >= 4.0f && ax <= 8.0f && ay <= (8.0f - ax));
  return bars || heads;
}

bool InWindowBox(float x, float y) {
  const bool outer = InBox(x, y, -7.0f, -6.0f, 7.0f, 6.0f);
  // The hole is off centre: it leaves a band 3 thick at the top, as a title bar, and 1.5 on the
  // other sides.
  const bool inner = InBox(x, y, -5.5f, -3.0f, 5.5f, 4.5f);
  return outer && !inner;
}

bool InSaltire(float x, float y) {
  const bool inside = std::abs(x) <= 5.5f && std::abs(y) <= 5.5f;
  // The limit of 1.6 is measured along an axis, so each bar is about 1.13 to either side of its
  // diagonal.
  return inside && (std::abs(x - y) <= 1.6f || std::abs(x + y) <= 1.6f);
}

bool InMinus(float x, float y) { return std::abs(y) <= 1.2f && std::abs(x) <= 6.0f; }

InkShape ShapeOf(int id) {
  switch (id) {
    case 109140:
      return InTurnArrow;
    case 109141:
      return [](float x, float y) { return InTurnArrow(-x, y); };
    case 109142:
      return InCross;
    case 109143:
      return [](float x, float y) { return InBox(x, y, -6.0f, 4.0f, 6.0f, 6.5f); };
    case 109144:
      return InWindowBox;
    case 109145:
      return InSaltire;
    case 109146:
      return InMinus;
    case 109147:
      // Swapping the arguments turns the bar upright, and the two together make the plus.
      return [](float x, float y) { return InMinus(x, y) || InMinus(y, x); };
    default:
      return nullptr;
  }
}

}  // namespace

CImage* MakeMenuBarIcon(int id) {
  const InkShape shape = ShapeOf(id);
  if (!shape) return nullptr;
  // The close cross stands light on the button's tinted disc.
  return DrawInkShape(kIconSize, kIconSize, id == 109145 ? kCloseInk : kInk, shape);
}
