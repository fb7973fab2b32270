#include "resources/grain/BubbleTail.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

// The bubble body's colours (resources/src/BubbleAnnotation.txt).
constexpr PixelARGB kFill = 0xFFFBE6u;
constexpr PixelARGB kRim = 0x404040u;
constexpr double kRimWidth = 1.6;
constexpr int kSamples = 4;

struct SPoint {
  double x, y;
};

// Signed distance of p from the line a-b, positive on the side of c.
double SideDistance(SPoint a, SPoint b, SPoint p, SPoint c) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length = std::hypot(dx, dy);
  const double along = (dx * (p.y - a.y) - dy * (p.x - a.x)) / length;
  const double towards = dx * (c.y - a.y) - dy * (c.x - a.x);
  return towards < 0 ? -along : along;
}

// The wedge of frame 2, tip at the top-left corner and base on the bottom
// row, in a picture kBubbleTailAlong wide: which colour covers the point,
// and whether any.
bool WedgeColour(SPoint p, bool& rim) {
  const SPoint tip{0.0, 0.0};
  const SPoint nearBase{3.0, static_cast<double>(kBubbleTailDepth)};
  const SPoint farBase{static_cast<double>(kBubbleTailAlong),
                       static_cast<double>(kBubbleTailDepth)};
  const double toNear = SideDistance(tip, nearBase, p, farBase);
  const double toFar = SideDistance(tip, farBase, p, nearBase);
  if (toNear < 0 || toFar < 0 || p.y > kBubbleTailDepth) return false;
  rim = toNear < kRimWidth || toFar < kRimWidth;
  return true;
}

}  // namespace

CImage* MakeBubbleTail(int frame) {
  if (frame < 0 || frame > 7) return nullptr;
  // Each frame as frame 2 turned over: side tails swap the axes, and the
  // tip moves to the far end or the other edge by mirroring.
  const bool sideways = frame == 0 || frame == 1 || frame == 4 || frame == 5;
  const bool mirrorAlong = frame == 3 || frame == 7 || frame == 0 || frame == 4;
  const bool mirrorDepth = frame == 6 || frame == 7 || frame == 4 || frame == 5;
  const int width = sideways ? kBubbleTailDepth : kBubbleTailAlong;
  const int height = sideways ? kBubbleTailAlong : kBubbleTailDepth;
  auto* image = new (std::nothrow) CImage(width, height);
  if (!image || !image->HasPixels()) {
    delete image;
    return nullptr;
  }
  CImNav nav(image);
  for (int y = 0; y < height; ++y) {
    PixelARGB* row = nav.GetRow(y);
    for (int x = 0; x < width; ++x) {
      int fill = 0;
      int rim = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          double px = x + (sx + 0.5) / kSamples;
          double py = y + (sy + 0.5) / kSamples;
          double along = sideways ? py : px;
          double depth = sideways ? px : py;
          if (mirrorAlong) along = kBubbleTailAlong - along;
          if (mirrorDepth) depth = kBubbleTailDepth - depth;
          bool onRim = false;
          if (!WedgeColour({along, depth}, onRim)) continue;
          ++(onRim ? rim : fill);
        }
      }
      const int covered = fill + rim;
      const auto alpha = static_cast<PixelARGB>(covered * 255 / (kSamples * kSamples));
      row[x] = covered == 0 ? 0u : (alpha << 24) | (rim * 2 > covered ? kRim : kFill);
    }
  }
  return image;
}
