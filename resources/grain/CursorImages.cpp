/*
 * Draws cursor pictures from line strokes instead of loading them. StrokesOf describes the shape
 * for an id in unit coordinates, with y pointing down, and MakeCursorImage scales it to the
 * picture and colours each pixel by its distance to the nearest stroke. Ids from 125010 on share
 * one small cross and differ by a coloured dot. The returned image belongs to the caller; an
 * unknown id or a failed allocation gives null.
 */
#include "resources/grain/CursorImages.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

struct SSegment {
  float x0, y0, x1, y1;
};

// Distances in pixels from a stroke's centre line, not scaled with the picture: up to kCore is
// white, from there to kRim black.
constexpr float kRim = 1.9f;
constexpr float kCore = 0.9f;

float DistanceToSegment(float px, float py, const SSegment& s) {
  const float dx = s.x1 - s.x0;
  const float dy = s.y1 - s.y0;
  const float length2 = dx * dx + dy * dy;
  // t is the nearest point's place along the segment, clamped so that pixels beyond an end measure
  // to that end. A segment of no length counts as a point, which avoids dividing by zero.
  const float t = length2 > 0.0f
                      ? std::clamp(((px - s.x0) * dx + (py - s.y0) * dy) / length2, 0.0f, 1.0f)
                      : 0.0f;
  return std::hypot(px - (s.x0 + t * dx), py - (s.y0 + t * dy));
}

// Strokes on a unit square from -1 to 1, the picture's centre at 0.
using Strokes = std::vector<SSegment>;

// The two ends must differ, as the direction is divided by their distance.
void AddArrow(Strokes& strokes, float x0, float y0, float x1, float y1, bool bothEnds) {
  strokes.push_back({x0, y0, x1, y1});
  const float length = std::hypot(x1 - x0, y1 - y0);
  const float ux = (x1 - x0) / length;
  const float uy = (y1 - y0) / length;
  const float head = 0.3f;
  auto tip = [&](float x, float y, float sx, float sy) {
    // The two head strokes run back from the tip, 45 degrees to either side of the shaft. For a
    // shaft ending at (0.85, 0) and pointing right, they end near (0.64, -0.21) and (0.64, 0.21).
    strokes.push_back({x, y, x - head * (sx * ux - sy * uy), y - head * (sx * uy + sy * ux)});
    strokes.push_back({x, y, x - head * (sx * ux + sy * uy), y - head * (sx * uy - sy * ux)});
  };
  tip(x1, y1, 0.7071f, 0.7071f);
  // The negative sx turns the head round, so that it opens towards the shaft from the start point.
  if (bothEnds) tip(x0, y0, -0.7071f, 0.7071f);
}

void AddCross(Strokes& strokes, float reach, float gap) {
  strokes.push_back({0.0f, -reach, 0.0f, -gap});
  strokes.push_back({0.0f, gap, 0.0f, reach});
  strokes.push_back({-reach, 0.0f, -gap, 0.0f});
  strokes.push_back({gap, 0.0f, reach, 0.0f});
}

// Approximates the arc by 16 straight chords, with angles in radians; they grow clockwise on
// screen because y points down.
void AddArc(Strokes& strokes, float radius, float from, float to) {
  constexpr int kSteps = 16;
  for (int i = 0; i < kSteps; ++i) {
    const float a0 = from + (to - from) * static_cast<float>(i) / kSteps;
    const float a1 = from + (to - from) * static_cast<float>(i + 1) / kSteps;
    strokes.push_back({radius * std::cos(a0), radius * std::sin(a0), radius * std::cos(a1),
                       radius * std::sin(a1)});
  }
}

