/*
 * Keeps the style that new text takes and holds it in step with the edited text and with the
 * application's colour and metallic value. SetProperty stores a change and sends it through the
 * backbone, while GetProperty asks the backbone first and stores the answer. A style reported by
 * the editor arrives in OnToolMessage and goes to ApplyEditorStyle, which raises applyingStyle so
 * that the setters store without sending. WriteSettings and ReadSettings turn the style into
 * tagged chunks and back. The font property is an index into m_fonts, so the pane's face list must
 * keep the same order.
 */
#include "tools/TextTool.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "framework/base/Chunks.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/imaging/ImageList.h"
#include "framework/text/RichTextFontList.h"
#include "framework/text/TextList.h"
#include "tools/base/ToolProperty.h"

namespace {

constexpr const char16_t* kDefaultFace = u"Calibri";
// In characters. It must stay above kMaxFaceCharacters, or the padding length worked out in
// WriteSettings could go below zero.
constexpr int kFaceRoom = 260;
// A face longer than this many bytes in a record is no face name.
constexpr int64_t kMaxFaceChunkBytes = 4096;
constexpr int kFaceListValueBase = 0x17200000;

// The tags have their top bit set and do not fit a positive int; the cast hands their bits to the
// chunk writers, which are called with an int.
int Tag(uint32_t tag) { return static_cast<int>(tag); }

// Two fonts may share a face and differ in their attributes, so all three fields must agree.
bool SameFont(const CRichTextFont& a, const CRichTextFont& b) {
  return a.face == b.face && a.firstAttribute == b.firstAttribute &&
         a.secondAttribute == b.secondAttribute;
}

// The face of a string chunk: its units up to the line end or the zero.
tCString FaceOfChunk(const std::vector<uint8_t>& bytes) {
  std::u16string face;
  // Two bytes make one unit, low byte first: 0x43 0x00 gives 0x0043, the letter C. An odd last
  // byte is left out, as i + 1 must still lie inside the chunk.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const char16_t unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (unit == 0 || unit == u'\r' || unit == u'\n') break;
    face.push_back(unit);
  }
  return tCString(face.c_str());
}

}  // namespace

CTextTool::CTextTool() : CToolBase(kToolId) {
  SetAutoClean(0);
  ResetTextStyle();
}

// Fills the fields without sending anything, so the constructor can use it too; ResetToDefaults
// sends the result itself.
void CTextTool::ResetTextStyle() {
  style.Reset();
  style.size = kDefaultFontSize;
  style.font.Set(tCString(kDefaultFace), -1, -1);
  style.colour = 0xFF000000u;
}

int CTextTool::ResetToDefaults() {
  CToolBase::ResetToDefaults();
  ResetTextStyle();
  return SendToBackbone(kMessageWholeStyle, this, PayloadOf(&style));
}

// The pressure plays no part: the size setting alone runs from the smallest nib to the largest. A
// setting of 0.5 gives 2.5 + 0.5 * 72.5 = 38.75.
float CTextTool::GetNibSize(float) {
  return GetMinNibSize() + GetSize() * (GetMaxNibSize() - GetMinNibSize());
}

// Without a font list the count is 0, and the callers' loops and checks on it then keep them from
// reaching through a null m_fonts.
int CTextTool::FontCount() const { return m_fonts ? m_fonts->GetCount() : 0; }

// A record or a script may carry any number: the size comes into the
// property's range (not a number gives the default), the flags become 0
// or 1 and the alignment one of the four the text knows.
void CTextTool::KeepStyleInRange() {
  // Infinity gives the default of 24 too, not the nearer limit, while a finite 5000 comes down to
  // 1000.
  style.size = std::isfinite(style.size) ? std::clamp(style.size, kMinFontSize, kMaxFontSize)
                                         : kDefaultFontSize;
  style.bold = style.bold ? 1 : 0;
  style.italic = style.italic ? 1 : 0;
  style.underline = style.underline ? 1 : 0;
  style.alignment = std::clamp(style.alignment, 0, kLastAlignment);
}

