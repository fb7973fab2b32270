// The text layer as the painter types into it: starting and ending an
// edit, the keys and style changes that reach it as messages, and the
// report of the caret's style to the text tool.
#include <algorithm>
#include <cmath>

#include "framework/app/AppBase.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/text/RtfParser.h"
#include "paint/layers/LayerMessages.h"
#include "paint/textlayer/TextBoxGeometry.h"
#include "paint/textlayer/TextLayer.h"

namespace {

// Takes the painter's keys, style changes and end-of-edit requests as messages and applies them to
// the text widget. OnMessage measures the box before anything changes and hands size and bounds to
// HandleKey or HandleStyle, which alter the widget and then reflow from those old values.
// SetEditing brackets an edit: on entry it keeps the starting text and box, and on exit
// RecordEditForUndo compares them with the present state and writes at most one history record.
// After a key that may change the style at the caret, SendStyleToTool reports it to the text tool.
constexpr uint32_t kKeyOffered = 0xFF0010C6u;
constexpr uint32_t kCursorRequest = 0xFF0010C7u;
constexpr uint32_t kBold = 0xFF0010C8u;
constexpr uint32_t kUnderline = 0xFF0010C9u;
constexpr uint32_t kItalic = 0xFF0010CAu;
constexpr uint32_t kFontSize = 0xFF0010CBu;
constexpr uint32_t kColour = 0xFF0010CCu;
constexpr uint32_t kPaintValue = 0xFF0010CDu;
constexpr uint32_t kFont = 0xFF0010CEu;
constexpr uint32_t kAlignment = 0xFF0010CFu;
constexpr uint32_t kWholeStyle = 0xFF0010D0u;
constexpr uint32_t kEndEditing = 0xFF001149u;
constexpr int kVirtualControl = 0x11;
constexpr int kTextCursor = 5;

bool ControlDown() {
  CAppBase* app = GetApp();
  return app && app->IsControlDown();
}

// The document as RTF: two texts are the same edit when these agree.
bool SameDocument(CRichText& a, CRichText& b) {
  tCMemFile first;
  tCMemFile second;
  CRTFParser writer;
  // A failed write counts as a difference, so RecordEditForUndo then writes a record rather than
  // dropping the edit.
  if (writer.Write(first, a, 0, 0xFFFFFF) || writer.Write(second, b, 0, 0xFFFFFF)) return false;
  // The lengths must agree first: this form of std::equal has no end for the second buffer and
  // would read past a shorter one.
  return first.GetLength() == second.GetLength() &&
         std::equal(first.GetData(), first.GetData() + first.GetLength(), second.GetData());
}

// The widget's batch flag for the span of one key.
class CBatchScope {
 public:
  explicit CBatchScope(int& flag) : m_flag(flag) { m_flag = 1; }
  // The flag drops to 0, not to its earlier value, so this scope must not be opened inside another
  // batch. It also runs on an early return. Copying is deleted because a copy's destructor would
  // lower the flag too soon.
  ~CBatchScope() { m_flag = 0; }
  CBatchScope(const CBatchScope&) = delete;
  CBatchScope& operator=(const CBatchScope&) = delete;

 private:
  int& m_flag;
};

}  // namespace

int CTextLayer::CTextLayerRichTextWidget::SetEditing(int flag) {
  flag = flag ? 1 : 0;
  // A repeated call with the same state stops here, so a click into text already being edited does
  // not replace the snapshot or the noted start.
  if (!owner || flag == editing) return kResultSuccess;
  editing = flag;
  if (flag) {
    // Two starting states are kept. The snapshot serves Escape and the undo key, which swaps it
    // with the current text; m_editStart serves the history, also holds placement and rotation,
    // and is untouched by that swap.
    snapshot = m_text;
    owner->NoteEditStart();
    return RestartCaretBlink(1, 1);
  }
  // The highlight is cleared and the text rendered again before the edit is recorded.
  if (HasSelection()) {
    CollapseSelection(1);
    const tCRect bounds = RoundedRect(InflatedRect(owner->GetCanvasBounds(), 1.0f));
    owner->RedrawCanvasRect(bounds, 0);
    owner->RenderIntoPaint(bounds, 1, 1);
  }
  RestartCaretBlink(0, 1);
  // The undo record goes first: it puts the old text and box into the widget for a moment, and on
  // its normal path has restored the edited ones before the event is recorded.
  owner->RecordEditForUndo();
  owner->RecordTextLayerEvent();
  return kResultSuccess;
}

