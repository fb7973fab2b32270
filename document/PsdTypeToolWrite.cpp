// Writing a text as the older PSD type-tool block, 'tySh'.

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "document/PsdBytes.h"
#include "document/PsdTypeTool.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"

namespace {

constexpr size_t kMostCount = 0xFFFF;
// Rotations are kept in turns, and this factor makes radians of them for cos and sin: 0.25 turns
// becomes about 1.5708.
constexpr float kTurn = 6.2831855f;

// A length byte and the name's UTF-8, cut within 255 bytes at a
// character's first byte.
int WritePascalString(tCStream* stream, const tCString& name) {
  std::string bytes = name.ToNarrow();
  if (bytes.size() > 255) {
    // The byte at the cut is the first one dropped. While it is a UTF-8 continuation byte
    // (10xxxxxx) the cut moves left, so no character is split: with a two-byte character at bytes
    // 254 and 255 the name ends up 254 bytes long. Reading at index 255 is within the string
    // because it is longer than that here.
    size_t cut = 255;
    while (cut > 0 && (static_cast<uint8_t>(bytes[cut]) & 0xC0) == 0x80) --cut;
    bytes.resize(cut);
  }
  if (const int result = stream->WriteUInt8(static_cast<uint8_t>(bytes.size()))) return result;
  return bytes.empty() ? kResultSuccess : stream->Write(bytes.data(), static_cast<int>(bytes.size()));
}

// Bold and italic together give "BoldOblique". A plain style gives an empty name, which WriteFaces
// takes as a sign to add no suffix.
tCString StyleName(const CRichText::CCharProp& style) {
  tCString name;
  if (style.bold) name.Append(u"Bold");
  if (style.italic) name.Append(u"Oblique");
  if (style.underline) name.Append(u"Underline");
  return name;
}

// Writes one face per style, not one per font: face i + 1 belongs to style i, and WriteStyles
// relies on that numbering. Two styles that share a font therefore write its names twice.
int WriteFaces(tCStream* stream, CRichText& text) {
  for (int i = 0; i < text.styles.GetCount(); ++i) {
    const CRichText::CCharProp style = text.styles[i];
    const SRichFontEntry* entry =
        style.font >= 0 && style.font < text.fonts.GetCount() ? &text.fonts[style.font] : nullptr;
    // A font index outside the table and an entry without a name both fall back to Arial, so a
    // face is not left without a family.
    const tCString family = entry && !entry->name.IsEmpty() ? entry->name : tCString(u"Arial");
    const tCString styleName = StyleName(style);
    tCString fullName = family;
    if (!styleName.IsEmpty()) {
      fullName.Append(u"-");
      fullName.Append(styleName);
    }
    // Braced initialisers run from left to right, so the fields land in the order listed. All of
    // them are attempted, and only then is the first failure returned; the other result arrays in
    // these writers work the same way.
    const int head[] = {PsdWriteUInt16(stream, static_cast<uint16_t>(i + 1)),
                        PsdWriteUInt32(stream, 0)};
    for (const int result : head)
      if (result) return result;
    for (const tCString* name : std::initializer_list<const tCString*>{&fullName, &family, &styleName})
      if (const int result = WritePascalString(stream, *name)) return result;
    if (const int result = PsdWriteUInt16(stream, 0)) return result;  // script
    if (const int result = PsdWriteUInt32(stream, 0)) return result;  // design axes
  }
  return kResultSuccess;
}

int WriteStyles(tCStream* stream, const CRichText& text) {
  const int count = text.styles.GetCount();
  if (const int result = PsdWriteUInt16(stream, static_cast<uint16_t>(count))) return result;
  for (int i = 0; i < count; ++i) {
    // The size goes out as 16.16 fixed point, so 12 becomes 786432. Clamping first keeps a stray
    // size from reaching the conversion.
    const float size = std::clamp(text.styles[i].size, CRichText::kMinFontSize, CRichText::kMaxFontSize);
    const uint8_t kerning[2] = {1, 0};  // auto-kern, rotate
    // The first two fields are the style's number and its face's number. They are equal because
    // WriteFaces wrote one face for each style, in the same order.
    const int results[] = {
        PsdWriteUInt16(stream, static_cast<uint16_t>(i + 1)),
        PsdWriteUInt16(stream, static_cast<uint16_t>(i + 1)),
        PsdWriteUInt32(stream, RoundToUInt32(double{size} * 65536.0)),
        PsdWriteUInt32(stream, 0), PsdWriteUInt32(stream, 0),
        PsdWriteUInt32(stream, 0), PsdWriteUInt32(stream, 0),
        stream->Write(kerning, sizeof kerning),
    };
    for (const int result : results)
      if (result) return result;
  }
  return kResultSuccess;
}

// Lines start at 0 and after every line end.
std::vector<int> LineStarts(const tCString& text) {
  // An empty text still has one line. "a\nb" gives 0 and 2, and so does "a\n", whose last line is
  // empty.
  std::vector<int> starts{0};
  const std::u16string_view v = text.View();
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i] == u'\r' || v[i] == u'\n') starts.push_back(static_cast<int>(i + 1));
  return starts;
}

// The first run's alignment serves for every line of the block. Value 2 is stored as 0xFFFF, which
// is -1 in a signed 16-bit field; a text without runs gets 0.
uint16_t FileAlignment(const CRichText& text) {
  if (text.runs.GetCount() == 0) return 0;
  const int alignment = text.runs[0].alignment;
  return alignment == 2 ? 0xFFFF : static_cast<uint16_t>(alignment);
}