// Each chunk is written only if those before it succeeded, and the first failure is returned. The
// chunks already written stay in the stream.
int CTextTool::WriteSettings(tCStream* stream) {
  if (!stream) return kResultBadParameter;
  const tCString face = style.font.face.Left(kMaxFaceCharacters);
  // The first attribute takes the low half and the second the high half. Both go through uint32_t
  // because a negative value would otherwise be sign-extended: a first attribute of -1 would fill
  // the high half with ones and wipe out the second.
  const uint64_t attributes = static_cast<uint32_t>(style.font.firstAttribute) |
                              static_cast<uint64_t>(static_cast<uint32_t>(style.font.secondAttribute))
                                  << 32;
  // The zeros fill what the face leaves of its room, two bytes a character: the seven of Calibri
  // leave 253, which makes 506 bytes.
  const std::vector<uint8_t> padding(static_cast<size_t>((kFaceRoom - face.GetLength()) * 2), 0);
  int result = WriteChunkInt32(stream, Tag(kTagBold), style.bold);
  if (!result) result = WriteChunkInt32(stream, Tag(kTagUnderline), style.underline);
  if (!result) result = WriteChunkInt32(stream, Tag(kTagItalic), style.italic);
  if (!result) result = WriteChunkFloat(stream, Tag(kTagFontSize), style.size);
  if (!result) result = WriteChunkString(stream, Tag(kTagFace), face);
  if (!result)
    result = WriteChunkData(stream, Tag(kTagFacePadding), padding.data(),
                            static_cast<int>(padding.size()));
  if (!result) result = WriteChunkUInt64(stream, Tag(kTagAttributes), attributes);
  if (!result) result = WriteChunkInt32(stream, Tag(kTagAlignment), style.alignment);
  return result;
}

// A block that does not fit its stream, or a chunk that runs past the
// block, changes nothing: the style is read into a copy and taken over
// only when the whole block was read.
int CTextTool::ReadSettings(tCStream* stream, int length) {
  if (!stream) return kResultBadParameter;
  const int64_t start = stream->GetPosition();
  const int64_t available = stream->GetLength() - start;
  if (start < 0 || length < 0 || length > available) return kResultInvalidFile;
  // The chunks are read straight into style, so this copy is what brings the old values back when
  // a chunk header turns out bad.
  const STextToolStyle before = style;
  int64_t offset = 0;
  while (offset < length) {
    uint32_t tag = 0;
    int64_t size = 0;
    int result = stream->ReadUInt32(&tag);
    if (!result) result = stream->ReadInt64(&size);
    // A header is 12 bytes, 4 of tag and 8 of size. In a block of 40 bytes with offset at 16, a
    // size of 12 still fits and 13 does not. With fewer than 12 bytes left the limit is negative,
    // so every size fails.
    if (!result && (size < 0 || size > length - offset - 12)) result = kResultInvalidFile;
    if (result) {
      style = before;
      // The stream is put at the end of the block even on failure, so that a caller can go on with
      // what follows it.
      stream->SetPosition(start + length);
      return result;
    }
    ReadSettingChunk(stream, tag, size);
    // The step comes from the size in the header, not from what was read, so unknown tags and the
    // unread rest of a longer chunk are passed over. A chunk holding one int moves the offset by
    // 16.
    offset += 12 + size;
    if (const int moved = stream->SetPosition(start + offset)) return moved;
  }
  if (const int moved = stream->SetPosition(start + length)) return moved;
  // The ranges are restored before the style is sent, so the edited text never gets the raw
  // numbers of the record.
  KeepStyleInRange();
  return SendToBackbone(kMessageWholeStyle, this, PayloadOf(&style));
}

int CTextTool::ReadSettingChunk(tCStream* stream, uint32_t tag, int64_t length) {
  // A value is read only from a chunk that holds it.
  const int64_t needed = tag == kTagAttributes ? 8 : tag == kTagFace ? 0 : 4;
  // A chunk too short for its value leaves the field as it was and is no error. A face may have
  // any length, and an empty chunk gives an empty face.
  if (length < needed) return kResultSuccess;
  switch (tag) {
    case kTagBold: return stream->ReadInt32(&style.bold);
    case kTagUnderline: return stream->ReadInt32(&style.underline);
    case kTagItalic: return stream->ReadInt32(&style.italic);
    case kTagFontSize: return stream->ReadFloat(&style.size);
    case kTagFace: {
      if (length > kMaxFaceChunkBytes) return kResultSuccess;
      std::vector<uint8_t> bytes(static_cast<size_t>(length));
      if (const int result = stream->ReadExact(bytes.data(), length)) return result;
      tCString face = FaceOfChunk(bytes);
      // Faces are matched as whole strings, so a blank left at the end would keep this one from
      // matching an installed font.
      face.TrimRight(tCString(u"\t \n\r"));
      style.font.face = face;
      return kResultSuccess;
    }
    case kTagAttributes: {
      uint64_t attributes = 0;
      if (const int result = stream->ReadUInt64(&attributes)) return result;
      // The reverse of the packing in WriteSettings: a low half of 0xFFFFFFFF comes back as -1.
      style.font.firstAttribute = static_cast<int32_t>(attributes & 0xFFFFFFFFu);
      style.font.secondAttribute = static_cast<int32_t>(attributes >> 32);
      return kResultSuccess;
    }
    case kTagAlignment: return stream->ReadInt32(&style.alignment);
    // The face padding lands here as well, since it carries nothing to read.
    default: return kResultSuccess;
  }
}

