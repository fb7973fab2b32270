/*
 * Both formatters turn the coordinates into strings and share one helper, which joins them in a
 * local text and moves that into the output last.
 */
#include "ui/kit/PointText.h"

namespace {

tCString& JoinCoordinates(tCString& out, const tCString& x, const tCString& y) {
  tCString text(x);
  text += u", ";
  text += y;
  out = std::move(text);
  return out;
}

}  // namespace

tCString& FormatPoint(tCString& out, tCPoint point) {
  return JoinCoordinates(out, tCString(point.x), tCString(point.y));
}

tCString& FormatPointF(tCString& out, tCPointF point) {
  return JoinCoordinates(out, tCString(point.x), tCString(point.y));
}
