/*
 * Writes a range of a rich text as one RTF group: header, font table, colour table, then the body.
 * The colours must be collected before the body, because WriteStyle refers to them by index.
 * WriteBody walks the characters and moves through the paragraph and style runs beside them;
 * WriteParagraph and WriteStyle compare with what was written last and put out only changes. They
 * share m_delimiterPending, which tells that a control word could still run into the next plain
 * character.
 */
#include "framework/text/RtfWriter.h"

#include <algorithm>

#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/text/RtfParser.h"
#include "platform/CodePages.h"

namespace {

constexpr std::string_view kFamilyWords[] = {"\\fnil",    "\\fswiss",  "\\froman",
                                             "\\fmodern", "\\fscript", "\\fdecor"};

constexpr uint32_t kBlack = 0xFF000000u;

// The alpha byte is left out, so 0x80FF0000 and 0xFFFF0000 share one table entry.
bool SameRgb(uint32_t a, uint32_t b) { return ((a ^ b) & 0x00FFFFFFu) == 0; }
bool IsLineBreak(char16_t ch) { return ch == u'\n' || ch == u'\r'; }

// A line break after every eighth entry of a table keeps the lines short.
bool EndsTableLine(int index, int count) { return index % 8 == 7 && index != count - 1; }

}  // namespace

int RtfWriter::Write(int first, int last, int terminatingZeros) {
  m_text.GetStyleAt(0);
  m_text.GetRunAt(0);
  m_out.Put("{\\rtf1\\ansi\\ansicpg");
  m_out.PutNumber(platform::GetACP());
  m_out.Put("\\deff0\\deflang1033\\deflangfe1033");
  if (m_text.fonts.GetCount() > 0) WriteFontTable();
  if (const int result = CollectColours()) return result;
  if (m_colours.GetCount() > 1) WriteColourTable();
  m_out.Put("\r\n{\\*\\generator BRKTessil 1.0.0.0000;}\\viewkind0\\uc1\\pard\\nowidctlpar");
  WriteBody(first, last);
  m_out.Put("}\r\n");
  m_out.Finish(terminatingZeros);
  return m_out.Result();
}

void RtfWriter::WriteFontTable() {
  const int count = m_text.fonts.GetCount();
  m_out.Put("{\\fonttbl");
  for (int i = 0; i < count; ++i) {
    const SRichFontEntry& entry = m_text.fonts[i];
    m_out.Put("{\\f");
    m_out.PutNumber(entry.id);
    // A family outside the word list is written as \fnil.
    const bool known = entry.family >= 0 && entry.family < static_cast<int>(std::size(kFamilyWords));
    m_out.Put(kFamilyWords[known ? entry.family : 0]);
    m_out.Put("\\fcharset0 ");
    for (const char16_t ch : entry.name.View()) WriteEscaped(ch);
    m_out.Put(";}");
    if (EndsTableLine(i, count)) m_out.Put("\r\n");
  }
  m_out.Put('}');
}

int RtfWriter::CollectColours() {
  if (m_colours.Add(kBlack)) return kResultOutOfMemory;
  // Black sits at index 0 and all the styles are scanned, not just those of the range, so
  // ColourIndex finds every style's colour. The comparison with the previous colour saves a search
  // when runs repeat it.
  uint32_t previous = kBlack;
  for (int i = 0; i < m_text.styles.GetCount(); ++i) {
    const uint32_t colour = m_text.styles[i].colour;
    if (colour != previous && ColourIndex(colour) < 0 && m_colours.Add(colour))
      return kResultOutOfMemory;
    previous = colour;
  }
  return kResultSuccess;
}

int RtfWriter::ColourIndex(uint32_t colour) const {
  for (int i = 0; i < m_colours.GetCount(); ++i) {
    if (SameRgb(m_colours[i], colour)) return i;
  }
  return -1;
}

void RtfWriter::WriteColourTable() {
  const int count = m_colours.GetCount();
  // The lone semicolon is entry 0, black, which the loop therefore leaves out; RtfReader adds
  // 0xFF000000 for it.
  m_out.Put("{\\colortbl;");
  for (int i = 1; i < count; ++i) {
    const uint32_t colour = m_colours[i];
    m_out.Put("\\red");
    m_out.PutNumber((colour >> 16) & 0xFF);
    m_out.Put("\\green");
    m_out.PutNumber((colour >> 8) & 0xFF);
    m_out.Put("\\blue");
    m_out.PutNumber(colour & 0xFF);
    m_out.Put(';');
    if (EndsTableLine(i, count)) m_out.Put("\r\n");
  }
  m_out.Put('}');
}