int WriteLines(tCStream* stream, const CRichText& text, const std::vector<int>& starts) {
  const std::u16string_view v = text.text.View();
  const uint16_t alignment = FileAlignment(text);
  if (const int result = PsdWriteUInt16(stream, static_cast<uint16_t>(starts.size()))) return result;
  // The style index is kept across lines and only moves forward, which needs the style starts in
  // ascending order. With styles starting at 0 and 5, characters 0 to 4 get number 1 and those
  // from 5 on get number 2.
  int style = 0;
  const int styles = text.styles.GetCount();
  for (size_t line = 0; line < starts.size(); ++line) {
    const int begin = starts[line];
    // A line's length includes its line-end character, so the lengths add up to the text length
    // written earlier in the body: "ab\nc" gives 3 and 1.
    const int end = line + 1 < starts.size() ? starts[line + 1] : static_cast<int>(v.size());
    const int head[] = {PsdWriteUInt32(stream, static_cast<uint32_t>(end - begin)),
                        PsdWriteUInt16(stream, 0), PsdWriteUInt16(stream, alignment)};
    for (const int result : head)
      if (result) return result;
    for (int c = begin; c < end; ++c) {
      while (style + 1 < styles && text.styles[style + 1].start <= c) ++style;
      // One unit replaces one unit, so the lengths and style starts counted on the original text
      // still hold.
      const char16_t ch = v[static_cast<size_t>(c)] == u'\n' ? u'\r' : v[static_cast<size_t>(c)];
      if (const int result = PsdWriteUInt16(stream, ch)) return result;
      if (const int result = PsdWriteUInt16(stream, static_cast<uint16_t>(style + 1))) return result;
    }
  }
  return kResultSuccess;
}

}  // namespace

// The text is taken by value because FindStyleAt may add a style to it, while the callers pass the
// text of a const record.
int PsdWriteTypeToolBody(tCMemFile* stream, CRichText text) {
  if (!stream) return kResultBadParameter;
  // Every character needs a style to point at.
  text.FindStyleAt(0);
  const std::vector<int> starts = LineStarts(text.text);
  const size_t styles = static_cast<size_t>(text.styles.GetCount());
  // With no style even after FindStyleAt there is nothing for the characters to refer to, and the
  // read of styles[0] for the colour below would be out of range.
  if (styles == 0) return kResultOutOfMemory;
  // Checked before the first write, so that the casts to 16 bits below lose nothing.
  if (styles > kMostCount || starts.size() > kMostCount) return kResultBadParameter;
  const int head[] = {PsdWriteUInt16(stream, 6), PsdWriteUInt16(stream, static_cast<uint16_t>(styles))};
  for (const int result : head)
    if (result) return result;
  if (const int result = WriteFaces(stream, text)) return result;
  if (const int result = WriteStyles(stream, text)) return result;
  const uint8_t scaling[4] = {0, 0, 0xFF, 0xFF};
  const int information[] = {
      PsdWriteUInt16(stream, 0),
      stream->Write(scaling, sizeof scaling),
      PsdWriteUInt32(stream, static_cast<uint32_t>(text.text.GetLength())),
      PsdWriteUInt32(stream, 0), PsdWriteUInt32(stream, 0),
      PsdWriteUInt32(stream, 0), PsdWriteUInt32(stream, 0),
  };
  for (const int result : information)
    if (result) return result;
  if (const int result = WriteLines(stream, text, starts)) return result;
  // The block has room for one colour, taken from the first style. Multiplying by 257 spreads 8
  // bits over the full 16-bit range: 0 stays 0, 128 becomes 32896 and 255 becomes 65535.
  const uint32_t colour = text.styles[0].colour;
  const int tail[] = {
      PsdWriteUInt16(stream, 0),
      PsdWriteUInt16(stream, static_cast<uint16_t>(((colour >> 16) & 0xFF) * 257)),
      PsdWriteUInt16(stream, static_cast<uint16_t>(((colour >> 8) & 0xFF) * 257)),
      PsdWriteUInt16(stream, static_cast<uint16_t>((colour & 0xFF) * 257)),
      PsdWriteUInt16(stream, 0),
      stream->WriteUInt8(1),  // anti-alias
  };
  for (const int result : tail)
    if (result) return result;
  return kResultSuccess;
}

int PsdWriteTypeTool(tCStream* stream, const tCPsdIO::CLayerRecord& record) {
  if (!stream) return kResultBadParameter;
  const PsdTextData* data = record.textData.get();
  if (!data || data->text.text.GetLength() == 0) return kResultSuccess;
  tCMemFile body;
  // The body is built in memory first, since it can still be refused for its counts, and no part
  // of the block should be in the stream by then.
  if (const int result = PsdWriteTypeToolBody(&body, data->text)) return result;
  const float a = data->rotation * kTurn;
  const double transform[] = {std::cos(a), -std::sin(a), std::sin(a), std::cos(a),
                              double{data->x}, double{data->y}};
  // The signature and the key take four bytes each, so the length follows 8 bytes in. It is
  // written as 0 and patched once all the data is out.
  const int64_t lengthField = stream->GetPosition() + 8;
  const int head[] = {PsdWriteUInt32(stream, kPsdBlockSignature),
                      PsdWriteUInt32(stream, kPsdOldTypeToolKey), PsdWriteUInt32(stream, 0),
                      PsdWriteUInt16(stream, 1)};
  for (const int result : head)
    if (result) return result;
  for (const double value : transform)
    if (const int result = PsdWriteDouble(stream, value)) return result;
  if (const int result = stream->Write(body.GetData(), static_cast<int>(body.GetDataSize())))
    return result;
  return PsdPatchLength(stream, lengthField);
}