int CTextLayer::CTextLayerRichTextWidget::BeginEditing() { return SetEditing(1); }

// DragBox calls this too, after a drag during an edit. From then on the edit is compared with the
// text and box as they stood at the end of the drag.
void CTextLayer::NoteEditStart() {
  m_editStart.text = m_widget.GetRichText();
  m_editStart.placement = m_widget.placement;
  m_editStart.rotation = m_widget.rotation;
}

// An edit that changed the text enters the history once, as the layer
// was when the edit began; one that changed nothing writes no record. The
// start is put back for the moment the layer stack writes it.
void CTextLayer::RecordEditForUndo() {
  // This is a reference to the widget's live text, so the copy below must be taken before
  // SetRichText overwrites it.
  CRichText& now = m_widget.GetRichText();
  const bool moved = m_editStart.placement != m_widget.placement ||
                     m_editStart.rotation != m_widget.rotation;
  // A moved or turned box is reason enough for a record, and then the two documents are not
  // written out for comparison.
  if (!moved && SameDocument(m_editStart.text, now)) return;
  CRichText edited;
  edited = now;
  const tCPointF placement = m_widget.placement;
  const float rotation = m_widget.rotation;
  // The earlier flag is saved and restored, since an edit may end while a batch is already open.
  const int batch = m_widget.batchFlag;
  m_widget.batchFlag = 1;
  if (m_widget.SetRichText(m_editStart.text, 0) == kResultSuccess) {
    m_widget.placement = m_editStart.placement;
    m_widget.rotation = m_editStart.rotation;
    // Text, placement and rotation must all be the old ones at this call, because the message
    // carries the layer itself and not a copy of its state.
    SendToBackbone(layer_message::kTextAboutToChange, this, PayloadOf(static_cast<CLayerBase*>(this)));
    m_widget.SetRichText(edited, 0);
    m_widget.placement = placement;
    m_widget.rotation = rotation;
  }
  m_widget.batchFlag = batch;
}

int CTextLayer::SetRichText(const CRichText* text) {
  if (!text) return kResultBadParameter;
  return m_widget.SetRichText(*text, 1);
}

// What the widget cannot tell at the caret (the colour of an empty line,
// say) keeps the tool's own value, so that the report changes nothing
// there: a new line would otherwise turn the current colour black.
void CTextLayer::SendStyleToTool() {
  STextStyle style;
  // The attributes are set to -1, as in the empty font HandleStyle answers with, before the query
  // may fill them in.
  style.font.firstAttribute = -1;
  style.font.secondAttribute = -1;
  QueryBackbone(kMessageTextStyle, this, PayloadOf(&style));
  // Any answer but 1 is reported as off, so the flags, unlike size, colour and font, do not fall
  // back on the tool's value.
  style.bold = m_widget.GetStyleFlag(1) == 1 ? 1 : 0;
  style.italic = m_widget.GetStyleFlag(2) == 1 ? 1 : 0;
  style.underline = m_widget.GetStyleFlag(3) == 1 ? 1 : 0;
  const float size = m_widget.GetFontSize();
  if (size > 0.0f) style.size = size;
  uint32_t colour = 0;
  if (m_widget.GetTextColour(colour) == kResultSuccess) style.colour = colour;
  // The face is read into a copy, so a failed call cannot disturb the tool's font in the report.
  CRichTextFont font = style.font;
  if (m_widget.GetFontFace(font) == kResultSuccess) style.font = font;
  uint8_t paintValue = 0;
  if (m_widget.GetCustomByte(0, paintValue) == kResultSuccess) style.paintValue = paintValue;
  m_widget.GetAlignmentAll(style.alignment);
  SendToBackbone(kMessageTextStyle, this, PayloadOf(&style));
}

// Both arguments must be measured before the text changes; afterwards the old extent can no longer
// be had from the widget.
int CTextLayer::ReflowFrom(tCPoint oldSize, const tCRectF& oldBounds) {
  return Reflow(oldSize, oldBounds, 1);
}

