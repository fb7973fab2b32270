#pragma once
#include <type_traits>

#include "framework/base/FloatRounding.h"
#include "framework/base/WrappingInt.h"

// Points and rectangles of window, widget, canvas and image coordinates.
// Plain values copied as raw bytes (arrays move them with memcpy); every
// operation returns a new value and leaves its operands alone. Integer
// arithmetic wraps around as 32-bit arithmetic does.

struct tCPoint {
  int x = 0;
  int y = 0;

  constexpr tCPoint() = default;
  constexpr tCPoint(int x, int y) : x(x), y(y) {}

  tCPoint operator+(tCPoint o) const { return {WrappingAdd(x, o.x), WrappingAdd(y, o.y)}; }
  tCPoint operator-(tCPoint o) const { return {WrappingSub(x, o.x), WrappingSub(y, o.y)}; }
  tCPoint operator-() const { return {WrappingNeg(x), WrappingNeg(y)}; }
  // Truncates toward zero, as C++ integer division does.
  tCPoint operator/(int divisor) const { return {x / divisor, y / divisor}; }
  bool operator==(const tCPoint&) const = default;
};

struct tCPointF {
  float x = 0.0f;
  float y = 0.0f;

  constexpr tCPointF() = default;
  constexpr tCPointF(float x, float y) : x(x), y(y) {}

  tCPointF operator+(tCPointF o) const { return {x + o.x, y + o.y}; }
  tCPointF operator-(tCPointF o) const { return {x - o.x, y - o.y}; }
  tCPointF Negate() const { return {-x, -y}; }
  tCPointF operator*(float f) const { return {x * f, y * f}; }
  tCPointF operator/(float f) const { return {x / f, y / f}; }
  tCPointF operator*(tCPointF o) const { return {x * o.x, y * o.y}; }
  tCPointF operator/(tCPointF o) const { return {x / o.x, y / o.y}; }
  bool operator==(const tCPointF&) const = default;
};

inline tCPointF operator*(float f, tCPointF p) { return {f * p.x, f * p.y}; }

// What both rectangle kinds share: the four edges and the corners.
template <class Coord, class Point>
struct tCRectEdges {
  Coord left = 0;
  Coord top = 0;
  Coord right = 0;
  Coord bottom = 0;

  constexpr tCRectEdges() = default;
  constexpr tCRectEdges(Coord left, Coord top, Coord right, Coord bottom)
      : left(left), top(top), right(right), bottom(bottom) {}

  Point TopLeft() const { return {left, top}; }
  Point TopRight() const { return {right, top}; }
  Point BottomLeft() const { return {left, bottom}; }
  Point BottomRight() const { return {right, bottom}; }
  bool operator==(const tCRectEdges&) const = default;
};

// Right and bottom are exclusive edges.
struct tCRect : tCRectEdges<int, tCPoint> {
  using tCRectEdges::tCRectEdges;

  // An arithmetic shift, so a negative sum rounds toward minus infinity.
  tCPoint Centre() const {
    return {WrappingAdd(left, right) >> 1, WrappingAdd(top, bottom) >> 1};
  }
  tCPoint Size() const { return {WrappingSub(right, left), WrappingSub(bottom, top)}; }

  tCRect operator+(tCPoint p) const {
    return {WrappingAdd(left, p.x), WrappingAdd(top, p.y), WrappingAdd(right, p.x),
            WrappingAdd(bottom, p.y)};
  }
  tCRect operator-(tCPoint p) const {
    return {WrappingSub(left, p.x), WrappingSub(top, p.y), WrappingSub(right, p.x),
            WrappingSub(bottom, p.y)};
  }
  // Empty and inverted rectangles take part like any other.
  tCRect Union(const tCRect& o) const {
    return {left < o.left ? left : o.left, top < o.top ? top : o.top,
            right > o.right ? right : o.right, bottom > o.bottom ? bottom : o.bottom};
  }
  // Each product is rounded to single precision first, then to an integer.
  tCRect Scaled(float f) const {
    auto scale = [f](int v) {
      return RoundHalfEvenToInt(static_cast<float>(static_cast<double>(v) * f));
    };
    return {scale(left), scale(top), scale(right), scale(bottom)};
  }
};

struct tCRectF : tCRectEdges<float, tCPointF> {
  using tCRectEdges::tCRectEdges;

  tCPointF Centre() const { return {(left + right) / 2.0f, (top + bottom) / 2.0f}; }
};

// With equal values the first argument wins; any comparison with a NaN
// fails, so then the second one is returned.
inline float FloatMin(float a, float b) { return b >= a ? a : b; }
inline float FloatMax(float a, float b) { return b <= a ? a : b; }

static_assert(std::is_trivially_copyable_v<tCPoint> && std::is_trivially_copyable_v<tCPointF> &&
              std::is_trivially_copyable_v<tCRect> && std::is_trivially_copyable_v<tCRectF>);
