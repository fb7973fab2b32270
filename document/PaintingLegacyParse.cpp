// The chunks of format-1 painting files: one paint layer whose colour,
// depth and shine come as full-size pictures, the paper colour on its own.

#include <algorithm>
#include <memory>
#include <new>

#include "document/PaintingContents.h"
#include "document/PaintingFileFormat.h"
#include "document/PaintingParsing.h"
#include "framework/base/MemBlock.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageImport.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "tools/base/ToolTable.h"

using namespace painting_file;

namespace {

constexpr int kTileSide = 128;

// The cell at x, y; the tile is made only when make is set.
CPaintCell* CellAt(CPaintCellMap& map, int x, int y, bool make) {
  CPaintCellMap::CPaintCellTile* tile = map.GetTile(map.GetTileIndex(x, y), make ? 0 : 1);
  if (!tile || !tile->GetCells()) return nullptr;
  // Cells lie row by row within a tile: x 130, y 5 falls in column 2 of row 5, so index 5 * 128 +
  // 2 = 642.
  return tile->GetCells() + (y % kTileSide) * kTileSide + (x % kTileSide);
}

}  // namespace

// Format 1 has a single layer, made by whichever chunk needs it first and shared by the later
// ones, so the pictures and the grain value may come in any order. The cast relies on format 1
// putting nothing but this CLayer into the list.
int CPaintingParser::LegacyLayer(CLayer** layer) {
  if (!m_contents->layers.empty()) {
    *layer = static_cast<CLayer*>(m_contents->layers.front().get());
    return kResultSuccess;
  }
  if (const int result = RequireSize()) return result;
  std::unique_ptr<CLayer> made(new (std::nothrow) CLayer());
  if (!made) return kResultOutOfMemory;
  made->SetKind(CLayerBase::kKindPaint);
  // The layer joins the contents only after it has its size; a failure here frees it and leaves
  // the list empty, so no half-made layer is found later.
  if (const int result = made->Resize(m_contents->width, m_contents->height)) return result;
  *layer = made.get();
  m_contents->layers.push_back(std::move(made));
  return kResultSuccess;
}

int CPaintingParser::ReadLegacyImage(uint32_t tag) {
  CLayer* layer = nullptr;
  if (const int result = LegacyLayer(&layer)) return result;
  // The block is sized with an int, so a larger payload must be refused before the cast below
  // would cut its size.
  if (m_walk.Size() > INT32_MAX) return kResultInvalidFile;
  CMemBlock block;
  if (!block.Resize(static_cast<int>(m_walk.Size()), 0)) return kResultOutOfMemory;
  if (const int result = m_walk.ReadBytes(block.GetBuffer(), m_walk.Size())) return result;
  CImage image;
  if (LoadImageFromMemory(&block, &image, nullptr) != 0) return kResultInvalidFile;
  // Pixel x, y goes to cell x, y without scaling, so the picture must match the painting exactly.
  if (image.GetWidth() != m_contents->width || image.GetHeight() != m_contents->height)
    return kResultInvalidFile;
  uint8_t* pixels = nullptr;
  if (image.LockAllPixels(&pixels) != 0 || !pixels) return kResultOutOfMemory;
  CPaintCellMap& map = *layer->GetPaintCellMap();
  int result = kResultSuccess;
  for (int y = 0; y < image.GetHeight() && !result; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(pixels + y * image.GetRowBytes());
    for (int x = 0; x < image.GetWidth(); ++x) {
      const uint32_t pixel = row[x];
      // Depth is the low 16 bits divided by 3, rounded down: 768 gives 256, 65535 gives 21845, and
      // 1 or 2 give 0, which counts as unused.
      const uint16_t depth = static_cast<uint16_t>((pixel & 0xFFFFu) / 3);
      const bool used = tag == kLegacyDepthImage ? depth != 0 : (pixel >> 24) != 0;
      // An unused pixel makes no tile, which keeps blank areas free of memory, but where a tile
      // already exists its cell is still written, zero included.
      CPaintCell* cell = CellAt(map, x, y, used);
      if (!cell) {
        // A missing cell is a failure only when the pixel needed one. The result ends the loop
        // after this row rather than returning, so the pixels are still unlocked below.
        if (used) result = kResultOutOfMemory;
        continue;
      }
      if (tag == kLegacyDepthImage) {
        cell->depth = depth;
      } else if (tag == kLegacyShineImage) {
        // Each picture writes its own field of the cell and leaves what the other two brought;
        // shine is taken from the pixel's top byte.
        cell->SetShine(pixel >> 24);
      } else {
        cell->colour = pixel;
      }
    }
  }
  image.UnlockAllPixels();
  return result;
}

int CPaintingParser::ReadLegacyChunk() {
  SPaintingContents& c = *m_contents;
  const uint32_t tag = static_cast<uint32_t>(m_walk.Tag());
  // When a document block is required it must come first, since the layer takes its size from it.
  if (m_requireDocument && !c.hasDocument && tag != kDocument) return kResultInvalidFile;
  switch (tag) {
    case kDocument: return ReadDocumentBlock();
    case kPaintColour: return ReadValue(&c.paintColour);
    case kCurrentTool: {
      std::optional<int> index;
      if (const int result = ReadValue(&index)) return result;
      // Old files store the tool as an index, which the tool table turns into the current tool's
      // value.
      c.currentTool = ToolOfOldFileIndex(*index);
      return kResultSuccess;
    }
    case kLegacyToolSize: {
      std::optional<int> size;
      if (const int result = ReadValue(&size)) return result;
      // The size is stored in hundredths: 250 becomes 2.5.
      c.legacyToolSize = static_cast<float>(*size) / 100.0f;
      return kResultSuccess;
    }
    case kLegacyStrokeCount: return ReadValue(&c.legacyStrokeCount);
    case kLegacyPaperColour: return ReadValue(&c.legacyPaperColour);
    case kLegacySurfaceR3:
    case kLegacySurfaceR4: {
      float value = 0.0f;
      if (const int result = ReadFloat(&value)) return result;
      (tag == kLegacySurfaceR3 ? c.legacyShine : c.legacyReflect) = std::clamp(value, 0.0f, 1.0f);
      return kResultSuccess;
    }
    case kLegacyLayerValueA: {
      float value = 0.0f;
      if (const int result = ReadFloat(&value)) return result;
      CLayer* layer = nullptr;
      if (const int result = LegacyLayer(&layer)) return result;
      // ReadFloat has already refused NaN and infinity, so the clamp gets a finite number.
      layer->SetGrainDepth(std::clamp(value, 0.0f, 1.0f));
      return kResultSuccess;
    }
    case kTracingShown:
    case kTracingAutomatic:
    case kTracingScaleMode: return ReadTracingChunk(tag);
    case kTracingImage: return ReadTracingImage();
    case kLegacyColourImage:
    case kLegacyDepthImage:
    case kLegacyShineImage: return ReadLegacyImage(tag);
    // An unknown tag is passed over unread, and the walk goes on with the next chunk.
    default: return kResultSuccess;
  }
}
