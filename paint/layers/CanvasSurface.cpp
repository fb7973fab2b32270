// The canvas surface: the paper's colour, grain and lighting values, kept
// with the stack, exchanged with canvas settings and stored in paintings.

#include <cmath>
#include <new>

#include "framework/base/ChunkWalker.h"
#include "framework/base/Chunks.h"
#include "framework/base/MemBlock.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageCopy.h"
#include "framework/imaging/ImageExport.h"
#include "framework/imaging/ImageImport.h"
#include "paint/CanvasInfo.h"
#include "paint/Layer.h"
#include "paint/ToolSizeScale.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/LayerTexts.h"

namespace {

// The first tag opens the record and the others mark the chunks inside it. Stored paintings carry
// these numbers, so a tag must keep its value and meaning; ReadSurfaceTag passes over a tag it has
// no case for.
constexpr uint32_t kSurfaceRecord = 0xFF003E00u;
constexpr uint32_t kGrain = 0xFF003E01u;
constexpr uint32_t kColour = 0xFF003E02u;
constexpr uint32_t kShine = 0xFF003E03u;
constexpr uint32_t kReflect = 0xFF003E04u;
constexpr uint32_t kOpacity = 0xFF003E05u;
constexpr uint32_t kDepth = 0xFF003E06u;
constexpr uint32_t kScale = 0xFF003E07u;
constexpr uint32_t kSurfaceFlag = 0xFF003E08u;
// The program's own paper grain.
constexpr int kDefaultGrainResource = 80;

// The set top bit makes these tags negative as int: 0xFF003E01 becomes -16761343. ReadSurfaceTag
// casts back before it compares.
int Tag(uint32_t tag) { return static_cast<int>(tag); }

// A float of the record: one that is not a finite number leaves the value.
int ReadFinite(tCChunkWalker& walk, float* value) {
  float read = 0.0f;
  if (const int result = walk.ReadValue(&read)) return result;
  if (std::isfinite(read)) *value = read;
  return kResultSuccess;
}

}  // namespace

// The length is known only once the chunks are out, so a zero holds its place until then. With the
// tag at byte 100, the length sits at 104 and the payload starts at 112; if the chunks end at 184,
// 72 is written at 104. The stream must be able to seek back. The first failure skips the
// remaining writes and is returned.
int CLayerManager::WriteSurfaceRecord(tCStream* stream, int includeGrain) {
  if (!stream) return kResultBadParameter;
  int result = stream->WriteUInt32(kSurfaceRecord);
  if (!result) result = stream->WriteInt64(0);
  const int64_t payload = stream->GetPosition();
  // Without a grain no chunk is written, and a reader that meets none keeps the grain it has.
  if (!result && includeGrain && grainImage && grainImage->HasPixels())
    result = WriteChunkImage(stream, Tag(kGrain), grainImage, tCString(u"PNG"));
  if (!result) result = WriteChunkUInt32(stream, Tag(kColour), paperColour);
  if (!result) result = WriteChunkFloat(stream, Tag(kShine), shine);
  if (!result) result = WriteChunkFloat(stream, Tag(kReflect), reflect);
  if (!result) result = WriteChunkFloat(stream, Tag(kOpacity), opacity);
  if (!result) result = WriteChunkFloat(stream, Tag(kDepth), depth);
  if (!result) result = WriteChunkFloat(stream, Tag(kScale), scale);
  if (!result) result = WriteChunkInt32(stream, Tag(kSurfaceFlag), surfaceFlag);
  if (result) return result;
  const int64_t end = stream->GetPosition();
  result = stream->SetPosition(payload - 8);
  if (!result) result = stream->WriteInt64(end - payload);
  // Back to the end, or the next write would land on the chunks.
  if (!result) result = stream->SetPosition(end);
  return result;
}

int CLayerManager::ReadSurfaceRecord(tCStream* stream) {
  if (!stream) return kResultBadParameter;
  uint32_t tag = 0;
  int64_t length = 0;
  if (const int result = stream->ReadExactValue(&tag)) return result;
  if (const int result = stream->ReadExactValue(&length)) return result;
  const int64_t payload = stream->GetPosition();
  // Compared by subtraction, since payload + length could overflow for a huge length.
  if (length < kSmallestSurfaceRecord || length > stream->GetLength() - payload)
    return kResultReadWriteFailed;
  // The walker refuses inner lengths that step back or leave the record.
  tCChunkWalker walk(stream, payload, payload + length);
  while (walk.Next()) ReadSurfaceTag(walk);
  // The stream goes to the record's end wherever the walk stopped, so that the next reader starts
  // right after it. Values read before a walk error stay applied.
  const int seek = stream->SetPosition(payload + length);
  return walk.Error() ? kResultReadWriteFailed : seek;
}

