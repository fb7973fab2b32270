// A TextLayer event: the layer's index, the text's place and turn, and after
// "Text: {" the document as RTF on the lines that follow, up to the "}"
// that closes the block. The text replaces the document of the text layer
// at that index, or of a fresh text layer in place of a placeholder.
#include <algorithm>
#include <cstdint>

#include "canvas/Canvas.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/text/RichText.h"
#include "framework/text/RtfParser.h"
#include "paint/LayerBase.h"
#include "paint/layers/LayerManager.h"
#include "paint/textlayer/TextLayer.h"
#include "script/interpreter/ScriptText.h"
#include "script/playback/ScriptEventFields.h"
#include "script/recorder/ScriptManager.h"

namespace {

// A document far beyond any text layer's is not collected further.
constexpr int64_t kMaxTextLayerRtfBytes = 16 * 1024 * 1024;

// The index of the "}" that closes the block on this line, counting from
// depth; depth is carried to the next line when none does. A "}" or "{"
// right after a backslash is part of the text, unless that backslash is
// itself escaped: a text ending in a backslash writes "\\}".
int FindBlockClose(const tCString& line, int& depth) {
  const std::u16string_view text = line.View();
  bool escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'{' && !escaped) ++depth;
    if (text[i] == u'}' && !escaped && --depth < 0) return static_cast<int>(i);
    escaped = text[i] == u'\\' && !escaped;
  }
  return -1;
}

// As 16-bit units with a line end, which is how the RTF reader takes a
// stream that is not in narrow-text mode.
int AppendLine(tCMemFile& rtf, std::u16string_view text) {
  if (!text.empty()) {
    if (const int written = rtf.Write(text.data(), static_cast<int>(2 * text.size())))
      return written;
  }
  return rtf.Write(u"\r\n", 4);
}

}  // namespace

int CScriptManager::ReplayTextLayer(const tCString& text) {
  int32_t index = 0;
  tCPointF position{0.0f, 0.0f};
  float rotation = 0.0f;
  if (const int at = FindKeyValue(text, u"Idx:"); at >= 0) {
    if (const int read = ReadIntField(index, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"Loc:"); at >= 0) {
    if (const int read = ReadRPoint2DField(position, text, at)) return read;
    m_drawState.MapPoint(position, m_playbackScale);
  }
  if (const int at = FindKeyValue(text, u"Rot:"); at >= 0) {
    if (const int read = ReadRealField(rotation, text, at)) return read;
    rotation += m_drawState.rotation;
  }
  const int textAt = FindKeyValue(text, u"Text:");
  if (textAt < 0) return kResultSuccess;
  tCString opening = text.Tail(textAt);
  TrimScriptSpace(opening);
  if (!BeginsWith(opening, u'{')) return kResultBadParameter;

  tCMemFile rtf;
  for (int depth = 0;;) {
    if (IsAtFileEnd()) {
      ReportError(u"The text of a TextLayer event is not closed.");
      m_currentLine.Empty();
      return kResultCancelled;
    }
    if (const int read = ReadNextLine()) return read;
    const int close = FindBlockClose(m_currentLine, depth);
    const std::u16string_view line = m_currentLine.View();
    if (const int written =
            AppendLine(rtf, close < 0 ? line : line.substr(0, static_cast<size_t>(close))))
      return written;
    if (rtf.GetDataSize() > kMaxTextLayerRtfBytes) return kResultReadWriteFailed;
    if (close >= 0) {
      ConsumeScriptText(m_currentLine, close + 1);
      break;
    }
  }
  rtf.SetPosition(0);
  CRichText document;
  CRTFParser parser;
  if (const int parsed = parser.Read(rtf, document, static_cast<int>(rtf.GetDataSize())))
    return parsed;
  const float scale = m_drawState.PlaybackScale(m_playbackScale);
  if (scale != 1.0f) {
    if (const int scaled = document.ScaleFontSizes(scale)) return scaled;
  }

  CCanvas* canvas = nullptr;
  QueryBackbone(kQueryCanvas, this, PayloadOf(&canvas));
  CLayerManager* const layers = canvas ? canvas->GetLayerManager() : nullptr;
  if (!layers) return kResultCancelled;
  m_replay.canvas = canvas;
  index = std::min(index, layers->GetLayerCount() - 1);
  if (index < 0) return kResultBadParameter;
  CLayerBase* layer = layers->GetLayer(index);
  if (!layer) return kResultBadParameter;
  if (layer->IsFresh()) {
    layers->DeleteLayer(index);
    if (const int added = layers->AddLayer(1, 0, CLayerBase::kKindText, index, 0)) return added;
    SendToBackdrop(CLayerManager::kMessageStackChanged, this, 1);
    layer = layers->GetCurrentLayer();
  }
  auto* const textLayer = dynamic_cast<CTextLayer*>(layer);
  if (!textLayer || textLayer->GetKind() != CLayerBase::kKindText) return kResultBadParameter;
  return textLayer->SetTextAndPlacement(document, position, rotation);
}
