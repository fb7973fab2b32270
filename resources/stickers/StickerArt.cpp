/*
 * Paints the built-in sticker sheets from formulas. A sheet's table row pairs four shapes, each a
 * yes-or-no test of a point, with their colours. Sampling the test gives a coverage per pixel,
 * which becomes the alpha of the colour plane, and averaging that coverage gives the height plane.
 * Both planes pass into the caller's sheet, and the preview is built once all four stickers are in
 * place. A nonzero code from placing a sticker stops the drawing and goes back to the caller.
 */
#include "resources/stickers/StickerArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>
#include <vector>

#include "content/stickers/Sticker.h"
#include "content/stickers/StickerSheet.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

constexpr int kCell = 64;
constexpr int kSamples = 4;
constexpr int kBevel = 6;

// Inside a shape at a point of [-1, 1] x [-1, 1], y downwards.
using Shape = std::function<bool(float x, float y)>;

struct SStickerArt {
  Shape inside;
  PixelARGB colour;
};

bool Circle(float x, float y) { return x * x + y * y < 0.8f * 0.8f; }
bool Diamond(float x, float y) { return std::fabs(x) + std::fabs(y) < 0.85f; }
// The quarter turn makes angle 0 point straight up, as y runs downwards. |cos(2.5 * angle)|
// repeats every 72 degrees, which gives five points: the reach is 0.42 + 0.48 = 0.9 at angle 0 and
// falls to 0.42 in the notch at 36 degrees.
bool Star(float x, float y) {
  const float angle = std::atan2(y, x) + 1.5707964f;
  const float reach = 0.42f + 0.48f * std::pow(std::fabs(std::cos(2.5f * angle)), 2.0f);
  return std::hypot(x, y) < reach;
}
// The heart curve (u² + v² - 1)³ = u²v³, with v turned upwards. The scale and shift fit it to the
// cell: on the axis x = 0 it runs from y = -0.6 down to y = 1.
bool Heart(float x, float y) {
  const float u = x * 1.25f;
  const float v = -(y * 1.25f) + 0.25f;
  const float a = u * u + v * v - 1.0f;
  return a * a * a - u * u * v * v * v < 0.0f;
}
bool Ring(float x, float y) { return std::fabs(std::hypot(x, y) - 0.55f) < 0.27f; }
bool Drop(float x, float y) {
  const float r = 0.55f;
  // Below y = 0.2 a half disc, above it a wedge; at 0.2 the wedge's half width is r * 1.05 / 1.05
  // = r, so the two meet without a step.
  if (y > 0.2f) return x * x + (y - 0.2f) * (y - 0.2f) < r * r;
  // The tip narrows to the top.
  return y > -0.85f && std::fabs(x) < r * (y + 0.85f) / 1.05f;
}
bool RoundedSquare(float x, float y) {
  // The distance to an inner square of half side 0.5; points within 0.3 of it are inside, so the
  // sides lie at 0.8 and the corners are round.
  const float dx = std::max(std::fabs(x) - 0.5f, 0.0f);
  const float dy = std::max(std::fabs(y) - 0.5f, 0.0f);
  return dx * dx + dy * dy < 0.3f * 0.3f;
}
bool Moon(float x, float y) {
  return x * x + y * y < 0.8f * 0.8f && (x - 0.35f) * (x - 0.35f) + (y + 0.15f) * (y + 0.15f) > 0.62f * 0.62f;
}

// The row is the sheet's number, as in the titles and names below. The colours' top byte is not
// used: alpha comes from the coverage.
const SStickerArt kSheets[kBuiltInStickerSheetCount][4] = {
    {{Circle, 0xFFE0402Cu}, {Star, 0xFFF2C418u}, {Heart, 0xFFD82F6Eu}, {Diamond, 0xFF2C8FE0u}},
    {{Ring, 0xFFE68A2Eu}, {Drop, 0xFF3FB0D8u}, {RoundedSquare, 0xFF6CC04Au}, {Moon, 0xFF9A6CE0u}},
};
const char* const kTitles[kBuiltInStickerSheetCount] = {"Shapes", "Sweets"};
const char16_t* const kNames[kBuiltInStickerSheetCount] = {u"Shapes", u"Sweets"};

// The coverage of a shape over one cell, 0..1 per pixel.
std::vector<float> Coverage(const Shape& inside) {
  std::vector<float> cover(kCell * kCell, 0.0f);
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          // Samples sit at the middle of their sixteenth of a pixel: the first is at 0.125 / 64 *
          // 2 - 1, about -0.996. With 8 of 16 inside, the pixel's coverage is 0.5.
          const float px = ((x + (sx + 0.5f) / kSamples) / kCell) * 2.0f - 1.0f;
          const float py = ((y + (sy + 0.5f) / kSamples) / kCell) * 2.0f - 1.0f;
          hits += inside(px, py) ? 1 : 0;
        }
      cover[y * kCell + x] = static_cast<float>(hits) / (kSamples * kSamples);
    }
  return cover;
}

