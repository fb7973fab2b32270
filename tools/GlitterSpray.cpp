// The glitter tool's burst at one step of a stroke: candidates scattered
// over the nib's ellipse, accepted by the falloff table bent by the pen's
// tilt, each accepted one set up as a flake and handed to the painter. The
// random draws follow a fixed order, which a replayed stroke relies on.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "framework/imaging/ColourSpace.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/ProcessorFeatures.h"
#include "framework/imaging/SineTable.h"
#include "paint/CanvasTracing.h"
#include "paint/LayerBase.h"
#include "paint/blend/PaintLerp.h"
#include "tools/GlitterCandidates.h"
#include "tools/GlitterCorners.h"
#include "tools/GlitterDraws.h"
#include "tools/GlitterFlakes.h"
#include "tools/GlitterGun.h"
#include "tools/base/CellCursor.h"
#include "tools/base/CellRounding.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/StrokeGeometry.h"
#include "tools/base/TransitCells.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
// A flake whose top comes this close to the depth ceiling is dropped.
constexpr int kHighestTop = 63536;

// The candidates screened at a time, and the room the lanes take beyond.
constexpr int kScreened = 256;
constexpr int kLanesRoom = 8;

int Round(float value) { return RoundCellValue(value); }

bool HasAvx2() {
  static const bool has = ProcessorHasAvx2();
  return has;
}

// The grain phase of cell p along a side: known ones from the table, which
// is started anew for another step or grain size.
int32_t GrainPhase(std::vector<int32_t>& known, int p, int64_t step, int side) {
  int32_t& phase = known[static_cast<size_t>(p)];
  if (phase == CGlitterGun::SGrainPhases::kUnknown) {
    phase = static_cast<int32_t>((int64_t{p} * step) % (int64_t{side} * 65536));
  }
  return phase;
}

// The paper grain the corners of a burst's flakes read, looked into once
// a burst: no pixels where there is none.
struct SCornerGrain {
  explicit SCornerGrain(const SStrokeTarget& target) : strength(target.grainStrength) {
    const CImNav8* grain = target.grain;
    if (!grain || !grain->IsValid() || grain->GetWidth() <= 0 || grain->GetHeight() <= 0) return;
    pixels = grain->GetRowBytesAt(0);
    rowBytes = grain->GetRowBytes();
    width = grain->GetWidth();
    height = grain->GetHeight();
  }
  const uint8_t* pixels = nullptr;
  ptrdiff_t rowBytes = 0;
  int width = 0, height = 0;
  int strength;
};

// The paper grain under a corner cell, bilinear between grain pixels.
int CornerGrain(const SCornerGrain& grain, CGlitterGun::SGrainPhases& phases, int px, int py) {
  if (!grain.pixels) return 0;
  const int gw = grain.width, gh = grain.height;
  const int32_t X = GrainPhase(phases.columns, px, phases.step, gw);
  const int32_t Y = GrainPhase(phases.rows, py, phases.step, gh);
  const int x0 = X >> 16, y0 = Y >> 16;
  const uint32_t fx = static_cast<uint32_t>(X & 0xFFFF) >> 8,
                 fy = static_cast<uint32_t>(Y & 0xFFFF) >> 8;
  // A grain at its own scale puts every cell on a pixel: a weight of 0,
  // whose step gives the pixel itself.
  const auto across = [&](int y) {
    const uint8_t* row = grain.pixels + y * grain.rowBytes;
    return fx == 0 ? uint32_t{row[x0]} : Lerp8(row[x0], row[x0 == gw - 1 ? 0 : x0 + 1], fx);
  };
  const uint32_t upper = across(y0);
  const int value =
      static_cast<int>(fy == 0 ? upper : Lerp8(upper, across(y0 == gh - 1 ? 0 : y0 + 1), fy));
  const int s = grain.strength;
  return s < 0 ? ((value - 255) * s) >> 8 : (value * s) >> 8;
}

// Makes the four corner heights one tilted plane: the corner beside the
// highest that lies nearer the middle of the first diagonal is put back
// across the second, by at most rise on either side.
void FacetCorners(int* height, int highest, int rise) {
  const int next = (highest + 1) % 4, prev = (highest + 3) % 4, diag = (highest + 2) % 4;
  const int mid = (height[highest] + height[diag]) / 2;
  if (std::abs(height[next] - mid) < std::abs(height[prev] - mid)) {
    const int delta = std::min(height[prev] - mid, rise);
    height[next] = mid - delta;
    height[prev] = mid + delta;
  } else {
    const int delta = std::min(height[next] - mid, rise);
    height[prev] = mid - delta;
    height[next] = mid + delta;
  }
}

