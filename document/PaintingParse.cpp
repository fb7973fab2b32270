// Checking a painting file whole: every chunk is read into the contents or
// proved sound before anything reaches the document.

#include <algorithm>
#include <cmath>
#include <new>

#include "content/stencils/FrisketWidget.h"
#include "document/PaintingContents.h"
#include "document/PaintingFileFormat.h"
#include "document/PaintingHeader.h"
#include "document/PaintingParsing.h"
#include "document/PaintingReader.h"
#include "framework/base/ChunkWalker.h"
#include "framework/base/MemFile.h"
#include "framework/base/Progress.h"
#include "framework/base/Result.h"
#include "paint/Layer.h"
#include "paint/LayerReadContext.h"
#include "paint/LayerRecordTags.h"
#include "paint/ResizeRequest.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/layers/LayerCreators.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/StickerLayerAccess.h"
#include "paint/layers/TextLayerAccess.h"

using namespace painting_file;

namespace {

constexpr uint32_t kRasterCopyMark = layer_tags::kRasterCopy;
// The share of cells a file may fill per byte it holds, as for paint.
constexpr int64_t kPaperBytesPerFileByte = 4096;

int KindOfRecord(uint32_t tag) {
  switch (tag) {
    case layer_tags::kPaintRecord: return CLayerBase::kKindPaint;
    case layer_tags::kGroupProperties: return CLayerBase::kKindGroupOpen;
    case layer_tags::kTextRecord: return CLayerBase::kKindText;
    case layer_tags::kStickerRecord: return CLayerBase::kKindSticker;
    default: return CLayerBase::kKindUnset;
  }
}

}  // namespace

int CPaintingParser::ReadFloat(float* value) {
  float read = 0.0f;
  if (const int result = m_walk.ReadValue(&read)) return result;
  if (!std::isfinite(read)) return kResultInvalidFile;
  *value = read;
  return kResultSuccess;
}

SPaintingView& CPaintingParser::View() {
  if (!m_contents->view) m_contents->view.emplace();
  return *m_contents->view;
}

void CPaintingParser::Skip(const char16_t* what) {
  m_contents->skipped += tCString(what);
  m_contents->skipped += tCString(u"\n");
}

int CPaintingParser::ReadDocumentBlock() {
  if (m_contents->hasDocument || m_chunks > 0) return kResultInvalidFile;
  tCString name;
  while (true) {
    uint16_t unit = 0;
    if (const int result = m_walk.ReadValue(&unit)) return result;
    if (unit == 0) break;
    const char16_t text[2] = {static_cast<char16_t>(unit), 0};
    name += tCString(text);
  }
  int32_t width = 0;
  int32_t height = 0;
  if (const int result = m_walk.ReadValue(&width)) return result;
  if (const int result = m_walk.ReadValue(&height)) return result;
  if (!IsPaintingSide(width) || !IsPaintingSide(height)) return kResultInvalidFile;
  m_contents->hasDocument = 1;
  m_contents->name = name;
  m_contents->width = width;
  m_contents->height = height;
  return kResultSuccess;
}

int CPaintingParser::RequireSize() {
  if (m_contents->width > 0) return kResultSuccess;
  if (m_requireDocument) return kResultInvalidFile;
  m_contents->width = m_fallbackWidth;
  m_contents->height = m_fallbackHeight;
  return m_contents->width > 0 && m_contents->height > 0 ? kResultSuccess : kResultInvalidFile;
}

