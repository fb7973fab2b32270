#pragma once
#include "app/DWKBackbone.h"
#include "document/project/PaintingResizeRequest.h"

// The painting resized as the resize dialog asks the backbone: its content
// scaled (resample) or placed at the offset.
inline int ResizePainting(CDWKBackbone& backbone, int width, int height, int resample, int offsetX,
                          int offsetY) {
  SPaintingResizeRequest request;
  request.width = width;
  request.height = height;
  request.resample = resample;
  request.offsetX = offsetX;
  request.offsetY = offsetY;
  return backbone.SendToBackbone(CDWKBackbone::kMessageResizePainting, nullptr,
                                 PayloadOf(&request));
}