int CTextTool::RefreshFontList() {
  if (!m_fonts) return kResultCreateFailed;
  if (const int result = m_fonts->Refresh()) return result;
  CTextList* list = CTextList::FindOrLoad(kFaceListId, nullptr, nullptr, nullptr);
  if (!list) return kResultOutOfMemory;
  const int count = m_fonts->GetCount();
  // The list is filled again only when its count or a face at some position differs. Order counts,
  // because the position in the list is the index that SetProperty looks up in m_fonts.
  bool upToDate = list->GetCount() == count;
  for (int i = 0; upToDate && i < count; ++i)
    upToDate = list->Select(i) == m_fonts->GetFont(i).face;
  if (upToDate) return kResultSuccess;
  list->Clear();
  // If an Add fails, the list stays shorter than the fonts, so the next call finds the counts
  // unequal and fills it anew.
  for (int i = 0; i < count; ++i)
    if (const int result = list->Add(m_fonts->GetFont(i).face, kFaceListValueBase + i))
      return result;
  GetImageListResource(kFaceImageListId, nullptr, nullptr);
  return kResultSuccess;
}

int CTextTool::ListProperties(tCArray<CToolProperty*>* list) {
  if (!list) return kResultSuccess;
  // The list takes over a property once Add succeeds; one it refuses is deleted here. Null tells
  // the caller to skip the settings of that property.
  const auto Append = [list](int id, int kind) -> CToolProperty* {
    auto* property = new (std::nothrow) CToolProperty(id, kind);
    if (property && list->Add(property) != kResultSuccess) {
      delete property;
      return nullptr;
    }
    return property;
  };
  Append(kFontSizeId, CToolProperty::kFontSize);
  if (CToolProperty* font = Append(kFontId, CToolProperty::kChoice)) {
    // A failure here ends the listing early, with the font size and the font property already in
    // the caller's list.
    if (const int result = RefreshFontList()) return result;
    font->count = FontCount();
    font->listId = kFaceListId;
    font->imageListId = kFaceImageListId;
  }
  Append(kBoldId, CToolProperty::kToggle);
  Append(kItalicId, CToolProperty::kToggle);
  Append(kUnderlineId, CToolProperty::kToggle);
  if (CToolProperty* alignment = Append(kAlignmentId, CToolProperty::kChoice)) {
    alignment->count = 3;
    alignment->listId = kAlignmentListId;
    alignment->imageListId = kAlignmentImageListId;
  }
  Append(CToolProperty::kActionId, CToolProperty::kAction);
  return kResultSuccess;
}

int CTextTool::SetProperty(int id, float value) {
  // A value that is not finite is dropped before the casts to int below, which have no defined
  // result for it.
  if (!std::isfinite(value)) return kResultSuccess;
  const auto Flag = [&](int& field, uint32_t message) {
    int32_t on = value != 0.0f ? 1 : 0;
    if (!applyingStyle) SendToBackbone(message, this, PayloadOf(&on));
    field = on;
  };
  switch (id) {
    case kBoldId: Flag(style.bold, kMessageBold); break;
    case kUnderlineId: Flag(style.underline, kMessageUnderline); break;
    case kItalicId: Flag(style.italic, kMessageItalic); break;
    case kFontId: {
      const int count = FontCount();
      // With no fonts the upper limit of the clamp would be -1, below its lower limit, which
      // std::clamp does not allow.
      if (count == 0) break;
      const float clamped = std::clamp(value, 0.0f, static_cast<float>(count - 1));
      // Rounds to the nearest font: with five fonts, 2.6 picks index 3 and 9 picks index 4.
      const int index = static_cast<int>(std::nearbyint(clamped));
      CRichTextFont font = m_fonts->GetFont(index);
      style.font = font;
      if (!applyingStyle) SendToBackbone(kMessageFont, this, PayloadOf(&font));
      break;
    }
    case kFontSizeId:
      style.size = std::clamp(value, kMinFontSize, kMaxFontSize);
      if (!applyingStyle) SendToBackbone(kMessageFontSize, this, PayloadOf(&style.size));
      break;
    case kAlignmentId: {
      // The text knows four alignments; others would come back as left.
      style.alignment = std::clamp(static_cast<int>(value), 0, kLastAlignment);
      int32_t alignment = style.alignment;
      if (!applyingStyle) SendToBackbone(kMessageAlignment, this, PayloadOf(&alignment));
      break;
    }
    default: break;
  }
  return kResultSuccess;
}