void RtfWriter::WriteBody(int first, int last) {
  const std::u16string_view chars = m_text.text.View();
  int nextRun = 0;
  int nextStyle = 0;
  // A paragraph's formatting goes after the mark that ends the one before
  // it, where readers take it to begin, although its run starts at that
  // mark; an empty last paragraph is written after the last mark.
  const int end = IsLineBreak(chars[last]) ? last + 1 : last;
  for (int p = first; p <= end; ++p) {
    if (p == first || IsLineBreak(chars[p - 1])) {
      const int passed = nextRun;
      while (nextRun < m_text.runs.GetCount() && m_text.runs[nextRun].start <= p) ++nextRun;
      // Of several runs passed at once only the last counts, so a range that starts in mid-text
      // begins with the formatting in force there.
      if (nextRun > passed) WriteParagraph(m_text.runs[nextRun - 1]);
    }
    // The extra round past the last mark is only for the paragraph; there is no character to read.
    if (p > last) break;
    const int passed = nextStyle;
    while (nextStyle < m_text.styles.GetCount() && m_text.styles[nextStyle].start <= p) ++nextStyle;
    if (nextStyle > passed) WriteStyle(m_text.styles[nextStyle - 1]);
    const char16_t ch = chars[p];
    if (IsLineBreak(ch)) {
      m_out.Put("\\par\r\n");
      // The line end already separates \par from the text after it.
      m_delimiterPending = false;
      continue;
    }
    const bool plain = ch < 0x80 && ch != u'\\' && ch != u'{' && ch != u'}';
    // Without the space, \b followed by the letter a would read as the word \ba. An escaped
    // character starts with a backslash and needs none.
    if (plain && m_delimiterPending) m_out.Put(' ');
    WriteEscaped(ch);
    m_delimiterPending = false;
  }
}

void RtfWriter::WriteParagraph(const SRichRun& paragraph) {
  if (paragraph.SameAttributes(m_lastParagraph)) return;
  // \pard clears the former alignment, so alignment 0 needs no word.
  m_out.Put("\\uc1\\pard\\ltrpar");
  if (paragraph.alignment == 1) m_out.Put("\\qc");
  if (paragraph.alignment == 2) m_out.Put("\\qr");
  m_delimiterPending = true;
  m_lastParagraph = paragraph;
}

void RtfWriter::WriteStyle(const CRichText::CCharProp& style) {
  if (style.SameAttributes(m_lastStyle)) return;
  const CRichText::CCharProp& last = m_lastStyle;
  if (style.SameAttributes(CRichText::CCharProp{})) {
    m_out.Put("\\plain");
  } else {
    if (style.font != last.font) {
      m_out.Put("\\f");
      m_out.PutNumber(style.font);
    }
    if (style.size != last.size) {
      m_out.Put("\\fs");
      // RTF counts half points: 12.5 is written as 25.
      m_out.PutNumber(RoundHalfEvenToInt(style.size * 2.0f));
    }
    const auto flag = [this](std::string_view word, uint8_t now, uint8_t before) {
      if (now == before) return;
      m_out.Put(word);
      // Switching bold off writes \b0, switching it on the bare \b.
      if (!now) m_out.Put('0');
    };
    flag("\\b", style.bold, last.bold);
    flag("\\i", style.italic, last.italic);
    flag("\\ul", style.underline, last.underline);
    for (int byte = 0; byte < 4; ++byte) {
      // Each changed byte gets its own word, lowest byte first: a change from 0 to 0x0500 writes
      // \chcustb5.
      const uint32_t now = (style.custom >> (8 * byte)) & 0xFF;
      if (now == ((last.custom >> (8 * byte)) & 0xFF)) continue;
      m_out.Put("\\chcust");
      m_out.Put(static_cast<char>('a' + byte));
      m_out.PutNumber(now);
    }
    if (style.colour != last.colour) {
      m_out.Put("\\cf");
      m_out.PutNumber(ColourIndex(style.colour));
    }
  }
  m_delimiterPending = true;
  m_lastStyle = style;
}

void RtfWriter::WriteEscaped(char16_t ch) {
  static constexpr char kHex[] = "0123456789abcdef";
  if (ch == u'\\' || ch == u'{' || ch == u'}') {
    m_out.Put('\\');
    m_out.Put(static_cast<char>(ch));
  } else if (ch < 0x80) {
    m_out.Put(static_cast<char>(ch));
  } else if (ch >= 0xA0 && ch < 252) {
    // The code unit itself, which the code page of the header maps back to
    // it; 0x80 to 0x9F would come back as other characters of that page.
    m_out.Put("\\'");
    m_out.Put(kHex[ch >> 4]);
    m_out.Put(kHex[ch & 15]);
  } else {
    // RTF's parameters are signed 16-bit: the upper half goes negative.
    m_out.Put("\\u");
    m_out.PutNumber(static_cast<int16_t>(ch));
    m_out.Put('?');
  }
}

int CRTFParser::Write(tCStream& out, CRichText& text, int first, int last) {
  const int length = text.text.GetLength();
  if (length == 0) return kResultSuccess;
  // The range is inclusive and cut to the text: with length 5, last 9 becomes 4. The empty text
  // has returned above, since length - 1 would be no index.
  last = std::clamp(last, 0, length - 1);
  first = std::max(first, 0);
  if (last < first) return kResultSuccess;
  RtfOutput output(out, m_wideOutput != 0);
  RtfWriter writer(output, text);
  return writer.Write(first, last, m_terminator ? 2 : 1);
}