// Returns kResultHandled for a key that was used, kResultSuccess for one left alone, and otherwise
// the error of the step that failed.
int CTextLayer::HandleKey(int key, tCPoint oldSize, const tCRectF& oldBounds) {
  if (!m_widget.editing) return kResultSuccess;
  CAppBase* app = GetApp();
  const bool control = ControlDown();
  // Return with Control or the extended-key flag ends the edit; a plain Return falls through and
  // is typed. Code 3 counts as Return only without Control, because Ctrl+C produces the same code.
  if (key == 13 || key == 10 || (key == 3 && !control)) {
    if ((app && app->GetExtendedKey()) || control) {
      m_widget.SetEditing(0);
      return kResultHandled;
    }
  }
  // Escape restores the snapshot before it ends the edit, so that RecordEditForUndo compares the
  // restored text and not the abandoned one.
  if (key == 27) {
    if (const int result = m_widget.SetRichText(m_widget.snapshot, 0)) return result;
    if (const int result = ReflowFrom(oldSize, oldBounds)) return result;
    m_widget.SetEditing(0);
    return kResultHandled;
  }
  // Undo swaps text and snapshot, so a second press redoes. With snapshot "ab" and text "abc", the
  // first press shows "ab" and keeps "abc", and the next brings "abc" back.
  if (key == 26 || ((key == 'z' || key == 'Z') && control)) {
    CRichText current;
    current = m_widget.GetRichText();
    if (const int result = m_widget.SetRichText(m_widget.snapshot, 0)) return result;
    m_widget.snapshot = current;
    // Typing goes on after the swapped-in text, not before its first letter.
    if (const int result = m_widget.SetCaretIndex(m_widget.GetRichText().text.GetLength(), 0))
      return result;
    if (const int result = ReflowFrom(oldSize, oldBounds)) return result;
    SendStyleToTool();
    return kResultHandled;
  }
  CWidget* taken = nullptr;
  {
    // The batch closes before ReflowFrom, so the reflow for the key runs with the flag down.
    CBatchScope batch(m_widget.batchFlag);
    if (const int result = m_widget.CRichTextWidget::OnKeyDown(&taken, key)) return result;
    SendStyleToTool();
  }
  if (const int result = ReflowFrom(oldSize, oldBounds)) return result;
  return taken ? kResultHandled : kResultSuccess;
}

