// The sticker spray's stroke: at every step the inputs are read from the
// pen, the canvas and the colour, every parameter is evaluated (so a step
// draws the same random numbers whether it places or not, which replayed
// strokes rely on), and a sticker is placed when the pen has gone far
// enough or rested long enough.
#include <algorithm>
#include <cmath>

#include "content/stickers/StickerLayer.h"
#include "content/stickers/StickerSheet.h"
#include "content/stickers/StickerSheetTable.h"
#include "framework/base/Result.h"
#include "framework/imaging/ColourSpace.h"
#include "framework/imaging/SineTable.h"
#include "paint/Layer.h"
#include "paint/LayerBase.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/layers/StickerParams.h"
#include "tools/StickerGun.h"
#include "paint/CanvasTracing.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/StrokeTarget.h"

namespace {

constexpr float kTwoPi = 6.2831855f;

bool AllZero(const uint8_t* id) {
  return std::all_of(id, id + 16, [](uint8_t b) { return b == 0; });
}

}  // namespace

int CStickerGun::BeginStroke(const SStrokeTarget& target, tCRect* dirty) {
  placements = 0;
  firstPass = 1;
  return SprayStep(target, dirty);
}

int CStickerGun::ContinueStroke(const SStrokeTarget& target, tCRect* dirty) {
  return SprayStep(target, dirty);
}

int CStickerGun::EndStroke(const SStrokeTarget& target, tCRect* dirty) {
  const int result = SprayStep(target, dirty);
  // A click is a stroke of this step alone: the next one finds its sheet
  // again like a stroke that begins, not the sheet a preset left behind.
  placements = 0;
  firstPass = 1;
  return result;
}

int CStickerGun::ChooseSticker(const float inputs[kInputCount], int n, float rRow, float rColumn,
                               float rOffset) const {
  const int count = currentSheet->GetStickerCount();
  const tCPoint grid = currentSheet->GetGridSize();
  int index = 0;
  if (grid.x >= 1 && grid.y >= 1) {
    const int row = EvaluateIndex(stickerRow, inputs, n, rRow, grid.y - 1, true);
    const int column = EvaluateIndex(stickerColumn, inputs, n, rColumn, grid.x - 1, true);
    index = row * grid.x + column;
  } else {
    const tCPoint image = currentSheet->GetImageSize();
    const int y = EvaluateIndex(stickerRow, inputs, n, rRow, std::max(0, image.y - 1), false);
    const int x = EvaluateIndex(stickerColumn, inputs, n, rColumn, std::max(0, image.x - 1), false);
    index = std::max(0, currentSheet->StickerAtPixel({x, y}));
  }
  const int k = EvaluateIndex(stickerOffset, inputs, n, rOffset, count - 1, true);
  index = (index + k) % count;
  return index < 0 ? index + count : index;
}

