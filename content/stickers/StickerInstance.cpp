/*
 * Keeps the placement settings of a sticker and answers whether a layer pixel hits its rendered
 * image. The setters store a value, brought into range where needed, and then go through
 * SetAndRender, which renders only when asked, so several changes can share one render. HitTest
 * relies on image and bounds belonging together, as it turns layer points into image pixels by the
 * bounds' corner.
 */
#include "content/stickers/StickerInstance.h"

#include <cmath>
#include <cstring>

#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RLE.h"

float NormalisedTurn(float turns) {
  if (!std::isfinite(turns)) return turns;
  // Truncation keeps the sign, so -1.25 leaves -0.25 and needs the whole turn added to give 0.75.
  float fraction = turns - std::trunc(turns);
  if (fraction < 0.0f) fraction += 1.0f;
  // A tiny negative fraction plus one rounds to a whole turn.
  return fraction >= 1.0f ? 0.0f : fraction;
}

StickerInstance::StickerInstance() = default;

// The sticker owns its image.
StickerInstance::~StickerInstance() { delete image; }

StickerInstance& StickerInstance::operator=(const StickerInstance& source) {
  if (this == &source) return *this;
  // Bounds that describe the source's rendered image are not taken, since the image itself is not
  // copied. Without an image the source's bounds are carried over.
  bounds = source.image ? tCRect() : source.bounds;
  params = source.params;
  gridRow = source.gridRow;
  gridColumn = source.gridColumn;
  std::memcpy(sheetId, source.sheetId, sizeof sheetId);
  indexMended = source.indexMended;
  // Only memory can fail here, and the lists are rebuilt by every render.
  renderJobs.Copy(source.renderJobs);
  colourJobs.Copy(source.colourJobs);
  composeJobs.Copy(source.composeJobs);
  glowJobs.Copy(source.glowJobs);
  shadowJobs.Copy(source.shadowJobs);
  return *this;
}

int StickerInstance::SetAndRender(int render, int compress) {
  return render ? Render(compress) : kResultSuccess;
}

int StickerInstance::SetParams(const SStickerParams& record, int render, int compress) {
  params = record;
  params.rotation = NormalisedTurn(record.rotation);
  return SetAndRender(render, compress);
}

int StickerInstance::SetPosition(float x, float y, int render) {
  params.x = x;
  params.y = y;
  return SetAndRender(render, 1);
}

int StickerInstance::SetFlipVertical(int on, int render) {
  params.flipVertical = on;
  return SetAndRender(render, 1);
}

int StickerInstance::SetFlipHorizontal(int on, int render) {
  params.flipHorizontal = on;
  return SetAndRender(render, 1);
}

int StickerInstance::SetScale(float scale, int render) {
  if (scale > 1000.0f) scale = 1000.0f;
  // Zero and negative scales end up here as 0.001.
  if (scale < 0.001f) scale = 0.001f;
  params.scale = scale;
  return SetAndRender(render, 1);
}

int StickerInstance::SetRotation(float turns, int render) {
  params.rotation = NormalisedTurn(turns);
  return SetAndRender(render, 1);
}

int StickerInstance::HitTest(tCPoint point) const {
  if (!image || !image->HasPixels()) return 0;
  // Right and bottom are exclusive, so the local x and y below start at 0 and stay under the size
  // of the bounds.
  if (point.x < bounds.left || point.x >= bounds.right || point.y < bounds.top ||
      point.y >= bounds.bottom)
    return 0;
  const int x = point.x - bounds.left;
  const int y = point.y - bounds.top;
  PixelARGB pixel = 0;
  if (image->IsCompressed()) {
    CRLE* form = image->GetRunLengthForm();
    if (!form) return 0;
    // A reader of its own, so that a hit test leaves the form's cursor be.
    CRLEWrapper reader(form);
    if (reader.SeekPixel(x, y) != kResultSuccess) return 0;
    pixel = reader.Read();
  } else {
    // The view covers just this pixel, which is therefore at row 0, column 0 of it.
    const tCRect one{x, y, x + 1, y + 1};
    CImNav nav(image, &one);
    if (!nav.IsValid() || nav.GetWidth() < 1 || nav.GetHeight() < 1) return 0;
    pixel = nav.GetRow(0)[0];
  }
  // Alpha is the top byte, so the whole pixel can be compared: 0x10FFFFFF is the largest value
  // with alpha 16, and 0x11000000 already hits.
  return pixel > 0x10FFFFFFu;
}
