// The text inside a text layer's records: the document as RTF, the box's
// placement and rotation.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "framework/base/ChunkHeader.h"
#include "framework/base/ChunkWalker.h"
#include "framework/base/Chunks.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/text/RtfParser.h"
#include "paint/ToolSizeScale.h"
#include "paint/textlayer/TextBoxGeometry.h"
#include "paint/textlayer/TextLayer.h"

namespace {

int Tag(uint32_t tag) { return static_cast<int>(tag); }

// The whole document as RTF ending in the writer's zero; an empty document
// writes nothing.
int WriteRtf(CRichText& text, tCMemFile& rtf) {
  CRTFParser parser;
  return parser.Write(rtf, text, 0, 0xFFFFFF);
}

int WriteBoxChunks(tCStream* stream, tCPointF placement, float rotation) {
  if (const int result = WriteChunkPointF(stream, Tag(CTextLayer::kTagPlacement), placement))
    return result;
  return WriteChunkFloat(stream, Tag(CTextLayer::kTagRotation), rotation);
}

int WriteZeros(tCStream* stream, int64_t count) {
  static const uint8_t zeros[4096] = {};
  while (count > 0) {
    const int step = static_cast<int>(std::min<int64_t>(count, sizeof zeros));
    if (const int result = stream->Write(zeros, step)) return result;
    count -= step;
  }
  return kResultSuccess;
}

}  // namespace

int CTextLayer::WriteExtra(tCStream* stream, CImNav16*) {
  if (!stream) return kResultBadParameter;
  tCMemFile rtf;
  if (const int result = WriteRtf(m_widget.GetRichText(), rtf)) return result;
  if (rtf.GetLength() > 0) {
    if (rtf.GetLength() > INT32_MAX) return kResultOutOfMemory;
    if (const int result = WriteChunkData(stream, Tag(kTagText), rtf.GetData(),
                                          static_cast<int>(rtf.GetLength())))
      return result;
  }
  return WriteBoxChunks(stream, m_widget.placement, m_widget.rotation);
}

// The text part of the fixed form: one or more whole steps of 10012 bytes,
// the RTF chunk and its padding chunk filling them, so that a snapshot of
// any text swaps with one of the same text length. An empty text is
// padding alone.
int CTextLayer::WriteFixedTextPart(tCStream* stream) {
  tCMemFile rtf;
  if (const int result = WriteRtf(m_widget.GetRichText(), rtf)) return result;
  const int64_t length = rtf.GetLength();
  if (length > INT32_MAX - kFixedTextStep) return kResultOutOfMemory;
  const int64_t used = length > 0 ? kChunkHeaderSize + length : 0;
  // The padding chunk keeps at least one byte, as the single step always
  // had it.
  const int64_t steps = std::max<int64_t>(
      1, (used + kChunkHeaderSize + 1 + kFixedTextStep - 1) / kFixedTextStep);
  const int64_t padding = steps * kFixedTextStep - used - kChunkHeaderSize;
  if (length > 0) {
    if (const int result =
            WriteChunkData(stream, Tag(kTagText), rtf.GetData(), static_cast<int>(length)))
      return result;
  }
  const tCChunkHeader header{Tag(kTagPadding), padding};
  if (const int result = header.Write(stream)) return result;
  return WriteZeros(stream, padding);
}

int CTextLayer::WriteRecord(tCStream* stream) {
  if (!stream) return kResultBadParameter;
  if (const int result = WriteFixedTextPart(stream)) return result;
  if (const int result = WriteBoxChunks(stream, m_widget.placement, m_widget.rotation))
    return result;
  return CLayer::WriteRecord(stream);
}

int CTextLayer::ReadRecord(tCMemFile* stream, int64_t size, tCProgress* progress) {
  m_unreadableText = 0;
  if (const int result = CLayer::ReadRecord(stream, size, progress)) return result;
  // A text that did not decode keeps the cells it came with.
  if (m_unreadableText) return kResultSuccess;
  const tCRectF oldBounds = GetCanvasBounds();
  const tCPoint oldSize(m_widget.GetWidth(), m_widget.GetHeight());
  m_firstBaselineOffset = 0.0f;
  return Reflow(oldSize, InflatedRect(oldBounds, 1.0f), 0);
}

// The RTF is outside data: read from a copy of the chunk's payload alone,
// within the text limits. One that does not decode leaves an empty text
// and the cells as they were.
int CTextLayer::ReadTextChunk(tCChunkWalker& walk) {
  m_widget.SetPlainText(tCString(), 0);
  m_widget.rotation = 0.0f;
  m_widget.placement = {};
  const int64_t size = walk.Size();
  if (size <= 0) {
    if (CPaintCellMap* cells = GetPaintCellMap()) cells->ClearTiles();
    return CLayer::ResetPaint();
  }
  CRichText text;
  int decoded = kResultInvalidFile;
  if (size <= kMaxTextRtfBytes) {
    std::vector<uint8_t> bytes;
    tCMemFile rtf;
    try {
      bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
      return kResultOutOfMemory;
    }
    if (const int result = walk.ReadBytes(bytes.data(), size)) return result;
    if (rtf.Write(bytes.data(), static_cast<int>(size))) return kResultOutOfMemory;
    rtf.SetPosition(0);
    rtf.SetNarrowText(1);
    CRTFParser parser;
    decoded = parser.Read(rtf, text, static_cast<int>(size));
    if (decoded == kResultSuccess && text.text.GetLength() > kMaxTextCharacters)
      decoded = kResultInvalidFile;
  }
  if (decoded != kResultSuccess) {
    m_unreadableText = 1;
    return kResultSuccess;
  }
  if (CPaintCellMap* cells = GetPaintCellMap()) cells->ClearTiles();
  if (const int result = CLayer::ResetPaint()) return result;
  if (const int result = m_widget.SetRichText(text, 0)) return result;
  // A painting opened at another size scales its letters with it.
  return ToolSizeScale == 1.0f ? kResultSuccess : m_widget.ScaleFontSizes(ToolSizeScale, 0);
}

int CTextLayer::ReadTag(tCChunkWalker& walk, tCProgress* progress) {
  switch (static_cast<uint32_t>(walk.Tag())) {
    case kTagText: return ReadTextChunk(walk);
    // A value that is not a number leaves the box where it was.
    case kTagPlacement: {
      tCPointF placement;
      if (const int result = walk.ReadPointF(&placement)) return result;
      SetPlacement(placement * ToolSizeScale, m_widget.rotation);
      return kResultSuccess;
    }
    case kTagRotation: {
      float rotation = 0.0f;
      if (const int result = walk.ReadValue(&rotation)) return result;
      SetPlacement(m_widget.placement, rotation);
      return kResultSuccess;
    }
    case kTagPadding: return kResultSuccess;
    default: return CLayer::ReadTag(walk, progress);
  }
}