float CTextTool::GetProperty(int id) {
  const auto Flag = [&](int& field, uint32_t message) {
    // The query starts from the tool's own value, so that value stands when no answer is written.
    int32_t on = field;
    QueryBackbone(message, this, PayloadOf(&on));
    field = on ? 1 : 0;
    return static_cast<float>(field);
  };
  switch (id) {
    case kBoldId: return Flag(style.bold, kMessageBold);
    case kUnderlineId: return Flag(style.underline, kMessageUnderline);
    case kItalicId: return Flag(style.italic, kMessageItalic);
    case kFontId: {
      const int count = FontCount();
      if (count == 0) return 0.0f;
      CRichTextFont font = style.font;
      QueryBackbone(kMessageFont, this, PayloadOf(&font));
      // A font that is not in the list is shown as index 0, yet style.font below still keeps the
      // font that was reported.
      int found = 0;
      for (int i = 0; i < count; ++i)
        if (SameFont(m_fonts->GetFont(i), font)) {
          found = i;
          break;
        }
      style.font = font;
      return static_cast<float>(found);
    }
    case kFontSizeId: {
      float size = style.size;
      QueryBackbone(kMessageFontSize, this, PayloadOf(&size));
      if (std::isfinite(size)) style.size = size;
      return style.size;
    }
    case kAlignmentId: {
      int32_t alignment = style.alignment;
      QueryBackbone(kMessageAlignment, this, PayloadOf(&alignment));
      style.alignment = alignment;
      return static_cast<float>(style.alignment);
    }
    default: return 0.0f;
  }
}

int CTextTool::SendProperty(int id, float value) {
  SPropertyValue property{id, value};
  return SendToBackbone(kMessageProperty, this, PayloadOf(&property));
}

// Every difference goes through the property messages, so that the pane
// shows it; applyingStyle keeps them from going back to the text.
void CTextTool::ApplyEditorStyle(const STextToolStyle& reported) {
  applyingStyle = 1;
  const auto Toggle = [&](int current, int now, int id) {
    // Compared as on or off, so 1 against 2 is no change.
    if ((current != 0) != (now != 0)) SendProperty(id, now ? 1.0f : 0.0f);
  };
  Toggle(style.bold, reported.bold, kBoldId);
  Toggle(style.underline, reported.underline, kUnderlineId);
  Toggle(style.italic, reported.italic, kItalicId);
  // Not a number differs from every size, so the inequality alone would let it through.
  if (reported.size != style.size && std::isfinite(reported.size))
    SendProperty(kFontSizeId, reported.size);
  // Only the face is compared here, not the attributes. A face that is not installed sends
  // nothing, and the tool keeps its own font.
  if (reported.font.face != style.font.face) {
    for (int i = 0; i < FontCount(); ++i)
      if (m_fonts->GetFont(i).face == reported.font.face) {
        SendProperty(kFontId, static_cast<float>(i));
        break;
      }
  }
  PixelARGB colour = 0;
  GetPaintColour(&colour);
  // This notice carries the colour itself in its payload, not an address as the property messages
  // do. OnToolMessage reads it the same way.
  if (reported.colour != colour)
    SendToBackbone(kNoticeColour, this, static_cast<int64_t>(reported.colour));
  // The style keeps the metallic value as a byte and the application as a fraction: 51 becomes
  // 0.2.
  float metallic = static_cast<float>(reported.paintValue) / 255.0f;
  if (metallic != GetMetallicValue()) SendToBackbone(kMessageMetallicValue, this, PayloadOf(&metallic));
  if (reported.alignment != style.alignment)
    SendProperty(kAlignmentId, static_cast<float>(reported.alignment));
  applyingStyle = 0;
}

int CTextTool::OnToolMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  switch (code) {
    case kNoticeColour:
      // The tool is itself the sender when ApplyEditorStyle passes on the editor's colour; the
      // check keeps that colour from returning to the text it came from.
      if (sender != this && set) {
        uint32_t colour = static_cast<uint32_t>(payload);
        SendToBackbone(kMessageColour, this, PayloadOf(&colour));
      }
      break;
    case kMessageMetallicValue:
      if (sender != this && payload && set) SendToBackbone(kMessageMetallic, this, payload);
      break;
    case kMessageEditorStyle: {
      auto* reported = PointerOf<STextToolStyle>(payload);
      if (!reported) break;
      // The same message runs both ways: with set the editor reports its style, without it the
      // editor's record is filled from the tool's.
      if (set) {
        ApplyEditorStyle(*reported);
        break;
      }
      // Colour and metallic value belong to the application, so they are fetched afresh before the
      // style is handed out.
      PixelARGB colour = 0;
      GetPaintColour(&colour);
      style.colour = colour;
      const float metallic = std::clamp(GetMetallicValue(), 0.0f, 1.0f);
      // Clamped first so that the product fits a byte: 0.2 gives 51, and anything above 1 gives
      // 255.
      style.paintValue = static_cast<uint8_t>(std::nearbyint(metallic * 255.0f));
      *reported = style;
      break;
    }
    default: break;
  }
  return kResultSuccess;
}