// A rounded rise from the edge inwards: the coverage averaged over a box.
std::vector<float> Relief(const std::vector<float>& cover) {
  std::vector<float> relief(cover.size(), 0.0f);
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x) {
      float sum = 0.0f;
      int count = 0;
      for (int dy = -kBevel; dy <= kBevel; ++dy)
        for (int dx = -kBevel; dx <= kBevel; ++dx) {
          const int sx = x + dx;
          const int sy = y + dy;
          // Places outside the cell count as empty, so the divisor is 13 * 13 = 169 everywhere and
          // a shape touching the border slopes down there too.
          ++count;
          if (sx >= 0 && sy >= 0 && sx < kCell && sy < kCell) sum += cover[sy * kCell + sx];
        }
      // The pixel's own coverage keeps the height at zero outside the shape. Just inside a long
      // straight edge, 7 of the box's 13 columns are covered: 7 / 13 * 255 gives a height of 137.
      relief[y * kCell + x] = cover[y * kCell + x] * sum / count;
    }
  return relief;
}

// The clamp matters for lit colours: a channel of 242 at the light's peak of 1.18 would be about
// 286 and wrap round in a byte.
uint8_t Byte(float value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

int DrawSticker(const SStickerArt& art, int index, CStickerSheet* sheet) {
  const std::vector<float> cover = Coverage(art.inside);
  const std::vector<float> relief = Relief(cover);
  auto* colour = new (std::nothrow) CImage(kCell, kCell);
  auto* height = new (std::nothrow) CImage8(kCell, kCell);
  if (!colour || !height || !colour->HasPixels() || !height->HasPixels()) {
    delete colour;
    delete height;
    return kResultOutOfMemory;
  }
  {
    CImNav colours(colour);
    CImNav8 heights(height);
    for (int y = 0; y < kCell; ++y)
      for (int x = 0; x < kCell; ++x) {
        const float c = cover[y * kCell + x];
        // A little lighter towards the top left, as if lit from there.
        const float light = 1.0f + 0.18f * (1.0f - static_cast<float>(x + y) / kCell);
        PixelARGB pixel = static_cast<PixelARGB>(Byte(c * 255.0f)) << 24;
        for (const int shift : {16, 8, 0})
          pixel |= static_cast<PixelARGB>(Byte(((art.colour >> shift) & 0xFFu) * light)) << shift;
        // Pixels the shape does not touch are zero throughout, leaving no colour under a zero
        // alpha.
        colours.GetRow(y)[x] = c > 0.0f ? pixel : 0u;
        heights.GetRow(y)[x] = Byte(relief[y * kCell + x] * 255.0f);
      }
  }
  // A plane is the sheet's once it is set, so a failure here frees both images, while a failure at
  // the second plane frees only the height.
  if (const int set = sheet->SetStickerPlane(index, 0, colour)) {
    delete colour;
    delete height;
    return set;
  }
  if (const int set = sheet->SetStickerPlane(index, 1, height)) {
    delete height;
    return set;
  }
  // The grid's cells in reading order.
  sheet->GetSticker(index)->SetRelativeCentre({(index % 2 + 0.5f) / 2.0f, (index / 2 + 0.5f) / 2.0f});
  return kResultSuccess;
}

}  // namespace

int DrawBuiltInStickerSheet(int which, CStickerSheet* sheet) {
  if (which < 0 || which >= kBuiltInStickerSheetCount || !sheet) return kResultBadParameter;
  uint8_t id[CStickerSheet::kIdSize] = {0x7A, 0x31, 0xC4, 0x0E, 0x52, 0x9B, 0x4D, 0x11,
                                        0x8E, 0x23, 0x6F, 0xA0, 0x3C, 0x77, 0x05, 0x00};
  // Only the last byte tells the sheets apart: 1 for sheet 0, 2 for sheet 1. The id is thus the
  // same on each run.
  id[15] = static_cast<uint8_t>(which + 1);
  sheet->SetId(id);
  sheet->SetName(kNames[which]);
  sheet->SetGridSize({2, 2});
  sheet->SetImageSize({2 * kCell, 2 * kCell});
  for (int i = 0; i < 4; ++i)
    if (const int drawn = DrawSticker(kSheets[which][i], i, sheet)) return drawn;
  return sheet->BuildPreview();
}

const char* BuiltInStickerSheetTitle(int which) {
  return which >= 0 && which < kBuiltInStickerSheetCount ? kTitles[which] : nullptr;
}