// The paint colour with its hue, saturation and lightness strayed by up to
// the variation; its alpha stays.
PixelARGB JitterColour(PixelARGB c, float variation, tCRandom& random) {
  float H = 0.0f, L = 0.0f, Sa = 0.0f;
  RgbToHsl(static_cast<float>((c >> 16) & 0xFFu) / 255.0f,
           static_cast<float>((c >> 8) & 0xFFu) / 255.0f, static_cast<float>(c & 0xFFu) / 255.0f,
           &H, &L, &Sa);
  H += (random.NextFloat() - 0.5f) * variation;
  if (H < 0.0f) {
    H += 1.0f;
  } else if (H >= 1.0f) {
    H -= 1.0f;
  }
  Sa = std::clamp(Sa + (random.NextFloat() - 0.3f) * variation * 1.4f, 0.0f, 1.0f);
  L = std::clamp(L + (random.NextFloat() - 0.5f) * variation, 0.0f, 1.0f);
  if (Sa == 0.0f) {
    const uint32_t v = static_cast<uint32_t>(Round(L * 255.0f)) & 0xFFu;
    return (c & 0xFF000000u) | v * 0x010101u;
  }
  float r = 0.0f, g = 0.0f, b = 0.0f;
  HslToRgb(H, L, Sa, &r, &g, &b);
  const auto byte = [](float channel) {
    return static_cast<uint32_t>(Round(channel * 255.0f)) & 0xFFu;
  };
  return (c & 0xFF000000u) | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// Asks the memory for both ends of every row of a flake's rectangle on the
// canvas at once: its rows lie far apart, and read one after another each
// would wait for its own. Within a tile the rows lie a tile's width apart,
// so a tile is looked up once for all of them.
void FetchRows(CCellCursor& cells, const tCRect& rect, int width, int height) {
  if (rect.left >= rect.right) return;
  constexpr int kSide = CPaintCellMap::kTileSize;
  const int left = std::clamp(rect.left, 0, width - 1);
  const int right = std::clamp(rect.right - 1, 0, width - 1);
  const int bottom = std::min(rect.bottom, height);
  for (int y = std::max(rect.top, 0); y < bottom;) {
    const int tileEnd = std::min(bottom, (y | (kSide - 1)) + 1);
    const CPaintCell* first = cells.Cell(left, y, 0);
    const CPaintCell* last = cells.Cell(right, y, 0);
    for (int step = 0; y < tileEnd; ++y, step += kSide) {
      if (first) __builtin_prefetch(first + step, 1);
      if (last) __builtin_prefetch(last + step, 1);
    }
  }
}

}  // namespace

