#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "paint/Layer.h"
#include "paint/layers/LayerManager.h"
#include "tests/paint/PaintMapTesting.h"

// FNV-1a over the place and bytes of every cell that holds anything.
inline uint64_t HashLayerCells(CLayerBase* base) {
  auto* layer = dynamic_cast<CLayer*>(base);
  uint64_t hash = 1469598103934665603u;
  if (!layer) return hash;
  auto mix = [&](const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211u;
  };
  CPaintCellMap& map = *layer->GetPaintCellMap();
  for (int y = 0; y < layer->GetHeight(); ++y) {
    for (int x = 0; x < layer->GetWidth(); ++x) {
      const CPaintCell* cell = CellAt(map, x, y);
      static const uint8_t zero[sizeof(CPaintCell)] = {};
      if (!cell || std::memcmp(cell, zero, sizeof zero) == 0) continue;
      const int at[2] = {x, y};
      mix(at, sizeof at);
      mix(cell, sizeof *cell);
    }
  }
  return hash;
}

// What a person sees of every layer: its kind, name, opacity, visibility,
// blend mode, lock, group, pending-kind mark and cells; bottom first.
inline std::vector<std::string> LookOfStack(CLayerManager& stack) {
  std::vector<std::string> look;
  for (int i = 0; i < stack.GetLayerCount(); ++i) {
    CLayerBase* layer = stack.GetLayer(i);
    char line[256];
    std::snprintf(line, sizeof line, "%d '%s' o%.3f v%d b%d l%d g%d f%d #%016llx",
                  layer->GetKind(), layer->GetName().ToNarrow().c_str(), layer->GetOpacity(),
                  layer->IsVisible(), layer->GetBlendMode(), layer->GetTransparencyLock(),
                  layer->GetGroupHeaderIndex(), layer->IsFresh(),
                  static_cast<unsigned long long>(HashLayerCells(layer)));
    look.emplace_back(line);
  }
  return look;
}