Strokes StrokesOf(int id) {
  Strokes s;
  switch (id) {
    case 30:
      AddArrow(s, -0.85f, 0.0f, 0.85f, 0.0f, true);
      break;
    case 31:
      AddArrow(s, 0.0f, -0.85f, 0.0f, 0.85f, true);
      break;
    case 32:
      AddArrow(s, -0.65f, -0.65f, 0.65f, 0.65f, true);
      break;
    case 33:
      AddArrow(s, -0.65f, 0.65f, 0.65f, -0.65f, true);
      break;
    case 34:
    case 41:
      AddCross(s, 0.9f, 0.25f);
      break;
    case 35:
    case 36:
      AddArrow(s, -0.85f, 0.0f, 0.85f, 0.0f, true);
      AddArrow(s, 0.0f, -0.85f, 0.0f, 0.85f, true);
      break;
    case 37:
    case 40:
      AddArc(s, 0.65f, -2.6f, 1.2f);
      // A short arrow along the arc's last stretch, from angle 0.9 to 1.2, so that its head sits
      // on the arc's end and follows its direction.
      AddArrow(s, 0.65f * std::cos(0.9f), 0.65f * std::sin(0.9f), 0.65f * std::cos(1.2f),
               0.65f * std::sin(1.2f), false);
      break;
    case 38:
    case 42:
      AddArrow(s, -0.7f, 0.7f, 0.7f, -0.7f, true);
      s.push_back({-0.2f, -0.2f, 0.2f, -0.2f});
      s.push_back({0.2f, -0.2f, 0.2f, 0.2f});
      break;
    case 39:
      AddArc(s, 0.6f, 0.0f, 6.2831853f);
      break;
    default:
      // Reached by the tool cursors: each id from 30 to 42 has a case above.
      AddCross(s, 0.6f, 0.15f);
      break;
  }
  return s;
}

bool IsCursor(int id) { return (id >= 30 && id <= 42) || (id >= 125010 && id <= 125027); }

bool IsMagnified(int id) { return id == 36 || id == 37 || id == 38 || id == 41; }

// A colour of its own for each tool cursor.
PixelARGB ToolColour(int id) {
  // Each channel stays between 40 and 239. For id 125011, n is 1 and the colour is 137, 173, 151.
  const int n = id - 125010;
  const uint32_t r = static_cast<uint32_t>((n * 97) % 200 + 40);
  const uint32_t g = static_cast<uint32_t>((n * 53 + 80) % 200 + 40);
  const uint32_t b = static_cast<uint32_t>((n * 151 + 160) % 200 + 40);
  return 0xFF000000u | r << 16 | g << 8 | b;
}

}  // namespace

CImage* MakeCursorImage(int cursorId) {
  if (!IsCursor(cursorId)) return nullptr;
  const int size = IsMagnified(cursorId) ? 37 : 25;
  auto* image = new (std::nothrow) CImage(size, size);
  if (!image || !image->HasPixels()) {
    delete image;
    return nullptr;
  }
  const Strokes strokes = StrokesOf(cursorId);
  const float half = static_cast<float>(size) / 2.0f;
  // Two pixels are kept free at the border, so that the rim of a stroke reaching 1 still fits.
  // Size 25 gives half 12.5 and scale 10.5.
  const float scale = (half - 2.0f);
  const bool tool = cursorId >= 125010;
  CImNav nav(image);
  for (int y = 0; y < size; ++y) {
    PixelARGB* row = nav.GetRow(y);
    for (int x = 0; x < size; ++x) {
      // Measured from the pixel's centre; as both sizes are odd, the middle pixel lies exactly at
      // 0.
      const float px = static_cast<float>(x) + 0.5f - half;
      const float py = static_cast<float>(y) + 0.5f - half;
      float d = 1e9f;
      for (const SSegment& s : strokes)
        d = std::min(
            d, DistanceToSegment(px, py, {s.x0 * scale, s.y0 * scale, s.x1 * scale, s.y1 * scale}));
      PixelARGB pixel = 0;
      if (d <= kCore)
        pixel = 0xFFFFFFFFu;
      else if (d <= kRim)
        pixel = 0xFF000000u;
      // The tool's dot, up and right of the cross.
      const float dot = std::hypot(px - 0.6f * scale, py + 0.6f * scale);
      // Drawn over the strokes: colour up to 2.5 pixels from the dot's centre, then a black ring
      // up to 3.5.
      if (tool && dot <= 3.5f) pixel = dot <= 2.5f ? ToolColour(cursorId) : 0xFF000000u;
      row[x] = pixel;
    }
  }
  return image;
}