int CPaintingParser::ReadLayerRecord(int kind) {
  if (const int result = RequireSize()) return result;
  const int count = static_cast<int>(m_contents->layers.size());
  if (count >= kMaxLayers) return kResultInvalidFile;
  std::unique_ptr<CLayerBase> layer(CreateLayerObject(kind));
  if (!layer) {
    // A kind this program does not make (text and sticker layers come from
    // libraries it may lack): its paint copy that follows stands in.
    m_lastWasStandIn = 0;
    m_lastWasMissing = 1;
    if (kind == CLayerBase::kKindText) Skip(u"Text layer (kept as paint)");
    return kResultSuccess;
  }
  layer->SetKind(kind);
  if (const int result = layer->Resize(m_contents->width, m_contents->height)) return result;
  SetLayerReadContext({count, static_cast<int>(m_contents->formatWord)});
  const int result = layer->ReadRecord(m_data, m_walk.Size(), &m_progress);
  SetLayerReadContext({});
  if (result) return result == kResultOutOfMemory ? result : kResultInvalidFile;
  // A text that does not decode leaves the layer to its paint copy.
  if (auto* text = dynamic_cast<CTextLayerAccess*>(layer.get()); text && text->HasUnreadableText()) {
    m_lastWasStandIn = 0;
    m_lastWasMissing = 1;
    Skip(u"Text layer with unreadable text (kept as paint)");
    return kResultSuccess;
  }
  // A sticker record without its list comes from a program that kept the
  // stickers as paint only; one whose list does not read keeps its paint.
  if (auto* stickers = dynamic_cast<CStickerLayerAccess*>(layer.get())) {
    const int state = stickers->GetStickerListState();
    if (state != CStickerLayerAccess::kStickerListRead) {
      m_lastWasStandIn = 0;
      m_lastWasMissing = 1;
      if (state == CStickerLayerAccess::kStickerListUnreadable)
        Skip(u"Sticker layer with unreadable stickers (kept as paint)");
      return kResultSuccess;
    }
  }
  if (auto* paint = dynamic_cast<CLayer*>(layer.get())) {
    if (const int fitted = FitToPainting(paint)) return fitted;
    paint->GetPaintCellMap()->FreeEmptyTiles();
    if (kind == CLayerBase::kKindPaint) {
      if (const int converted = ConvertOldPaper(paint, count)) return converted;
    }
  }
  m_lastWasStandIn = kind == CLayerBase::kKindText || kind == CLayerBase::kKindSticker;
  m_lastWasMissing = 0;
  m_contents->layers.push_back(std::move(layer));
  return kResultSuccess;
}

int CPaintingParser::FitToPainting(CLayer* layer) {
  const tCRect bounds = layer->GetPaintCellMap()->GetBounds();
  if (bounds.right == m_contents->width && bounds.bottom == m_contents->height)
    return kResultSuccess;
  SResizeRequest request;
  request.width = m_contents->width;
  request.height = m_contents->height;
  if (const int result = layer->ResizePoint(request)) return result;
  m_fitted.push_back({layer, bounds.right, bounds.bottom});
  return kResultSuccess;
}

// Named once the walk is over, by the name the property record brought, or
// by the layer's place from the bottom when it has none.
void CPaintingParser::NameFittedLayers() {
  for (const SFittedLayer& fitted : m_fitted) {
    const auto& layers = m_contents->layers;
    const auto at = std::find_if(layers.begin(), layers.end(),
                                 [&](const auto& layer) { return layer.get() == fitted.layer; });
    const tCString name = fitted.layer->GetName();
    const tCString layer = name.IsEmpty()
                               ? tCString(u"Layer ") + static_cast<int>(at - layers.begin() + 1)
                               : u"Layer \"" + name + u"\"";
    const tCString size = tCString(u" of ") + fitted.width + u" x " + fitted.height;
    Skip((layer + size + u" (fitted to the painting)").GetText());
  }
}

