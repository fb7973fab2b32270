#pragma once

class CTN3Renderer;

// The renderer whose lights and reflection map light stickers: the
// backbone's, or while there is none a renderer of the default lights
// without a reflection map.
const CTN3Renderer& StickerLightingRenderer();
