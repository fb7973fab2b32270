#pragma once
#include <cstdint>

class CImage16;
class CImWidget;
class CLayer;

// What an interface element that shows a layer's preview asks for: the
// widget whose image receives it, whether to renew the whole preview
// (force) and whether to render the cells again or only copy (render),
// and for a blended preview a second layer with the mask that moves this
// layer's cells toward it.
struct SLayerPreviewRequest {
  CImWidget* widget = nullptr;
  int32_t reserved = 0;
  int32_t force = 0;
  int32_t render = 0;
  CLayer* second = nullptr;
  CImage16* mask = nullptr;
};