int CLayerManager::ReadSurfaceTag(tCChunkWalker& walk) {
  switch (static_cast<uint32_t>(walk.Tag())) {
    case kGrain: {
      // A grain that cannot be had leaves the one there is.
      CMemBlock block;
      // The size is checked before the cast to int could cut it short.
      if (walk.Size() > INT32_MAX || !block.Resize(static_cast<int>(walk.Size()), 0))
        return kResultSuccess;
      CImage8 grain;
      if (walk.ReadBytes(block.GetBuffer(), walk.Size()) == kResultSuccess &&
          LoadImageFromMemory(&block, &grain, nullptr) == kResultSuccess)
        SetGrainImage(&grain);
      return kResultSuccess;
    }
    case kColour: return walk.ReadValue(&paperColour);
    case kShine: return ReadFinite(walk, &shine);
    case kReflect: return ReadFinite(walk, &reflect);
    case kOpacity: {
      const int result = ReadFinite(walk, &opacity);
      // Runs even when ReadFinite stored nothing, so opacity lies within 0 to 1 after this chunk.
      opacity = std::fmin(std::fmax(opacity, 0.0f), 1.0f);
      return result;
    }
    case kDepth: return ReadFinite(walk, &depth);
    case kScale: {
      // Still NAN after the call if ReadFinite stored nothing, and then the scale stays as it was.
      float read = NAN;
      const int result = ReadFinite(walk, &read);
      if (std::isfinite(read)) scale = read * ToolSizeScale;
      return result;
    }
    case kSurfaceFlag: return walk.ReadValue(&surfaceFlag);
    default: return kResultSuccess;
  }
}

// A nonzero toManager copies the settings in, zero copies them out. Opacity is a whole number up
// to 255 in the settings and a fraction here: 51 comes in as 0.2 and goes out as 51 again.
int CLayerManager::ExchangeCanvasInfo(CCanvasInfo* info, int toManager) {
  if (!info) return kResultSuccess;
  if (toManager) {
    scale = info->grainScale;
    paperColour = info->colour;
    shine = info->shine;
    reflect = info->reflect;
    depth = info->grainDepth;
    opacity = static_cast<float>(info->opacity) / 255.0f;
    if (info->grainImage) SetGrainImage(info->grainImage);
    return kResultSuccess;
  }
  info->grainScale = scale;
  info->colour = paperColour;
  info->shine = shine;
  info->reflect = reflect;
  info->grainDepth = depth;
  info->opacity = static_cast<int>(std::nearbyint(opacity * 255.0f));
  info->grainImage = grainImage;
  return kResultSuccess;
}

// Keeps an 8-bit copy, so the caller's image stays its own. The old grain goes first: a null or
// empty image, or a failed copy, leaves no grain.
void CLayerManager::SetGrainImage(const CImageBase* image) {
  // Handing back the current grain must change nothing: it would otherwise be deleted below and
  // then read as the source.
  if (image == grainImage) return;
  if (grainImage && !grainImage->IsPooled()) delete grainImage;
  grainImage = nullptr;
  if (!image || !image->HasPixels()) return;
  auto* copy = new (std::nothrow) CImage8(image->GetWidth(), image->GetHeight());
  // Copying only reads the source.
  if (!copy || !copy->HasPixels() || CopyImage(copy, const_cast<CImageBase*>(image)) != 0) {
    delete copy;
    return;
  }
  grainImage = copy;
}

int CLayerManager::ResetForNewPainting(const SCanvasSetUp& request) {
  const CCanvasInfo defaults;
  const CCanvasInfo& surface = request.surface ? *request.surface : defaults;
  DestroyLayers(0, layers.GetCount() - 1);
  // Let go before the pool is cleared, because SetGrainImage below would otherwise call IsPooled
  // on an image the pool may no longer hold.
  if (grainImage && grainImage->IsPooled()) grainImage = nullptr;
  pool.Clear();
  auto* first = new (std::nothrow) CLayer();
  if (!first) return kResultOutOfMemory;
  // Until Add succeeds the layer belongs to this function; after that the stack holds it, so the
  // later failures return without deleting it.
  if (layers.Add(first) != kResultSuccess) {
    delete first;
    return kResultOutOfMemory;
  }
  if (const int result = first->Resize(request.width, request.height)) return result;
  first->SetName(autoName ? LayerText(layer_text::kFirstLayerName) : tCString());
  currentIndex = 0;
  delete scratchLayer;
  scratchLayer = new (std::nothrow) CLayer();
  if (!scratchLayer) return kResultOutOfMemory;
  if (const int result = scratchLayer->Resize(request.width, request.height)) return result;
  // The paper is made opaque whatever alpha the settings carry: 0x00F0E8D8 becomes 0xFFF0E8D8.
  paperColour = surface.colour | 0xFF000000u;
  shine = surface.shine;
  reflect = surface.reflect;
  depth = surface.grainDepth;
  scale = surface.grainScale;
  opacity = static_cast<float>(surface.opacity) / 255.0f;
  if (surface.grainImage) {
    SetGrainImage(surface.grainImage);
  } else {
    CImage8 grain;
    if (grain.LoadFromResourceId(kDefaultGrainResource, nullptr, nullptr) == kResultSuccess)
      SetGrainImage(&grain);
  }
  // The layer takes the depth and scale just stored above, and its preview is refreshed only after
  // both are set.
  first->SetGrainDepth(depth);
  first->SetGrainScale(scale);
  first->RefreshPreview(static_cast<float>(request.width), static_cast<float>(request.height));
  first->SetFresh(1);
  return kResultSuccess;
}
