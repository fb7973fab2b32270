#pragma once
#include <memory>
#include <vector>

#include "framework/base/JobGroup.h"
#include "paint/Layer.h"
#include "paint/LayerArray.h"
#include "tests/paint/PaintMapTesting.h"

// A small layer stack for tests: owns its entries, index 0 the bottom.
struct STestStack {
  std::vector<std::unique_ptr<CLayerBase>> owned;
  CLayerArray array;

  // Adds a paint layer of the size with every cell of the colour (none for
  // a transparent colour), inside the group whose header is at headerIndex.
  CLayer* AddPaint(int width, int height, PixelARGB colour, int mode = 0, int headerIndex = -1) {
    auto layer = std::make_unique<CLayer>();
    layer->Resize(width, height);
    layer->SetBlendMode(mode);
    if (colour) {
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) PutCell(*layer->GetPaintCellMap(), x, y, {colour, 0, 0, 0});
      }
    }
    return static_cast<CLayer*>(Add(std::move(layer), headerIndex));
  }
  // A group entry of the kind sized like the paint.
  CLayerBase* AddGroupEntry(int kind, int width, int height, int mode, int headerIndex) {
    auto entry = std::make_unique<CLayerBase>();
    entry->SetKind(kind);
    entry->Resize(width, height);
    entry->SetBlendMode(mode);
    return Add(std::move(entry), headerIndex);
  }
  CLayerBase* Add(std::unique_ptr<CLayerBase> entry, int headerIndex) {
    SLayerGroupState state;
    state.headerIndex = headerIndex;
    entry->SetGroupState(state);
    array.Add(entry.get());
    owned.push_back(std::move(entry));
    return owned.back().get();
  }
};

// What the renderer does for one row: every entry from the bottom up.
inline void BlendStackRow(CLayerArray& layers, int band, int width, int y, PixelARGB* row) {
  float multiplier = 1.0f;
  for (int v = 0; v < layers.GetCount(); ++v) {
    CLayerBase* entry = layers[v];
    if (auto* paint = entry->HasPaint() ? dynamic_cast<CLayer*>(entry) : nullptr) {
      paint->BlendPaintRow(v, 0, width, y, row, multiplier);
    } else {
      entry->BlendGroupRow(band, layers, v, 0, width, y, &row, &multiplier);
    }
  }
}

// The renderer's band jobs in small: the canvas rows split into bands run
// as job-group jobs, every band's scratch rows ensured before they start.
inline std::vector<PixelARGB> BlendStackInBands(CLayerArray& layers, int width, int height,
                                                int bands, PixelARGB backdrop) {
  std::vector<PixelARGB> canvas(static_cast<size_t>(width) * height, backdrop);
  for (int v = 0; v < layers.GetCount(); ++v) layers[v]->EnsureScratchRows(bands);
  struct SBand {
    CLayerArray* layers;
    PixelARGB* canvas;
    int width, first, last, band;
  };
  std::vector<SBand> jobs;
  for (int band = 0; band < bands; ++band) {
    jobs.push_back(
        {&layers, canvas.data(), width, height * band / bands, height * (band + 1) / bands, band});
  }
  tCJobGroup group;
  for (SBand& job : jobs) {
    group.PostFunction(
        [](intptr_t argument) {
          const auto* b = reinterpret_cast<const SBand*>(argument);
          for (int y = b->first; y < b->last; ++y) {
            BlendStackRow(*b->layers, b->band, b->width, y,
                          b->canvas + static_cast<size_t>(y) * b->width);
          }
          return 0;
        },
        reinterpret_cast<intptr_t>(&job));
  }
  group.WaitAll();
  return canvas;
}