// Before format 3.0 every paint layer could carry a visible paper of its
// own; unless the file brings its canvas surface, the bottom layer's paper
// becomes the canvas and any other's a paper-filled layer beneath it. The
// old records kept depth and reflection in each other's places.
int CPaintingParser::ConvertOldPaper(CLayer* layer, int index) {
  const CLayer::SLegacyPaper& paper = layer->GetLegacyPaper();
  if (m_contents->formatWord >= SLayerReadContext::kCurrentFormat || m_contents->surfaceRecord >= 0 ||
      !(paper.opacity > 0.0f) || (paper.colour >> 24) == 0)
    return kResultSuccess;
  const float p1 = paper.shine;
  const float p2 = paper.depth;
  const float p3 = paper.reflect;
  const float p4 = paper.scale;
  if (!std::isfinite(p1) || !std::isfinite(p2) || !std::isfinite(p3) || !std::isfinite(p4) ||
      !std::isfinite(paper.opacity))
    return kResultInvalidFile;
  const float opacity = std::min(paper.opacity, 1.0f);
  if (index == 0) {
    CCanvasInfo surface;
    surface.colour = paper.colour | 0xFF000000u;
    surface.opacity = static_cast<int>(std::lround(opacity * 255.0f));
    surface.grainScale = p4;
    surface.grainDepth = p3;
    surface.shine = p1;
    surface.reflect = p2;
    m_contents->paperSurface = surface;
    return kResultSuccess;
  }
  if (index + 1 >= kMaxLayers) return kResultInvalidFile;
  // A filled layer costs its whole size: a small file may not claim more
  // than the paint of its own bytes could.
  m_paperCellBytes += int64_t{m_contents->width} * m_contents->height * sizeof(CPaintCell);
  if (m_paperCellBytes > kPaperBytesPerFileByte * m_data->GetLength()) return kResultInvalidFile;
  std::unique_ptr<CLayer> paperLayer(new (std::nothrow) CLayer());
  if (!paperLayer) return kResultOutOfMemory;
  paperLayer->SetKind(CLayerBase::kKindPaint);
  if (const int result = paperLayer->Resize(m_contents->width, m_contents->height)) return result;
  paperLayer->SetOpacity(opacity);
  const auto Byte = [](float value) {
    return static_cast<uint8_t>(std::clamp(std::lround(value * 255.0f), 0L, 255L));
  };
  const CPaintCell cell{paper.colour, 0, static_cast<uint8_t>(Byte(p1) & 0xFEu), Byte(p2)};
  {
    CPaintCellNav cells(paperLayer->GetPaintCellMap());
    cells.FillCells(&cell);
  }
  paperLayer->SetGrainDepth(p3);
  paperLayer->SetGrainScale(p4);
  paperLayer->SetGrainImage(layer->GetGrainImage());
  m_contents->layers.push_back(std::move(paperLayer));
  return kResultSuccess;
}

int CPaintingParser::ReadPropertyRecord() {
  if (m_lastWasMissing) {
    m_lastWasMissing = 0;
    return CheckContainer();
  }
  if (m_contents->layers.empty()) return kResultInvalidFile;
  CLayerBase* layer = m_contents->layers.back().get();
  const int result = layer->ReadRecord(m_data, m_walk.Size(), &m_progress);
  if (result) return result == kResultOutOfMemory ? result : kResultInvalidFile;
  return kResultSuccess;
}

// A container of another owner's chunks: its inner stream must walk clean.
int CPaintingParser::CheckContainer() {
  tCChunkWalker inner = m_walk.Inner();
  while (inner.Next()) {
  }
  return inner.Error() ? kResultInvalidFile : kResultSuccess;
}

