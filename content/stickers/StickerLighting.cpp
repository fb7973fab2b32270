/*
 * Looks for the backbone's renderer anew on each call, so its arrival takes effect without any
 * notice.
 */
#include "content/stickers/StickerLighting.h"

#include "canvas/Renderer.h"
#include "paint/LayerBackbone.h"

const CTN3Renderer& StickerLightingRenderer() {
  if (CLayerBackbone* backbone = GetLayerBackbone())
    if (const CTN3Renderer* renderer = backbone->GetRenderer()) return *renderer;
  // Built once, on first need, and not deleted, so the reference stays valid until the program
  // ends.
  static const CTN3Renderer* const fallback = [] {
    auto* renderer = new CTN3Renderer();
    renderer->SetUp();
    renderer->SetReflectionMap(nullptr, 0);
    return renderer;
  }();
  return *fallback;
}