int CStickerGun::SprayStep(const SStrokeTarget& target, tCRect* dirty) {
  if (dirty) *dirty = tCRect();
  const int n = placements;
  if (n == 0 && firstPass) {
    // A single sticker is sprayed alone; a sheet is found again at every
    // stroke, as the library may have changed under the tool.
    if (singleSticker) {
      currentSheet = SingleStickerSheet();
      if (!currentSheet) return kResultOutOfMemory;
    } else {
      currentSheet = AllZero(sheetId) ? nullptr : LookUpSheet(sheetId, 0);
      if (!currentSheet) return kResultBadParameter;
      if (!paintIntoLayer && !(canvas && canvas->IsProxy())) UseSheet(currentSheet);
    }
    requiredDistance = 0.0f;
  }
  if (!currentSheet || currentSheet->GetStickerCount() < 1) {
    currentSheet = nullptr;
    return kResultSuccess;
  }
  if (target.layer && target.layer->GetKind() == CLayerBase::kKindText) return kResultSuccess;

  // Pen travel.
  const SStrokePoint& point = NewHd.point;
  const bool first = firstPass != 0;
  if (first) {
    previousPoint = {point.x, point.y};
    distanceSinceSticker = 0.0f;
  }
  const float d = std::hypot(point.x - previousPoint.x, point.y - previousPoint.y);
  strokeLength += d;
  distanceSinceSticker += d;
  previousPoint = {point.x, point.y};
  firstPass = 0;

  // The pen.
  float inputs[kInputCount] = {};
  const float pressure =
      first ? point.pressure : (OldHd.point.pressure + point.pressure) / 2.0f;
  inputs[inputPressure] = std::max(0.0f, pressure);
  const float nib = GetNibSize(std::clamp(pressure, 0.0f, 1.0f));
  const float tilt = first ? point.tilt : (OldHd.point.tilt + point.tilt) / 2.0f;
  inputs[inputTilt] = tilt;
  const float direction = std::atan2(NewHd.dir.y, NewHd.dir.x) / kTwoPi;
  const float angle = tilt > 0.95f ? direction : point.rotation;
  inputs[inputAngle] = 0.5f - angle;
  float mirrored = -std::fmod(direction, 1.0f);
  if (mirrored < 0.0f) mirrored += 1.0f;
  inputs[inputDirection] = mirrored;

  // The place on the canvas.
  const int w = target.layer ? target.layer->GetWidth() : (canvas ? canvas->GetWidth() : 1);
  const int h = target.layer ? target.layer->GetHeight() : (canvas ? canvas->GetHeight() : 1);
  const float fw = static_cast<float>(std::max(1, w)), fh = static_cast<float>(std::max(1, h));
  inputs[inputCanvasX] = std::clamp(point.x / fw, 0.0f, 1.0f);
  inputs[inputCanvasY] = std::clamp(point.y / fh, 0.0f, 1.0f);
  const float dx = point.x - static_cast<float>(w / 2), dy = point.y - static_cast<float>(h / 2);
  inputs[inputCanvasRadius] =
      std::clamp(std::hypot(dx, dy) / (std::hypot(fw, fh) / 2.0f), 0.0f, 1.0f);

  // The colour.
  PixelARGB colour = 0;
  GetPaintColour(&colour);
  // With auto trace on, the tracing image's colour under the pen, where
  // it has one.
  if (const CCanvasTracing* tracing = canvas ? canvas->GetStrokeTracing() : nullptr;
      tracing && tracing->TracesColour()) {
    const tCPointF window = canvas->CanvasToWindow({point.x, point.y});
    const PixelARGB traced = tracing->GetTraceColour(static_cast<int>(std::lround(window.x)),
                                                     static_cast<int>(std::lround(window.y)));
    if (traced >> 24) colour = traced;
  }
  const uint32_t alpha = colour >> 24;
  inputs[inputAlpha] = static_cast<float>(alpha) / 255.0f;
  if (alpha != 0) {
    RgbToHsl(static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
             static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
             static_cast<float>(colour & 0xFF) / 255.0f, &inputs[inputHue],
             &inputs[inputLightness], &inputs[inputSaturation]);
  }

  // Every draw, in a fixed order.
  const float rRow = random.NextFloat();
  const float rColumn = random.NextFloat();
  const float rOffset = random.NextFloat();
  const int index = ChooseSticker(inputs, n, rRow, rColumn, rOffset);
  const SSineCosine turn = TableSineCosine(kTwoPi * random.NextFloat());
  float distance = 0.0f;
  if (n != 0) {
    const float r2 = random.NextFloat();
    const float rScatter = random.NextFloat();
    distance = EvaluateUnit(stickerScatter, inputs, n, rScatter, false, false) * r2 * nib;
  }
  SStickerParams params;
  params.sheet = CStickerSheetTable::Installed() ? CStickerSheetTable::Installed()->Add(currentSheet)
                                                 : 0;
  params.x = point.x + turn.sine * distance;
  params.y = point.y + turn.cosine * distance;
  params.stickerIndex = index;
  params.scale = EvaluateUnit(stickerScale, inputs, n, random.NextFloat(), false, true);
  params.rotation = EvaluateUnit(stickerRotation, inputs, n, random.NextFloat(), true, false);
  params.hueShift = EvaluateUnit(stickerHue, inputs, n, random.NextFloat(), true, false);
  params.lightnessShift = EvaluateSigned(stickerLightness, inputs, n, random.NextFloat());
  params.saturationShift = EvaluateSigned(stickerSaturation, inputs, n, random.NextFloat());
  params.opacity = EvaluateUnit(stickerOpacity, inputs, n, random.NextFloat(), false, false);
  params.size = nib;
  params.shadowColour =
      shadowEnabled ? (shadowColour & 0x00FFFFFFu) |
                          (static_cast<uint32_t>(std::lround(shadowOpacity * 255.0f)) << 24)
                    : 0u;
  params.shadowBlur = shadowBlur;
  params.shadowOffsetX = shadowOffset.x;
  params.shadowOffsetY = shadowOffset.y;

  // The gate: far enough, or rested long enough.
  if (!first && distanceSinceSticker < requiredDistance) {
    const bool waited =
        !stepByDistanceOnly && NowMilliseconds() - lastPlacement >= RestingWait(density);
    if (!waited) return kResultHandled;
  }
  requiredDistance = std::max(1.0f, (1.0f - density) * nib * params.scale);
  distanceSinceSticker = 0.0f;
  if (const int placed = Place(target, params, dirty)) return placed;
  ++placements;
  lastPlacement = NowMilliseconds();
  return kResultHandled;
}

int CStickerGun::Place(const SStrokeTarget& target, const SStickerParams& params, tCRect* dirty) {
  if (!target.layer) return 0;
  if (target.layer->GetKind() == CLayerBase::kKindSticker) {
    auto* layer = dynamic_cast<CStickerLayer*>(target.layer);
    return layer ? layer->AddSticker(params, dirty, 1) : 0;
  }
  // A sticker layer keeps its stickers; painted into a paint layer they
  // become its paint.
  auto* paint = paintIntoLayer && target.layer->GetKind() == CLayerBase::kKindPaint
                    ? dynamic_cast<CLayer*>(target.layer)
                    : nullptr;
  return paint ? PaintIntoLayer(*paint, params, dirty) : 0;
}