int CPaintingParser::ReadChunk() {
  const uint32_t tag = static_cast<uint32_t>(m_walk.Tag());
  if (m_requireDocument && !m_contents->hasDocument && tag != kDocument) return kResultInvalidFile;
  SPaintingContents& c = *m_contents;
  switch (tag) {
    case kDocument: return ReadDocumentBlock();
    case kPaintColour: return ReadValue(&c.paintColour);
    case kMetallic: return ReadFinite(&c.metallic);
    case kRealBlending: return ReadValue(&c.realBlending);
    case kCurrentTool: return ReadValue(&c.currentTool);
    case kResolution: return ReadFinite(&c.resolution);
    case kSizeUnit: return ReadValue(&c.sizeUnit);
    case kLighting: return ReadValue(&c.lighting);
    case kCurrentLayer: return ReadValue(&c.currentLayer);
    case kZoom: return ReadFloat(&View().zoom);
    case kRotation: return ReadFloat(&View().rotation);
    case kViewPosition: return m_walk.ReadPoint(&View().topLeft);
    case kToolRecord: {
      if (m_walk.Size() < 4) return kResultInvalidFile;
      c.tools.push_back({m_walk.PayloadStart(), m_walk.PayloadEnd()});
      return kResultSuccess;
    }
    case kSurface: {
      // The surface's owner refuses a shorter one; it must not reach it.
      if (m_walk.Size() < CLayerManager::kSmallestSurfaceRecord) return kResultInvalidFile;
      if (const int result = CheckContainer()) return result;
      c.surfaceRecord = m_walk.PayloadStart() - kChunkHeaderSize;
      return kResultSuccess;
    }
    case kTracingShown:
    case kTracingAutomatic:
    case kTracingScaleMode:
    case kTracingOpacity:
    case kTracingScale:
    case kTracingFurther:
    case kTracingOffset: return ReadTracingChunk(tag);
    case kTracingImage: return ReadTracingImage();
    // A damaged group costs its window only, never the painting.
    case kReferenceRecord: {
      tCChunkWalker inner = m_walk.Inner();
      while (inner.Next()) {
      }
      if (inner.Error() || m_walk.Size() < 1)
        Skip(u"Reference image");
      else
        c.references.push_back({m_walk.PayloadStart(), m_walk.PayloadEnd()});
      return kResultSuccess;
    }
    case kLocalSwatches:
      c.localSwatches = SPaintingByteRange{m_walk.PayloadStart(), m_walk.PayloadEnd()};
      return kResultSuccess;
    // Read once into a stencil of no manager: a damaged record costs that
    // stencil only.
    case kStencilRecord: {
      CFrisketWidget scratch;
      tCStream* stream = m_walk.GetStream();
      if (m_walk.Size() < 1 || stream->SetPosition(m_walk.PayloadStart()) ||
          scratch.Read(stream, m_walk.Size()) != 0)
        Skip(u"Stencil");
      else
        c.stencils.push_back({m_walk.PayloadStart(), m_walk.PayloadEnd()});
      return kResultSuccess;
    }
    case kStickerSheets: {
      tCChunkWalker inner = m_walk.Inner();
      while (inner.Next()) {
      }
      if (inner.Error())
        Skip(u"Sticker sheets");
      else
        c.stickerSheets = SPaintingByteRange{m_walk.PayloadStart(), m_walk.PayloadEnd()};
      return kResultSuccess;
    }
    // Its owner reads it once the painting has opened.
    case kRecording:
      c.recording = SPaintingContents::SSpan{m_walk.PayloadStart(), m_walk.PayloadEnd()};
      return kResultSuccess;
    case kRasterCopyMark: m_skipPaintCopy = m_lastWasStandIn; return kResultSuccess;
    case layer_tags::kPaintRecord:
      if (m_skipPaintCopy) {
        m_skipPaintCopy = 0;
        return CheckContainer();
      }
      return ReadLayerRecord(CLayerBase::kKindPaint);
    case layer_tags::kGroupProperties:
    case layer_tags::kTextRecord:
    case layer_tags::kStickerRecord: return ReadLayerRecord(KindOfRecord(tag));
    case layer_tags::kPaintProperties:
    case layer_tags::kTextProperties: return ReadPropertyRecord();
    default: return kResultSuccess;
  }
}

int CPaintingParser::Run() {
  int format = 0;
  uint32_t word = 0;
  if (const int result = ReadPaintingHeader(m_data, &format, &word)) return result;
  m_contents->legacy = format == 1;
  m_contents->formatWord = word;
  const int64_t length = m_data->GetLength();
  m_walk = tCChunkWalker(m_data, m_data->GetPosition(), length);
  while (m_walk.Next()) {
    // Every byte of the chunk is there, so a value that does not fit it is
    // damage, not truncation.
    const int result = m_contents->legacy ? ReadLegacyChunk() : ReadChunk();
    if (result) return result == kResultOutOfMemory ? result : kResultInvalidFile;
    ++m_chunks;
    m_progress.SetFraction(static_cast<float>(m_walk.PayloadEnd()) / static_cast<float>(length));
  }
  // The walker answers 25 for a negative size, 16 for a chunk that is cut
  // short or claims more than the file holds.
  if (const int error = m_walk.Error())
    return error == kResultReadWriteFailed ? kResultReadWriteFailed : kResultInvalidFile;
  if (m_requireDocument && !m_contents->hasDocument) return kResultInvalidFile;
  NameFittedLayers();
  return kResultSuccess;
}

int ParsePaintingData(tCMemFile* data, int requireDocument, int fallbackWidth,
                      int fallbackHeight, SPaintingContents* contents) {
  if (!data || !contents) return kResultBadParameter;
  CPaintingParser parser(data, requireDocument, fallbackWidth, fallbackHeight, contents);
  return parser.Run();
}
