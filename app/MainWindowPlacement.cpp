/*
 * Picks a main window size when the given one is too small, and pulls a rectangle into the work
 * area. Fitting clamps the size first and moves second, because the moves count on a rectangle no
 * larger than the area: pulling the right or bottom edge in then cannot push the opposite edge
 * out.
 */
#include "app/MainWindowPlacement.h"

#include <cmath>

namespace {

constexpr int kSmallestStoredSide = 100;
constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 1024;
constexpr double kSmallScreenShare = 0.9;

}  // namespace

void ChooseMainWindowSize(int& width, int& height, const tCRect& systemWorkArea) {
  if (width >= kSmallestStoredSide && height >= kSmallestStoredSide) return;
  const int areaWidth = systemWorkArea.right - systemWorkArea.left;
  const int areaHeight = systemWorkArea.bottom - systemWorkArea.top;
  // One short side is enough to leave the default: an area of 1920 x 1000 gives 1728 x 900.
  if (areaWidth <= kDefaultWidth || areaHeight <= kDefaultHeight) {
    width = static_cast<int>(std::lround(areaWidth * kSmallScreenShare));
    height = static_cast<int>(std::lround(areaHeight * kSmallScreenShare));
  } else {
    width = kDefaultWidth;
    height = kDefaultHeight;
  }
}

tCRect FitIntoWorkArea(tCRect rect, const tCRect& workArea, int captionHeight,
                       int& positionStored) {
  if (rect.right - rect.left > workArea.right - workArea.left)
    rect.right = rect.left + (workArea.right - workArea.left);
  if (rect.bottom - rect.top > workArea.bottom - workArea.top)
    rect.bottom = rect.top + (workArea.bottom - workArea.top);
  if (rect.right > workArea.right) {
    const int excess = rect.right - workArea.right;
    rect.left -= excess;
    rect.right -= excess;
  }
  if (rect.left < workArea.left) {
    rect.right += workArea.left - rect.left;
    rect.left = workArea.left;
  }
  if (rect.bottom > workArea.bottom) {
    const int excess = rect.bottom - workArea.bottom;
    rect.top -= excess;
    rect.bottom -= excess;
  }
  if (rect.top < workArea.top) {
    // The caption's height is added to the move: a top of -40, with the area starting at 0 and a
    // caption of 30, moves down 70 to 30.
    const int shift = workArea.top + captionHeight - rect.top;
    rect.top += shift;
    rect.bottom += shift;
  }
  if (rect.right <= workArea.left || rect.left >= workArea.right || rect.bottom <= workArea.top ||
      rect.top >= workArea.bottom)
    positionStored = 0;
  return rect;
}
