/*
 * Turns a layer's paint cells into an ordinary ARGB image, and can then lay such an image over an
 * opaque colour. The first step cuts the picture to the selection and weakens its alpha by the
 * mask; the second uses that alpha up, so it has to come last.
 */
#include "paint/layers/LayerPicture.h"

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/Layer.h"
#include "paint/SelectionBox.h"
#include "paint/cells/PaintCellNav.h"

namespace {

// The high byte of a mask value: 255 not selected.
constexpr uint32_t kUnselected = 255;

// Adding 127 rounds the division to the nearest value: 200 over 100 at alpha 128 gives 38427 / 255
// = 150.
uint32_t Mix(uint32_t over, uint32_t under, uint32_t alpha) {
  return (over * alpha + under * (255 - alpha) + 127) / 255;
}

}  // namespace

std::unique_ptr<CImage> LayerPicture(CLayer& layer, CImage16* mask) {
  tCRect box(0, 0, layer.GetWidth(), layer.GetHeight());
  if (mask) box = SelectedCellsBox(mask, box);
  if (box.right <= box.left || box.bottom <= box.top) return nullptr;
  auto image = std::make_unique<CImage>(box.right - box.left, box.bottom - box.top);
  if (!image->HasPixels()) return nullptr;
  CImNav pixels(image.get());
  CPaintCellNav cells(layer.GetPaintCellMap(), &box);
  if (!pixels.IsValid() || cells.CopyColoursTo(pixels)) return nullptr;
  cells.ReleaseTiles();
  CImNav16 selection(mask, &box);
  if (!mask || !selection.IsValid()) return image;
  for (int y = 0; y < pixels.GetHeight(); ++y) {
    PixelARGB* row = pixels.GetRow(y);
    const uint16_t* amounts = selection.GetRow(y);
    for (int x = 0; x < pixels.GetWidth(); ++x) {
      const uint32_t alpha = row[x] >> 24;
      // The mask runs backwards, so its high byte is subtracted: 0x4000 leaves 191, and an alpha
      // of 200 becomes 150. The colour bits stay untouched.
      const uint32_t selected = kUnselected - (amounts[x] >> 8);
      row[x] = (row[x] & 0x00FFFFFFu) | (((alpha * selected + 127) / 255) << 24);
    }
  }
  return image;
}

void FlattenOntoPaper(CImage& picture, uint32_t paperColour) {
  CImNav pixels(&picture);
  if (!pixels.IsValid()) return;
  for (int y = 0; y < pixels.GetHeight(); ++y) {
    PixelARGB* row = pixels.GetRow(y);
    for (int x = 0; x < pixels.GetWidth(); ++x) {
      const uint32_t alpha = row[x] >> 24;
      uint32_t out = 0xFF000000u;
      // Shifts 0, 8 and 16 blend the three colour channels; the alpha byte was already set to 255.
      for (int shift = 0; shift < 24; shift += 8)
        out |= Mix(row[x] >> shift & 0xFF, paperColour >> shift & 0xFF, alpha) << shift;
      row[x] = out;
    }
  }
}