int CGlitterGun::ContinueStroke(const SStrokeTarget& target, tCRect* dirty) {
  const tCPointF at = PositionOf(NewHd.point);
  segmentKind = kSegmentBody;
  const float P = (OldHd.point.pressure + NewHd.point.pressure) / 2.0f;
  const float T = BurstAltitude(OldHd.point.tilt, NewHd.point.tilt);
  const float R = GetNibSize(std::clamp(P, 0.0f, 1.0f)) / 2.0f;
  float A = NewHd.point.rotation;
  if (NewHd.point.jumpMark) nibReversed = !nibReversed;
  // A pen held upright sprays along the stroke.
  if (T > 0.95f) A = std::atan2(NewHd.dir.y, NewHd.dir.x) / kTwoPi + (nibReversed ? 0.5f : 0.0f);
  const float theta = (1.5f - A) * kTwoPi;
  const float S = std::sin(theta), C = std::cos(theta);
  const float D = BurstDensity(P);
  const float F = FlakeSize();

  const float Ry = R / std::sqrt(T);
  float minX = 1000000.0f, minY = 1000000.0f, maxX = -1000000.0f, maxY = -1000000.0f;
  for (const tCPointF e :
       {tCPointF(-R, -Ry), tCPointF(R, -Ry), tCPointF(R, Ry), tCPointF(-R, Ry)}) {
    const float X = e.x * C + e.y * S, Y = -e.x * S + e.y * C;
    minX = std::min(minX, X), maxX = std::max(maxX, X);
    minY = std::min(minY, Y), maxY = std::max(maxY, Y);
  }
  const tCRect B{Round(minX + at.x), Round(minY + at.y), Round(maxX + at.x), Round(maxY + at.y)};
  const int width = canvas ? canvas->GetWidth() : 0;
  const int height = canvas ? canvas->GetHeight() : 0;
  const int margin = Round(1.5f * F + 3.0f);
  const tCRect W{std::max(B.left - margin, 0), std::max(B.top - margin, 0),
                 std::min(B.right + margin, width), std::min(B.bottom + margin, height)};

  if (W.left < W.right && W.top < W.bottom && target.paintCells) {
    CCellCursor cells(*target.paintCells);
    const int gw = target.grain ? target.grain->GetWidth() : 0;
    const int gh = target.grain ? target.grain->GetHeight() : 0;
    if (grainPhases.step != target.grainStep || grainPhases.width != gw ||
        grainPhases.height != gh || grainPhases.columns.size() != static_cast<size_t>(width) ||
        grainPhases.rows.size() != static_cast<size_t>(height)) {
      grainPhases.step = target.grainStep;
      grainPhases.width = gw;
      grainPhases.height = gh;
      grainPhases.columns.assign(static_cast<size_t>(width), SGrainPhases::kUnknown);
      grainPhases.rows.assign(static_cast<size_t>(height), SGrainPhases::kUnknown);
    }
    const float k = std::sqrt(10000.0f) / R;
    const uint32_t M =
        static_cast<uint32_t>(std::clamp(Round(GetMetallicValue() * 255.0f), 0, 255));
    const int Bw = B.right - B.left, Bh = B.bottom - B.top;
    const int N = Round(static_cast<float>(Bw) * (static_cast<float>(Bh) * D));
    const float ox = at.x - static_cast<float>(B.left), oy = at.y - static_cast<float>(B.top);
    const CCanvasTracing* tracing = canvas->GetStrokeTracing();
    const SCornerGrain cornerGrain(target);
    SCoatGamma coat = CoatGamma(0);
    const SGlitterSurface surface{
        &target, &cells,     W,    target.layer && target.layer->GetTransparencyLock(),
        &random, &grainLock, &coat};
    // Without variation a flake's colour depends on the paint colour alone:
    // the last one is kept, and its draws are taken only for what draws
    // after them.
    PixelARGB steadyFrom = 0, steadyTo = 0;
    bool steadyKnown = false;
    SGlitterFlake flake;
    flake.size = F;
    flake.metallic = M;
    flake.dx = static_cast<float>(B.left - W.left);
    flake.dy = static_cast<float>(B.top - W.top);
    const int facetRise = Round(F * 1.4f) + 1;
    // The draws ahead and the sequence after each, and the outcome of a
    // candidate starting at each: the walk takes a candidate's two or three
    // draws at a look, and an accepted one's own too, which the window
    // holds whole for any candidate starting in it.
    int32_t draws[kScreened + kLanesRoom + 2];
    uint32_t afterS0[kScreened + kLanesRoom + 2], afterS1[kScreened + kLanesRoom + 2];
    int32_t outcome[kScreened + kLanesRoom];
    // An accepted candidate at (rx, ry) from the nib box's top-left, set
    // up as a flake and painted, its own draws starting at draws[at]: the
    // draws it takes of the sequence, its angle's and its corners'.
    const auto sprayFlake = [&](float rx, float ry, int at) {
      int taken = 1;
      const int r4 = draws[at];
      const SSineCosine phi = TableSineCosine(static_cast<float>(r4) * kTwoPi / 65535.0f);
      const SFlakeCorners corners = FlakeCornersSse(F, phi, rx, ry, B.left, B.top);
      tCRect rect = corners.rect;
      FetchRows(cells, rect, width, height);
      // The corners on the canvas take the draws after the angle's in turn.
      int onCanvas = 0, drawOf[4] = {at, at, at, at};
      float depths[4] = {};
      for (int i = 0; i < 4; ++i) {
        const int px = corners.x[i], py = corners.y[i];
        if (px < 0 || px >= width || py < 0 || py >= height) continue;
        const CPaintCell* under = cells.Cell(px, py, 0);
        depths[i] = under ? static_cast<float>(under->depth) : 0.0f;
        drawOf[i] = at + taken++;
        onCanvas |= 1 << i;
      }
      CornerHeightsSse(F, afterS0, afterS1, drawOf, depths, onCanvas, flake.height);
      int highest = -1, top = -1000000;
      flake.grainMax = 0;
      for (int i = 0; i < 4; ++i) {
        if (!(onCanvas >> i & 1)) continue;
        const int gc = CornerGrain(cornerGrain, grainPhases, corners.x[i], corners.y[i]);
        flake.height[i] += gc;
        flake.grainMax = std::max(flake.grainMax, gc);
        if (flake.height[i] > top) top = flake.height[i], highest = i;
      }
      random = tCRandom(afterS0[at + taken - 1], afterS1[at + taken - 1]);
      // No corner on the canvas gives no highest corner to tilt the facet
      // from: such a flake is left out.
      if (highest < 0 || top - flake.grainMax >= kHighestTop) return taken;
      FacetCorners(flake.height, highest, facetRise);

      PixelARGB c = 0;
      GetPaintColour(&c);
      if (tracing && tracing->TracesColour()) {
        const tCPoint centre = rect.Centre();
        const tCPointF window =
            canvas->CanvasToWindow({static_cast<float>(centre.x), static_cast<float>(centre.y)});
        const PixelARGB traced = tracing->GetTraceColour(Round(window.x), Round(window.y));
        if (traced >> 24) {
          c = traced;
        } else {
          GetPaintColour(&c);
        }
      }
      // The colour and shape draws leave the candidates' sequence as it
      // was.
      const tCRandom saved = random;
      if (colourVariation == 0.0f && steadyKnown && c == steadyFrom) {
        // Only a mixed or rough flake draws after them.
        if (glitterShape == kMixed || glitterShape == kRoughDome) {
          for (int draw = 0; draw < 3; ++draw) random.NextFloat();
        }
        flake.colour = steadyTo;
      } else {
        flake.colour = JitterColour(c, colourVariation, random);
        steadyFrom = c, steadyTo = flake.colour, steadyKnown = true;
      }
      rect = {std::max(rect.left, W.left), std::max(rect.top, W.top), std::min(rect.right, W.right),
              std::min(rect.bottom, W.bottom)};
      if (rect.left < rect.right && rect.top < rect.bottom) {
        const tCRect widened{rect.left - 6, rect.top - 6, rect.right + 6, rect.bottom + 6};
        UniteArea(dirty, widened);
        canvas->RecordUndoArea(target, widened);
        flake.shape = glitterShape == kMixed ? (random.NextInt() * 4) >> 16 : glitterShape;
        flake.rect = {rect.left - W.left, rect.top - W.top, rect.right - W.left,
                      rect.bottom - W.top};
        flake.rx = rx;
        flake.ry = ry;
        flake.sine = phi.sine;
        flake.cosine = phi.cosine;
        PaintGlitterFlake(flake, surface);
      }
      random = saved;
      return taken;
    };
    const SBurstFrame frame{Bw - 1, Bh - 1, ox, oy, k, S, C, T};
    int candidate = 0;
    while (candidate < N) {
      const int window = std::min(kScreened, 3 * (N - candidate));
      tCRandom ahead = random;
      if (HasAvx2()) {
        TakeDrawsAvx2(ahead, window + kLanesRoom + 2, draws, afterS0, afterS1);
      } else {
        ahead.NextInts(window + kLanesRoom + 2, draws, afterS0, afterS1);
      }
      (HasAvx2() ? ScreenCandidatesAvx2 : ScreenCandidates)(frame, draws, window, outcome);
      // The walk over left-out candidates stops at the window's end as at
      // an accepted one: a candidate ends at most two draws past it.
      std::fill_n(outcome + window, 3, kCandidateAccepted);
      int j = 0;
      while (j < window && candidate < N) {
        // The candidates the nib leaves out are walked over in a loop of
        // their own, whose counts the flake's many values do not push out
        // of the registers.
        int start = j, walked = candidate;
        while (walked < N && outcome[start] != kCandidateAccepted) {
          start += outcome[start];
          ++walked;
        }
        j = start;
        candidate = walked;
        if (j >= window || candidate == N) break;
        ++candidate;
        const float rx = CandidatePlace(Bw - 1, draws[j]);
        const float ry = CandidatePlace(Bh - 1, draws[j + 1]);
        j += 3 + sprayFlake(rx, ry, j + 3);
      }
      // Past the window an accepted flake's draws have left the sequence
      // where it is.
      if (j > 0 && j <= window + kLanesRoom + 2) random = tCRandom(afterS0[j - 1], afterS1[j - 1]);
    }
  }

  if (dirty->left < dirty->right && dirty->top < dirty->bottom) {
    *dirty = {std::max(dirty->left, 0), std::max(dirty->top, 0), std::min(dirty->right, width),
              std::min(dirty->bottom, height)};
    if (dirty->left < dirty->right && dirty->top < dirty->bottom) {
      // Every row of the burst's rectangle has its whole span, handed to
      // the canvas in one go.
      const int count = dirty->bottom - dirty->top;
      const std::vector<int> firsts(static_cast<size_t>(count), dirty->left);
      const std::vector<int> lasts(static_cast<size_t>(count), dirty->right - 1);
      CDirtyRows rows;
      rows.AddRows(canvas, dirty->top, firsts.data(), lasts.data(), count);
      rows.Finish(canvas);
    }
  }
  strokeLength += Distance(at, previousPosition);
  previousPosition = at;
  return 2;
}