// The answer to a style query goes on to the base handler; a set changes
// the selection, or only the typing style when nothing is selected.
int CTextLayer::HandleStyle(uint32_t code, int64_t payload, int set, tCPoint oldSize,
                            const tCRectF& oldBounds, bool& done) {
  // With done true OnMessage returns the result at once; with done false and no error the message
  // goes on to CLayer::OnMessage.
  done = true;
  // The payload is an address whose type depends on the code, so only the pointer that fits the
  // code may be read.
  auto* flag = PointerOf<int32_t>(payload);
  auto* number = PointerOf<float>(payload);
  const int kind = code == kBold ? 1 : code == kItalic ? 2 : 3;
  if (!set) {
    done = false;
    switch (code) {
      case kBold:
      case kItalic:
      case kUnderline: *flag = m_widget.GetStyleFlag(kind) == 1 ? 1 : 0; break;
      case kFontSize: *number = m_widget.GetFontSize(); break;
      case kColour: m_widget.GetTextColour(*PointerOf<uint32_t>(payload)); break;
      case kPaintValue: {
        uint8_t value = 0;
        m_widget.GetCustomByte(0, value);
        *number = static_cast<float>(value) / 255.0f;
        break;
      }
      case kFont: {
        auto* font = PointerOf<CRichTextFont>(payload);
        if (m_widget.GetFontFace(*font) != kResultSuccess) font->Set(tCString(), -1, -1);
        break;
      }
      case kAlignment: m_widget.GetAlignment(*flag); break;
      default: break;
    }
    return kResultSuccess;
  }
  switch (code) {
    case kBold:
    case kItalic:
    case kUnderline: m_widget.SetStyleFlag(kind, *flag ? 1 : 0, 1); break;
    case kFontSize:
      // Clamping would let a NaN through, so a size that is not finite is refused first.
      if (!std::isfinite(*number)) return kResultBadParameter;
      m_widget.SetFontSize(std::clamp(*number, 0.01f, 2000.0f), 1);
      break;
    case kColour: m_widget.SetTextColour(*PointerOf<uint32_t>(payload), 1); break;
    case kPaintValue: {
      // The 0 to 1 value is stored as a byte: 0.5 gives 127.5, which rounds to 128, and a later
      // query answers 128 / 255, about 0.502.
      const float value = std::isfinite(*number) ? std::clamp(*number, 0.0f, 1.0f) : 0.0f;
      const int byte = static_cast<int>(std::nearbyint(value * 255.0f));
      m_widget.SetCustomByte(0, byte, 0);
      m_widget.SetCustomByte(1, byte, 1);
      break;
    }
    case kFont: m_widget.SetFontFace(*PointerOf<CRichTextFont>(payload), 1); break;
    case kAlignment: {
      int all = 0;
      m_widget.GetAlignmentAll(all);
      const int wanted = std::clamp(*flag, 0, 3);
      // An alignment already in force needs no reflow, and the message passes on to the base
      // handler.
      if (wanted == all) {
        done = false;
        return kResultSuccess;
      }
      m_widget.SetAlignmentKeepingAnchor(&wanted, 0);
      break;
    }
    case kWholeStyle: {
      const auto* style = PointerOf<STextStyle>(payload);
      m_widget.SetStyleFlag(1, style->bold ? 1 : 0, 1);
      m_widget.SetStyleFlag(3, style->underline ? 1 : 0, 1);
      m_widget.SetStyleFlag(2, style->italic ? 1 : 0, 1);
      // An unusable size or an empty face name is skipped, not refused, so the rest of the style
      // still applies.
      if (std::isfinite(style->size) && style->size > 0.0f)
        m_widget.SetFontSize(std::clamp(style->size, 0.01f, 2000.0f), 1);
      if (!style->font.face.IsEmpty()) m_widget.SetFontFace(style->font, 1);
      int all = 0;
      m_widget.GetAlignmentAll(all);
      const int wanted = std::clamp(style->alignment, 0, 3);
      if (wanted != all) m_widget.SetAlignmentKeepingAnchor(&wanted, 0);
      break;
    }
    default: break;
  }
  const tChar* text = m_widget.GetText();
  const bool hasCharacters = text && text[0] != 0;
  // With a bare caret in existing text only the typing style changed, so no reflow is needed.
  // Alignment acts on whole lines, and a whole style may include it, so both always go on.
  if (hasCharacters && m_widget.GetCaret() == m_widget.GetAnchor() && code != kAlignment && code != kWholeStyle)
    return kResultSuccess;
  return ReflowFrom(oldSize, oldBounds);
}

int CTextLayer::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  const tCRectF oldBounds = InflatedRect(GetCanvasBounds(), 1.0f);
  const tCPoint oldSize(m_widget.GetWidth(), m_widget.GetHeight());
  switch (code) {
    case kKeyOffered: return HandleKey(static_cast<int>(payload), oldSize, oldBounds);
    case kCursorRequest: {
      auto* cursor = PointerOf<int32_t>(payload);
      auto* widget = dynamic_cast<CWidget*>(sender);
      CAppBase* app = GetApp();
      if (!cursor || !widget || !widget->GetBackdrop() || !app) break;
      tCPoint point;
      app->GetCursorPos(point);
      widget->GetBackdrop()->RootToLocalPoint(point);
      // The cursor position is now in box coordinates, where a margin of 3 is allowed: a box 100
      // wide accepts x from -3 to 103.
      WindowToBoxPoint(&point);
      *cursor = point.x >= -3 && point.y >= -3 && point.x <= m_widget.GetWidth() + 3 &&
                        point.y <= m_widget.GetHeight() + 3
                    ? kTextCursor
                    : 0;
      break;
    }
    case kEndEditing: m_widget.SetEditing(0); break;
    case layer_message::kToolSelected:
      if (static_cast<int>(payload) != layer_message::kTextToolId && m_widget.editing)
        m_widget.SetEditing(0);
      break;
    default:
      // The range test relies on the style codes being consecutive from kBold to kWholeStyle. A
      // zero payload is kept out because HandleStyle reads through it.
      if (code >= kBold && code <= kWholeStyle && payload != 0) {
        bool done = false;
        const int result = HandleStyle(code, payload, set, oldSize, oldBounds, done);
        if (done || result) return result;
      }
      break;
  }
  return CLayer::OnMessage(code, sender, payload, set);
}
