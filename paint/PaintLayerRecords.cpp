/*
 * Turns a layer into tagged chunks and back. Write stores a full record with settings, grain and,
 * for a paint layer, its cells; WriteRasterCopy adds a paint record for the other kinds;
 * WriteRecord stores a short form that names the grain by key and leaves the cells out. Reading
 * goes through ReadTag, one chunk at a time, changing the layer as it goes. So order matters: the
 * settings must come before the inverted-grain mark, and the channel chunks right behind their
 * count.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "framework/base/ChunkHeader.h"
#include "framework/base/ChunkWalker.h"
#include "framework/base/Chunks.h"
#include "framework/base/MemBlock.h"
#include "framework/base/MemFile.h"
#include "framework/base/Progress.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/ImageExport.h"
#include "framework/imaging/ImageImport.h"
#include "paint/Layer.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerReadContext.h"
#include "paint/LayerRecordTags.h"
#include "paint/SelectionBox.h"
#include "paint/layers/LayerMessages.h"

using namespace layer_tags;

namespace {

constexpr int kChannels = 5;
constexpr int kChannelProgress[kChannels] = {4, 2, 2, 1, 1};
// Twelve values of four bytes: the colour, seven floats, two integers, then the layer's grain
// depth and scale. A change of layout in WriteSettings has to be made here and in ReadSettings
// too.
constexpr int kSettingsBytes = 12 * 4;

int Tag(uint32_t tag) { return static_cast<int>(tag); }

// The bounding box of the selected mask pixels inside the layer, or the
// whole layer when none is selected.
tCRect SelectedRect(CImage16* mask, const tCRect& layer) {
  const tCRect box = SelectedCellsBox(mask, layer);
  return box.left < box.right ? box : layer;
}

// The settings block as its chunk.
int WriteSettingsChunk(CLayer& layer, tCStream* stream, int positiveDepth, int canvasForm) {
  tCMemFile block;
  if (const int result = layer.WriteSettings(&block, positiveDepth, canvasForm)) return result;
  uint8_t bytes[kSettingsBytes];
  block.SetPosition(0);
  if (const int result = block.ReadExact(bytes, kSettingsBytes)) return result;
  return WriteChunkData(stream, Tag(kSettings), bytes, kSettingsBytes);
}

int WriteGrain(tCStream* stream, uint32_t tag, CImage8* grain) {
  return grain ? WriteChunkImage(stream, Tag(tag), grain, u"PNG") : kResultSuccess;
}

// The sides that the first channel record claims, read at its start
// without moving the stream, must lie within the reader's limit.
int CheckClaimedSides(tCStream* stream, int64_t recordStart) {
  const SLayerReadContext& context = GetLayerReadContext();
  if (context.maxWidth <= 0 && context.maxHeight <= 0) return kResultSuccess;
  const int64_t back = stream->GetPosition();
  int32_t width = 0;
  int32_t height = 0;
  int result = stream->SetPosition(recordStart);
  if (!result) result = stream->ReadInt32(&width);
  if (!result) result = stream->ReadInt32(&height);
  // The position is put back even when a read failed, since the caller's walk shares this stream;
  // the earlier error is the one kept.
  if (const int returned = stream->SetPosition(back); !result) result = returned;
  if (result) return kResultReadWriteFailed;
  if (width > context.maxWidth || height > context.maxHeight) return kResultInvalidFile;
  return kResultSuccess;
}

}  // namespace

int CLayer::WriteSettings(tCStream* stream, int positiveDepth, int canvasForm) {
  if (!stream) return kResultBadParameter;
  const auto Depth = [positiveDepth](float depth) {
    return positiveDepth ? std::fabs(depth) : depth;
  };
  CCanvasInfo canvas;
  if (canvasForm) QueryPaperSettings(*this, &canvas, kCanvasPaper);
  const float depth = Depth(m_grainDepth);
  // ReadSettings takes these seven by position: slots 0 to 3 and 6 describe the paper, slot 4 is
  // not used, and slot 5 is the layer's opacity. Outside the canvas form slots 1 and 3 repeat the
  // layer's own grain depth and scale.
  const float items[] = {canvasForm ? canvas.shine : 0.0f,
                         canvasForm ? Depth(canvas.grainDepth) : depth,
                         canvasForm ? canvas.reflect : 0.0f,
                         canvasForm ? canvas.grainScale : m_grainScale,
                         0.0f,
                         m_opacity,
                         canvasForm ? static_cast<float>(canvas.opacity) / 255.0f : 0.0f};
  if (const int result = stream->WriteUInt32(canvasForm ? canvas.colour : 0u)) return result;
  for (const float item : items) {
    if (const int result = stream->WriteFloat(item)) return result;
  }
  if (const int result = stream->WriteInt32(m_visible)) return result;
  if (const int result = stream->WriteInt32(canvasForm ? 1 : 0)) return result;
  // The layer's own depth and scale come last because in the canvas form the slots above hold the
  // paper's; ReadSettings takes the layer's values from here.
  if (const int result = stream->WriteFloat(depth)) return result;
  return stream->WriteFloat(m_grainScale);
}

int CLayer::WriteExtra(tCStream*, CImNav16*) { return kResultSuccess; }

int CLayer::WriteCells(tCStream* stream, CImage16* mask, tCProgress* progress) {
  const tCRect layer = m_paintCells.GetBounds();
  const tCRect rect = mask ? SelectedRect(mask, layer) : layer;
  CImNav16 maskNav(mask, &rect);
  CImNav16* walker = mask && maskNav.IsValid() ? &maskNav : nullptr;
  // The count has to come directly before the channel chunks: ReadChannels steps from it to the
  // next siblings and fails on a different tag.
  if (const int result = WriteChunkInt32(stream, Tag(kChannelCount), kChannels)) return result;
  const int written = m_paintCells.WriteChannelChunks(
      stream, walker, Tag(kChannel),
      [progress](int channel) { if (progress) progress->Advance(kChannelProgress[channel]); });
  if (written) return written;
  // The centre of the written box less the centre of the layer, which is taken to start at (0, 0).
  // A box of 100..300 by 50..150 in an 800 x 600 layer gives 200 - 400 = -200 and 100 - 300 =
  // -200.
  const tCPointF offset{(rect.left + rect.right) / 2.0f - layer.right / 2.0f,
                        (rect.top + rect.bottom) / 2.0f - layer.bottom / 2.0f};
  return WriteChunkPointF(stream, Tag(kContentOffset), offset);
}

int CLayer::Write(tCStream* stream, int, int firstLayer, CImage16* mask, tCProgress* progress) {
  if (!stream) return kResultBadParameter;
  int64_t header = 0;
  if (const int result = BeginChunk(stream, Tag(GetRecordTag()), &header)) return result;
  if (const int result = WriteSettingsChunk(*this, stream, 1, firstLayer)) return result;
  // On the first layer kGrain holds the paper's grain and the layer's own moves to kBottomGrain;
  // on other layers kGrain is the layer's own.
  if (firstLayer) {
    CCanvasInfo canvas;
    QueryPaperSettings(*this, &canvas, kCanvasPaper);
    if (const int result = WriteGrain(stream, kGrain, canvas.grainImage)) return result;
  }
  if (const int result = WriteGrain(stream, firstLayer ? kBottomGrain : kGrain, m_grainImage))
    return result;
  m_paintCells.FreeEmptyTiles();
  if (m_kind == kKindPaint) {
    if (const int result = WriteCells(stream, mask, progress)) return result;
  }
  // The settings above hold the depth without its sign, so a negative one needs this mark behind
  // them: -0.3 is read as 0.3 and then negated.
  if (m_grainDepth < 0.0f) {
    if (const int result = WriteChunkInt32(stream, Tag(kInvertedGrain), 1)) return result;
  }
  {
    const tCRect rect = mask ? SelectedRect(mask, m_paintCells.GetBounds()) : tCRect();
    CImNav16 maskNav(mask, &rect);
    if (const int result = WriteExtra(stream, mask && maskNav.IsValid() ? &maskNav : nullptr))
      return result;
  }
  if (const int result = EndChunk(stream, header)) return result;
  return WriteProperties(stream, 0);
}

// Gives a layer that is not a paint layer a second form made of plain cells, announced by a
// kRasterCopy mark. Paint layers return at once with success, because Write already stores their
// cells.
int CLayer::WriteRasterCopy(tCStream* stream, int, int firstLayer, tCProgress* progress) {
  if (m_kind == kKindPaint) return kResultSuccess;
  if (!stream) return kResultBadParameter;
  if (const int result = WriteChunkInt32(stream, Tag(kRasterCopy), 1)) return result;
  int64_t header = 0;
  if (const int result = BeginChunk(stream, Tag(kPaintRecord), &header)) return result;
  if (const int result = WriteSettingsChunk(*this, stream, 1, firstLayer)) return result;
  CImage8* grain = m_grainImage;
  // This copy carries one grain only: on the first layer the paper's takes the place of the
  // layer's own, and no kBottomGrain is written.
  if (firstLayer) {
    CCanvasInfo canvas;
    QueryPaperSettings(*this, &canvas, kCanvasPaper);
    grain = canvas.grainImage;
  }
  if (const int result = WriteGrain(stream, kGrain, grain)) return result;
  m_paintCells.FreeEmptyTiles();
  if (const int result = WriteCells(stream, nullptr, progress)) return result;
  if (m_grainDepth < 0.0f) {
    if (const int result = WriteChunkInt32(stream, Tag(kInvertedGrain), 1)) return result;
  }
  if (const int result = EndChunk(stream, header)) return result;
  return WriteProperties(stream, 0);
}

// The depth keeps its sign here, so no kInvertedGrain mark is needed. The grain comes back only if
// the backbone still finds it under the key.
int CLayer::WriteRecord(tCStream* stream) {
  if (!stream) return kResultBadParameter;
  if (const int result = WriteSettingsChunk(*this, stream, 0, 0)) return result;
  // The backbone's key, not the image's address: an address freed and
  // reused by another grain would name that grain.
  CLayerBackbone* backbone = GetLayerBackbone();
  if (m_grainImage && backbone) m_grainKey = backbone->KeepGrainImage(*m_grainImage, m_grainKey);
  const uint64_t identity = m_grainImage ? m_grainKey : 0;
  if (const int result = WriteChunkUInt64(stream, Tag(kGrainIdentity), identity)) return result;
  return WriteProperties(stream, 1);
}

int CLayer::ReadSettings(tCChunkWalker& walk) {
  m_legacyPaper = {};
  uint32_t colour = 0;
  float floats[7] = {};
  int32_t visible = 0;
  int32_t canvasForm = 0;
  if (const int result = walk.ReadValue(&colour)) return result;
  for (float& item : floats) {
    if (const int result = walk.ReadValue(&item)) return result;
  }
  if (const int result = walk.ReadValue(&visible)) return result;
  if (const int result = walk.ReadValue(&canvasForm)) return result;
  // The values the layer takes must be numbers; the paper's are checked
  // where old files use them.
  if (!std::isfinite(floats[5])) return kResultInvalidFile;
  m_legacyPaper = {colour, floats[0], floats[1], floats[2], floats[3], floats[6]};
  m_opacity = std::clamp(floats[5], 0.0f, 1.0f);
  m_visible = visible != 0;
  // The last two values are optional: a block of 40 bytes ends after canvasForm, and the layer
  // keeps the grain depth and scale it had.
  if (walk.Remaining() >= 8) {
    float depth = 0.0f;
    float scale = 0.0f;
    walk.ReadValue(&depth);
    walk.ReadValue(&scale);
    if (!std::isfinite(depth) || !std::isfinite(scale)) return kResultInvalidFile;
    m_grainDepth = depth;
    m_grainScale = scale;
  }
  m_dirtyRect = m_paintCells.GetBounds();
  return kResultSuccess;
}

int CLayer::ReadChannels(tCChunkWalker& walk, tCProgress* progress) {
  int32_t count = 0;
  if (const int result = walk.ReadValue(&count)) return result;
  // The count indexes the fixed spans array, so more than five must fail here; zero would leave no
  // first record for the size check.
  if (count < 1 || count > kChannels) return kResultReadWriteFailed;
  m_dirtyRect = m_paintCells.GetBounds();
  // The channel chunks follow as siblings; the walk moves on behind them.
  CPaintCellMap::SChannelSpan spans[kChannels];
  for (int channel = 0; channel < count; ++channel) {
    if (!walk.Next()) return walk.Error() ? kResultInvalidFile : kResultReadWriteFailed;
    if (static_cast<uint32_t>(walk.Tag()) != kChannel) return kResultReadWriteFailed;
    spans[channel] = {walk.PayloadStart(), walk.PayloadEnd()};
  }
  // Checked before the cells are read, so that a record claiming sides beyond the limit is turned
  // away while the cells are still untouched.
  if (const int result = CheckClaimedSides(walk.GetStream(), spans[0].begin)) return result;
  // Read in step, the cells are walked once for all channels.
  if (const int result = m_paintCells.ReadChannelRecords(walk.GetStream(), spans, count))
    return result;
  if (progress) {
    for (int channel = 0; channel < count; ++channel) progress->Advance(kChannelProgress[channel]);
  }
  m_dirtyRect = m_paintCells.GetBounds();
  return kResultSuccess;
}

int CLayer::ReadGrainChunk(tCChunkWalker& walk) {
  // Resize takes an int, so a bigger size could not be passed on; such a chunk is skipped and the
  // layer still loads.
  if (walk.Size() > INT32_MAX) return kResultSuccess;
  CMemBlock block;
  if (!block.Resize(static_cast<int>(walk.Size()), 0)) return kResultOutOfMemory;
  if (const int result = walk.ReadBytes(block.GetBuffer(), walk.Size())) return result;
  CImage8 grain;
  // An image that does not decode leaves the grain as it was.
  if (LoadImageFromMemory(&block, &grain, nullptr) == 0) SetGrainImage(&grain);
  return kResultSuccess;
}

int CLayer::ReadTag(tCChunkWalker& walk, tCProgress* progress) {
  switch (static_cast<uint32_t>(walk.Tag())) {
    case kSettings: return ReadSettings(walk);
    case kChannelCount: return ReadChannels(walk, progress);
    case kGrain:
      // In this context kGrain is the canvas's grain; the layer's own comes in kBottomGrain.
      if (GetLayerReadContext().GrainIsCanvasGrain()) return kResultSuccess;
      return ReadGrainChunk(walk);
    case kBottomGrain: return ReadGrainChunk(walk);
    case kGrainIdentity: {
      uint64_t identity = 0;
      CLayerBackbone* backbone = GetLayerBackbone();
      if (walk.Remaining() < 8 || !backbone) return kResultSuccess;
      walk.ReadValue(&identity);
      if (const CImage8* grain = backbone->FindGrainImage(identity)) {
        SetGrainImage(grain);
        // Kept with the image, so that the next WriteRecord offers the same key to KeepGrainImage.
        if (m_grainImage) m_grainKey = identity;
      }
      return kResultSuccess;
    }
    case kContentOffset: {
      tCPointF offset;
      if (walk.Remaining() < 8 || walk.ReadPointF(&offset)) offset = {};
      if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) return kResultInvalidFile;
      m_contentOffset = offset;
      return kResultSuccess;
    }
    case kInvertedGrain: {
      int32_t inverted = 0;
      if (const int result = walk.ReadValue(&inverted)) return result;
      // The fabs keeps a second mark, or a depth that is already negative, from turning the sign
      // back. Settings read after this would overwrite it.
      if (inverted) m_grainDepth = -std::fabs(m_grainDepth);
      return kResultSuccess;
    }
    default: return CLayerBase::ReadTag(walk, progress);
  }
}
