#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "document/PsdLayerRecords.h"

class CLayerBase;
class tCStream;

// The document the records are read into.
struct PsdPaintingShape {
  int width = 0;
  int height = 0;
  int bytesPerSample = 1;
  // Where the layer-info section, and so the channel data, ends.
  int64_t end = 0;
  // The cells the records may make in all.
  int64_t cellBudget = 0;
};

// What any layer of the document costs before it holds paint, counted in
// cells: its tables of tiles.
int64_t PsdLayerOverhead(int width, int height);

// Makes one layer per record, in file order, and reads the records' channel
// data, which follows at the stream's position, straight into the layers'
// cells. A record with section type 1, 2 or 3 becomes a group entry of that
// kind and its data is skipped; every other record is a paint layer of the
// document's size: the channels -1 to 3 (alpha, red, green, blue, grey)
// place their samples at the record's bounds, cut to the layer; without an
// alpha channel every cell becomes opaque. Each layer takes the record's
// visibility, opacity, trimmed name and blend mode. Paint depth is left to
// the caller.
// Nothing is decoded before the records are known to make at most the
// budget's cells: a record with alpha may fill its bounds, one without
// fills the whole layer.
// 0; 5 for records that would make more cells than the budget; 17 for a record wider or taller than 30000, channel data that leaves
// the section or whose length cannot hold its rows; 16 for a damaged packed
// row or data cut off; 5 when memory runs out.
int PsdReadPaintingLayers(tCStream* stream, const PsdPaintingShape& shape,
                          const PsdLayerRecordList& records,
                          std::vector<std::unique_ptr<CLayerBase>>* layers);
