#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "document/PaintingHost.h"
#include "framework/imaging/Image.h"
#include "framework/base/WideString.h"
#include "paint/CanvasInfo.h"
#include "paint/LayerBase.h"

// Everything a painting file brings, checked whole before any of it
// reaches the document. Layers are decoded here, outside the stack; the
// records of other owners are kept as spans of the file's bytes, which
// passed the chunk checks.
struct SPaintingContents {
  struct SSpan {
    int64_t begin = 0;  // the payload
    int64_t end = 0;
  };

  int legacy = 0;
  uint32_t formatWord = 0;
  int hasDocument = 0;
  tCString name;
  int width = 0;
  int height = 0;

  std::optional<uint32_t> paintColour;
  std::optional<float> metallic;
  std::optional<int> realBlending;
  std::optional<float> resolution;
  std::optional<int> sizeUnit;
  std::optional<int> lighting;
  std::optional<int> currentTool;
  std::optional<int> currentLayer;
  // Present once any view chunk came; the others keep their defaults.
  std::optional<SPaintingView> view;
  // Format 1: the first layer's tool size and the paper colour.
  std::optional<float> legacyToolSize;
  std::optional<uint32_t> legacyPaperColour;
  std::optional<uint32_t> legacyStrokeCount;
  // The paper's shine and reflection, 0 to 1.
  std::optional<float> legacyShine;
  std::optional<float> legacyReflect;
  // The bottom layer's paper of a file before format 3.0: it becomes the
  // canvas surface, the layer's grain its grain.
  std::optional<CCanvasInfo> paperSurface;

  // Present once any tracing chunk came; the image decoded when it did.
  std::optional<SPaintingTracing> tracing;
  std::unique_ptr<CImage> tracingImage;

  std::vector<SSpan> tools;
  // The reference window records, each a payload that walked clean.
  std::vector<SPaintingByteRange> references;
  // The payload of the local swatch set.
  std::optional<SPaintingByteRange> localSwatches;
  // The stencil records, each a payload a stencil read clean.
  std::vector<SPaintingByteRange> stencils;
  // The payload of the sticker sheets' record, when one walked clean.
  std::optional<SPaintingByteRange> stickerSheets;
  // The canvas surface record, at its chunk header; -1 when absent.
  int64_t surfaceRecord = -1;
  // The payload of the script recording that travels with the painting.
  std::optional<SSpan> recording;
  std::vector<std::unique_ptr<CLayerBase>> layers;
  // The records skipped as unusable, one line each.
  tCString skipped;
};
