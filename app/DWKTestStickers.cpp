/*
 * Places a row of test stickers through the sticker manager when an environment variable asks for
 * them. Place needs both the manager and the layer backbone, whose canvas size sets the positions,
 * and it checks that a sheet exists before it places anything.
 */
#include "app/DWKTestStickers.h"

#include <cstdlib>

#include "content/stickers/StickerLayer.h"
#include "content/stickers/StickerManager.h"
#include "framework/base/Result.h"
#include "paint/LayerBackbone.h"

namespace {

constexpr int kPlaced = 3;

}  // namespace

bool CDWKTestStickers::IsRequested() {
  const char* value = std::getenv("TINTORA_TEST_STICKERS");
  return value && *value && *value != '0';
}

int CDWKTestStickers::Place(CStickerManager* stickers) {
  CLayerBackbone* backbone = GetLayerBackbone();
  if (!stickers || !backbone) return kResultBadParameter;
  int count = 0;
  // The manager writes the number of sheets into count through the payload.
  if (const int listed =
          stickers->OnMessage(CStickerManager::kQuerySheetCount, nullptr, PayloadOf(&count), 0))
    return listed;
  if (count < 1) return kResultResourceNotFound;
  const tCPoint size = backbone->GetCanvasSize();
  for (int i = 0; i < kPlaced; ++i) {
    StickerPlacement request;
    request.Init();
    request.stickerIndex = i;
    // On a canvas 1000 wide the centres lie at 300, 500 and 700.
    request.x = size.x * (0.3f + 0.2f * i);
    request.y = size.y * 0.5f;
    request.scale = 1.5f;
    // The first failure ends the loop; stickers placed before it stay.
    if (const int placed = stickers->PlaceSticker(&request)) return placed;
  }
  return kResultSuccess;
}
