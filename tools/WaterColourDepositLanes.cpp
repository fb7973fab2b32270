// The deposit's numbers one cell at a time.
#include "tools/WaterColourDepositLanes.h"

#include <algorithm>
#include <cmath>

#include "framework/imaging/BilinearPixel.h"
#include "framework/imaging/FixedPoint.h"
#include "tools/base/CellRounding.h"
#include "tools/base/GrainSample.h"

uint32_t WetMaskCoverage(const SWetCoverRow& row, const SWetDepositColumns& columns, int c) {
  uint32_t mask = 0;
  const int ix = columns.maskIndex[c];
  if (!row.scaled) {
    mask = row.maskTop[ix];
  } else {
    // A neighbour past the mask's right or lower edge counts as 0, so the blend fades out at the
    // border.
    const bool right = ix + 1 < row.maskSide;
    const uint32_t tl = row.maskTop[ix], tr = right ? row.maskTop[ix + 1] : 0u;
    const uint32_t bl = row.maskBelow ? row.maskBelow[ix] : 0u;
    const uint32_t br = row.maskBelow && right ? row.maskBelow[ix + 1] : 0u;
    mask = BilinearByWeights(tl, tr, bl, br, static_cast<uint32_t>(columns.maskWeight[c]),
                             static_cast<uint32_t>(row.maskWeight)) &
           0xFFFFu;
  }
  // The product fits 32 bits even at its largest, 65535 * 65536, and a scale of 65536 gives the
  // mask back unchanged; 40000 at scale 32768 gives 20000.
  return (mask * row.scale) >> 16;
}

void OpenWetDeposit(const SWetCoverRow& row, const SWetDepositColumns& columns, int first,
                    int count, uint32_t* open) {
  for (int i = 0; i < count; ++i) {
    const int c = first + i;
    open[i] = 0;
    if (row.hard) {
      open[i] = 65536u;
      continue;
    }
    const uint32_t cov = WetMaskCoverage(row, columns, c);
    // Open / 65535 is above a half exactly from 32768 on, and the grain
    // only takes from the coverage.
    if (cov < 32768u) continue;
    int grain = 0;
    if (row.grainTop) {
      const int i0 = columns.grainLeft[c], i1 = columns.grainRight[c];
      const int fx = columns.grainWeight[c];
      const int upper = GrainStep(row.grainTop[i0], row.grainTop[i1], fx);
      const int lower = GrainStep(row.grainBelow[i0], row.grainBelow[i1], fx);
      int v = GrainStep(upper, lower, row.grainWeight);
      // For v from 0 to 255 neither sign gives a negative product: a v of 200 gives 20000 at
      // strength 100, and -55 * -100 = 5500 at strength -100, where low grain takes the most.
      v = row.strength < 0 ? (v - 255) * row.strength : v * row.strength;
      grain = std::clamp(v - row.grainLow, 0, row.grainSpan);
    }
    // Unsigned, so grain above the coverage has to stop at 0 instead of wrapping round to a huge
    // value.
    const uint32_t left =
        cov > static_cast<uint32_t>(grain) ? cov - static_cast<uint32_t>(grain) : 0u;
    if (left >= 32768u) open[i] = left;
  }
}

void ShapeWetDeposit(const SWetShapeRow& row, const uint32_t* open, int count, SWetShapes* out) {
  for (int i = 0; i < count; ++i) {
    // A hard nib's 65536 would divide to slightly more than 1.
    const float w = row.hard ? 1.0f : static_cast<float>(open[i]) / 65535.0f;
    const float dx = static_cast<float>(row.first + i) - row.x;
    const float d2 = dx * dx + row.dy * row.dy;
    // Flat out to half the radius, then straight down to 0 at the radius: with half 10 and half2
    // 100, a distance of 5 gives 1, 7.5 gives 0.5 and 10 gives 0.
    const float e =
        d2 <= row.half2 / 4.0f
            ? 1.0f
            : 1.0f - std::min(1.0f, 2.0f * (std::sqrt(d2) - row.half / 2.0f) / row.half);
    // H runs from 0.06 at e = 1 to 0.25 at e = 0, so dividing by it below is sound, and K lies
    // between 0.56 and 0.75.
    const float H = 0.5f * (0.5f - 0.38f * e);
    const float K = 0.5f + H;
    const float L = (1.0f - K) * row.B;
    float edge = 0.0f, body = 1.0f;
    // The edge climbs to A at K and falls back to 0 at K + L. With e = 1 and B = 0.5, K is 0.56
    // and L 0.22, so w = 0.53 and w = 0.67 both give A / 2. With B = 0 the second branch is not
    // reached, and nothing is divided by L.
    if (w < K) {
      body = (w - 0.5f) / H;
      edge = row.A * body;
    } else if (w < K + L) {
      edge = row.A - row.A * (w - K) / L;
    }
    out->e2[i] = e * e;
    out->edge[i] = edge;
    out->body[i] = body;
    out->mix[i] = body * e;
  }
}

void SampleWetBrush(const SWetBrushRow& row, const SWetDepositColumns& columns, const uint32_t* open,
                    int first, int count, PixelARGB* colours) {
  for (int i = 0; i < count; ++i) {
    if (open[i] == 0) continue;
    const int ix = columns.maskIndex[first + i];
    const bool right = ix + 1 < row.side;
    colours[i] = BilinearPixel(row.top[ix].colour, right ? row.top[ix + 1].colour : 0u,
                               row.below ? row.below[ix].colour : 0u,
                               row.below && right ? row.below[ix + 1].colour : 0u,
                               columns.maskWeight[first + i], row.weight);
  }
}

void LayWetDeposit(const SWetLayPiece& piece, int count, SWetLaid* out) {
  for (uint64_t& word : out->changed) word = 0;
  for (int i = 0; i < count; ++i) {
    if (piece.open[i] == 0) continue;
    // Needed for its metallic even where the colour is a sampled one.
    const CPaintCell& nib = piece.brush[piece.places[i].index];
    const PixelARGB colour = piece.colours ? piece.colours[i] : nib.colour;
    const int Ba = static_cast<int>(colour >> 24);
    const float e2 = piece.shapes->e2[i], body = piece.shapes->body[i];
    const float edge = piece.shapes->edge[i];
    int alpha = RoundCellValue(e2 * body * static_cast<float>(Ba) + 255.0f * edge * e2 * e2);
    // The brush's own alpha is the floor: e2 0.25, body 1, edge 0 and Ba 200 work out at 50, which
    // is raised to 200.
    alpha = std::max(std::min(alpha, 255), Ba);
    CPaintCell& laid = out->laid[i];
    laid = CPaintCell{};
    laid.colour = (static_cast<uint32_t>(alpha) << 24) | (colour & 0xFFFFFFu);
    laid.wetShine = nib.metallic;
    laid.metallic = nib.metallic;
    const CPaintCell& cell = piece.canvas[i];
    if (laid.colour != cell.colour || laid.GetSecondWord() != cell.GetSecondWord()) {
      out->changed[i / 64] |= uint64_t{1} << (i % 64);
    }
  }
}
