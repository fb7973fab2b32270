#pragma once

class CLayerBase;

// Text and sticker layers are made by libraries above the stack; each
// registers its creation function once at start-up.
using LayerCreator = CLayerBase* (*)();

void RegisterLayerCreator(int kind, LayerCreator creator);
// A new layer of the kind (0 paint, 1 to 3 group entries, 4 text, 5 sticker
// when registered); null for an unknown kind or when memory runs out.
CLayerBase* CreateLayerObject(int kind);
