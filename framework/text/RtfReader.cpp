#include "framework/text/RtfReader.h"

#include <algorithm>
#include <limits>
#include <new>

#include "framework/base/Result.h"

namespace {

constexpr int kMaxWordLetters = 31;
constexpr int kMaxParameterDigits = 19;

bool IsLetter(char16_t unit) { return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z'); }
bool IsDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

int HexValue(char16_t unit) {
  if (IsDigit(unit)) return unit - u'0';
  if (unit >= u'a' && unit <= u'f') return unit - u'a' + 10;
  if (unit >= u'A' && unit <= u'F') return unit - u'A' + 10;
  return -1;
}

// Replaces one byte of the word, byte 0 being the lowest, and ignores the value's higher bits:
// word 0x11223344, byte 1 and value 0xAB give 0x1122AB44.
uint32_t WithByte(uint32_t word, int byte, int32_t value) {
  const int shift = 8 * byte;
  return (word & ~(0xFFu << shift)) | ((static_cast<uint32_t>(value) & 0xFFu) << shift);
}

}  // namespace

int RtfReader::Read() {
  m_paragraphStart = 0;
  m_text.Clear();
  char16_t unit;
  while (m_input.Next(&unit)) {
    bool ok = true;
    // Binary data is tested first because its braces, backslashes and line ends are data and must
    // be counted, not interpreted.
    if (m_internal == Internal::kBinary) {
      ok = ParseChar(unit);
    } else if (unit == u'\r' || unit == u'\n') {
      continue;
    } else if (unit == u'\\') {
      ok = ParseKeyword();
    } else if (unit == u'{') {
      ok = PushState();
    } else if (unit == u'}') {
      ok = PopState();
      // The outermost group ends the document; whatever follows it stays unread.
      if (ok && m_depth == 0) break;
    } else if (m_internal == Internal::kHexByte) {
      ok = ParseHexDigit(unit);
    } else {
      ok = ParseChar(unit);
    }
    if (!ok) return kResultInvalidFile;
  }
  if (m_depth > 0) {
    while (m_depth > 0 && PopState()) {
    }
    return kResultBufferOverrun;
  }
  Finish();
  return kResultSuccess;
}

void RtfReader::Finish() {
  if (m_text.styles.GetCount() == 0) m_text.InsertStyleAt(CRichText::CCharProp{}, 0);
  if (m_text.runs.GetCount() == 0) m_text.InsertRunAt(SRichRun{}, 0);
  const int length = m_text.text.GetLength();
  // A run at the end of a text formats nothing: the formatting restored by
  // the outermost group's end is left out.
  if (m_charsChanged && length == 0) {
    m_chars.start = 0;
    m_text.AppendStyle(m_chars, 1);
  }
  // After a closed group PopState has cleared the paragraph flag, so this adds a run only when the
  // data held no group at all.
  FlushParagraph();
  m_text.RenumberFonts();
}

bool RtfReader::ParseKeyword() {
  char16_t unit;
  if (!m_input.Next(&unit)) return false;
  // A control symbol is one non-letter, such as the quote of \'e9: it takes no parameter and no
  // delimiting space. A non-ASCII or zero unit becomes the empty name, which is handled as
  // unknown.
  if (!IsLetter(unit)) {
    const char symbol = unit < 0x80 ? static_cast<char>(unit) : '\0';
    return TranslateKeyword(symbol ? std::string_view(&symbol, 1) : std::string_view(), false, 0);
  }
  char word[kMaxWordLetters];
  int letters = 0;
  bool tooLong = false;
  for (;;) {
    if (letters < kMaxWordLetters) {
      word[letters++] = static_cast<char>(unit);
    } else {
      tooLong = true;
    }
    // Peek leaves the unit that ends the word in place, since it may be a sign, a digit, a brace
    // or text. Data that stops right after a word fails the read.
    if (!m_input.Peek(&unit, 0)) return false;
    if (!IsLetter(unit)) break;
    m_input.Skip();
  }
  bool negative = false;
  char16_t next;
  // A hyphen is a sign only if a digit follows; otherwise it stays in the input as text.
  if (unit == u'-' && m_input.Peek(&next, 1) && IsDigit(next)) {
    negative = true;
    m_input.Skip();
  }
  // Saturates at the int limits, however many digits follow.
  int64_t magnitude = 0;
  int digits = 0;
  while (m_input.Peek(&unit, 0) && IsDigit(unit)) {
    m_input.Skip();
    if (digits++ < kMaxParameterDigits)
      magnitude = std::min<int64_t>(magnitude * 10 + (unit - u'0'), int64_t{1} << 32);
  }
  if (!m_input.Peek(&unit, 0)) return false;
  // One space belongs to the keyword as its delimiter, so of two spaces the second is text. Any
  // other unit is left for Read.
  if (unit == u' ') m_input.Skip();
  const int64_t value = negative ? -magnitude : magnitude;
  const int32_t parameter = static_cast<int32_t>(std::clamp<int64_t>(
      value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  const std::string_view name = tooLong ? std::string_view() : std::string_view(word, letters);
  return TranslateKeyword(name, digits > 0, parameter);
}

bool RtfReader::TranslateKeyword(std::string_view word, bool hasParameter, int32_t parameter) {
  const RtfKeyword* row = word.empty() ? nullptr : FindRtfKeyword(word);
  if (!row) {
    // After \* an unknown word makes the rest of the group skipped until PopState restores the
    // destination; without it only the word itself is ignored and the group's text is kept.
    if (m_skipUnknown) m_destination = RtfDestination::kSkip;
    m_skipUnknown = false;
    return true;
  }
  m_skipUnknown = false;
  // The binary keyword must work even in a skipped group: its data may hold braces, which would
  // otherwise open or close groups.
  const bool binary = row->kind == RtfKind::kSpecial &&
                      static_cast<RtfSpecial>(row->index) == RtfSpecial::kBinary;
  if (m_destination == RtfDestination::kSkip && !binary) return true;
  // A fixed row ignores a parameter in the data; the other rows use their own value only when none
  // was given.
  const int32_t value = row->fixed || !hasParameter ? row->value : parameter;
  switch (row->kind) {
    case RtfKind::kCharacter: return ParseChar(static_cast<char16_t>(row->index));
    case RtfKind::kDestination: ChangeDestination(static_cast<RtfDestination>(row->index)); return true;
    case RtfKind::kProperty: return ApplyProperty(static_cast<RtfProperty>(row->index), value);
    case RtfKind::kIgnored: return true;
    case RtfKind::kSpecial: break;
  }
  switch (static_cast<RtfSpecial>(row->index)) {
    case RtfSpecial::kBinary:
      m_binaryCount = value;
      if (m_binaryCount > 0) m_internal = Internal::kBinary;
      break;
    case RtfSpecial::kHexByte:
      m_internal = Internal::kHexByte;
      m_hexDigits = 0;
      m_hexValue = 0;
      break;
    case RtfSpecial::kSkipUnknown: m_skipUnknown = true; break;
  }
  return true;
}

bool RtfReader::ApplyProperty(RtfProperty property, int32_t value) {
  using P = RtfProperty;
  const auto byte = static_cast<uint8_t>(value);
  switch (property) {
    case P::kBold: m_chars.bold = byte; break;
    case P::kUnderline: m_chars.underline = byte; break;
    case P::kItalic: m_chars.italic = byte; break;
    case P::kCustomA:
    case P::kCustomB:
    case P::kCustomC:
    case P::kCustomD:
      // The difference picks the byte, 0 for kCustomA to 3 for kCustomD, so these enumerators must
      // stay consecutive and in order.
      m_chars.custom = WithByte(m_chars.custom, static_cast<int>(property) - static_cast<int>(P::kCustomA), value);
      break;
    case P::kFont:
      if (m_destination == RtfDestination::kFontTable || m_destination == RtfDestination::kFontEntry) {
        m_fontEntry.name.Empty();
        m_fontEntry.id = value;
        m_destination = RtfDestination::kFontEntry;
      } else {
        m_chars.font = value;
      }
      break;
    case P::kFontSize:
      // Bounded like every size of the model, so no line grows without end.
      m_chars.size = std::clamp(static_cast<float>(value) * 0.5f, CRichText::kMinFontSize,
                                CRichText::kMaxFontSize);
      break;
    case P::kCharset: {
      m_fontEntry.charset = value;
      int codePage = 0;
      if (platform::TranslateCharsetInfo(value, &codePage)) m_codePage = codePage;
      break;
    }
    case P::kFamily: m_fontEntry.family = value; break;
    case P::kPlain: {
      const int32_t start = m_chars.start;
      m_chars = CRichText::CCharProp{};
      m_chars.start = start;
      m_unicodeSkip = 1;
      break;
    }
    case P::kColour:
      if (value >= 0 && value < m_colours.GetCount()) m_chars.colour = m_colours[value];
      break;
    case P::kUnicodeSkip: m_unicodeSkip = byte; break;
    case P::kUnicode:
      // The cast undoes RTF's signed parameters: -4096 becomes 0xF000.
      if (!ParseChar(static_cast<char16_t>(value))) return false;
      SkipUnicodeFallback();
      break;
    case P::kLeftIndent: m_paragraph.leftIndent = value; break;
    case P::kRightIndent: m_paragraph.rightIndent = value; break;
    case P::kFirstIndent: m_paragraph.firstIndent = value; break;
    case P::kAlignment: m_paragraph.alignment = value; break;
    case P::kParagraphDefault: {
      const int32_t start = m_paragraph.start;
      m_paragraph = SRichRun{};
      m_paragraph.start = start;
      break;
    }
    case P::kRed: m_red = value; break;
    case P::kGreen: m_green = value; break;
    case P::kBlue: m_blue = value; break;
    case P::kCodePage:
      m_codePage = value;
      m_pendingCount = 0;
      break;
  }
  if (IsCharacterProperty(property)) m_charsChanged = true;
  if (IsParagraphProperty(property)) m_paragraphChanged = true;
  return true;
}

void RtfReader::SkipUnicodeFallback() {
  char16_t unit;
  for (int skipped = 0; skipped < m_unicodeSkip && m_input.Peek(&unit, 0); ++skipped) {
    if (unit == u'{' || unit == u'}') return;
    if (unit == u'\\') {
      char16_t next;
      if (!m_input.Peek(&next, 1) || next != u'\'') return;
      m_input.Skip();
      m_input.Skip();
      for (int digit = 0; digit < 2 && m_input.Peek(&unit, 0) && HexValue(unit) >= 0; ++digit)
        m_input.Skip();
      continue;
    }
    m_input.Skip();
  }
}

bool RtfReader::ParseChar(char16_t unit) {
  // Counts each binary unit whatever the destination, so that skipped data ends at the right place
  // too: with a count of 3 the third unit switches back to normal reading.
  if (m_internal == Internal::kBinary && --m_binaryCount <= 0) m_internal = Internal::kNormal;
  switch (m_destination) {
    case RtfDestination::kNormal: return PutChar(unit);
    case RtfDestination::kFontEntry:
      if (unit != u';') return m_fontEntry.name.Append(&unit, 1) == kResultSuccess;
      if (m_text.AddFontEntry(m_fontEntry)) return false;
      m_fontEntry.name.Empty();
      m_fontEntry.id = 0;
      return true;
    case RtfDestination::kColourTable:
      // Only the semicolon matters here: it adds one opaque entry from the last red, green and
      // blue, so an empty first entry becomes black, 0xFF000000.
      if (unit != u';') return true;
      if (m_colours.Add(0xFF000000u | (static_cast<uint32_t>(m_red & 0xFF) << 16) |
                        (static_cast<uint32_t>(m_green & 0xFF) << 8) |
                        static_cast<uint32_t>(m_blue & 0xFF)))
        return false;
      m_red = m_green = m_blue = 0;
      return true;
    case RtfDestination::kFontTable:
    case RtfDestination::kSkip: return true;
  }
  return true;
}

bool RtfReader::PutChar(char16_t unit) {
  if (m_charsChanged) {
    // The run starts at the character about to be appended, so it must be added before AppendChar.
    m_chars.start = m_text.text.GetLength();
    if (m_text.AppendStyle(m_chars, 1)) return false;
    m_charsChanged = false;
  }
  if ((unit == u'\n' || unit == 0) && !FlushParagraph()) return false;
  // The next paragraph's run starts at the mark itself: after "ab" the mark has index 2, and so
  // has the start.
  if (unit == u'\n') m_paragraphStart = m_text.text.GetLength();
  if (unit == 0) return true;
  m_text.AppendChar(unit);
  return true;
}

bool RtfReader::FlushParagraph() {
  if (!m_paragraphChanged) return true;
  // The start is the paragraph's, not the keyword's place, so formatting given in mid-paragraph
  // applies to all of it.
  m_paragraph.start = m_paragraphStart;
  if (m_text.AppendRun(m_paragraph, 1)) return false;
  m_paragraphChanged = false;
  return true;
}

bool RtfReader::ParseHexDigit(char16_t unit) {
  const int digit = HexValue(unit);
  if (digit < 0) return false;
  m_hexValue = static_cast<uint8_t>(m_hexValue * 16 + digit);
  if (++m_hexDigits < 2) return true;
  m_internal = Internal::kNormal;
  return ParseHexByte(m_hexValue);
}

bool RtfReader::ParseHexByte(uint8_t byte) {
  // The lead byte of a double-byte character waits for the next hex escape: in code page 932, 82
  // and then a0 are decoded together to one character.
  if (m_pendingCount == 0 && platform::IsDBCSLeadByteEx(m_codePage, byte)) {
    m_pending[m_pendingCount++] = byte;
    return true;
  }
  if (m_pendingCount < static_cast<int>(sizeof m_pending)) m_pending[m_pendingCount++] = byte;
  char16_t units[4];
  const int count = m_decoder.Decode(m_codePage, m_pending, m_pendingCount, units, 4);
  m_pendingCount = 0;
  for (int i = 0; i < count; ++i) {
    if (!ParseChar(units[i])) return false;
  }
  return true;
}

void RtfReader::ChangeDestination(RtfDestination destination) {
  if (m_destination == RtfDestination::kSkip) return;
  switch (destination) {
    case RtfDestination::kFontTable:
    case RtfDestination::kFontEntry:
      m_fontEntry.name.Empty();
      m_fontEntry.id = 0;
      break;
    case RtfDestination::kColourTable: m_red = m_green = m_blue = 0; break;
    // A destination keyword with no collector of its own is skipped; body text comes only from the
    // initial destination, which PopState brings back.
    case RtfDestination::kNormal:
    case RtfDestination::kSkip: destination = RtfDestination::kSkip; break;
  }
  m_destination = destination;
}

bool RtfReader::PushState() {
  // The limit bounds memory and also the recursion when the chain of unique_ptr nodes is
  // destroyed.
  if (m_depth >= kMaxDepth) return false;
  auto* saved = new (std::nothrow) SavedState{m_chars,       m_unicodeSkip, m_paragraph,
                                              m_fontEntry,   m_destination, m_internal,
                                              std::move(m_saved)};
  if (!saved) return false;
  m_saved.reset(saved);
  ++m_depth;
  m_internal = Internal::kNormal;
  return true;
}

bool RtfReader::PopState() {
  if (!m_saved || m_depth <= 0) return false;
  // Must come before the restore, which overwrites the paragraph formatting this run needs.
  if (!FlushParagraph()) return false;
  SavedState& saved = *m_saved;
  m_chars = saved.chars;
  m_unicodeSkip = saved.unicodeSkip;
  m_paragraph = saved.paragraph;
  m_fontEntry = saved.fontEntry;
  m_destination = saved.destination;
  m_internal = saved.internal;
  // The characters after the group take the restored formatting; a run
  // equal to the last one is dropped again when it is added.
  m_paragraphChanged = false;
  m_charsChanged = true;
  --m_depth;
  // Frees the node that saved refers to, so nothing may be read from it after this.
  m_saved = std::move(saved.next);
  return true;
}
