// A rich text written as the engine data of a PSD text layer.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "document/PsdEngineData.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"

namespace {

// A parenthesised UTF-16 big-endian string after its byte-order mark; the
// bytes of '(' ')' and '\' are escaped.
void PutString(std::string& out, std::u16string_view text) {
  // The byte-order mark goes out unescaped, which is harmless: neither FE nor FF is one of the
  // three escaped bytes.
  out += "(\xFE\xFF";
  for (const char16_t unit : text) {
    // Escaping works on the bytes, not the characters, because either half of a unit can equal a
    // delimiter. U+2829 has no parenthesis in it, yet goes out as 5C 28 5C 29; a real "(" becomes
    // 00 5C 28.
    for (const unsigned char byte : {static_cast<unsigned char>(unit >> 8),
                                     static_cast<unsigned char>(unit & 0xFF)}) {
      if (byte == '(' || byte == ')' || byte == '\\') out.push_back('\\');
      out.push_back(static_cast<char>(byte));
    }
  }
  out += ")";
}

// Numbers in the C locale whatever the user's is.
std::string Number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4f", value);
  std::string text(buffer);
  // The format asks for no digit grouping, so a comma here can only be the decimal separator of
  // the user's locale.
  for (char& c : text)
    if (c == ',') c = '.';
  return text;
}

// One entry per run, in run order: lengths 3 and 4 give "[ 3 4 ]", and no runs give "[ ]".
std::string Lengths(const std::vector<int>& lengths) {
  std::string out = "[";
  for (const int length : lengths) out += " " + std::to_string(length);
  return out + " ]";
}

// Left, right, centre, justified as the file numbers them.
int FileJustification(int alignment) {
  // The rich text has 1 for centre and 2 for right, the file the other way round, so these two
  // swap. A value outside 1 to 3 falls back to left.
  switch (alignment) {
    case 1: return 2;
    case 2: return 1;
    case 3: return 3;
    default: return 0;
  }
}

}  // namespace

// The text is taken by value, so the FindStyleAt call below works on this function's own copy.
// That call's result is dropped; what counts is that the style table has an entry afterwards, and
// an empty one is answered as out of memory.
int PsdWriteEngineData(tCStream* stream, CRichText text) {
  if (!stream) return kResultBadParameter;
  text.FindStyleAt(0);
  if (text.styles.GetCount() == 0) return kResultOutOfMemory;
  // Styles name their font by its place in the table.
  std::vector<std::u16string> faces;
  for (int f = 0; f < text.fonts.GetCount(); ++f) faces.emplace_back(text.fonts[f].name.View());
  // At least one face must exist, since font index 0 is the fallback for every style further down.
  if (faces.empty()) faces.emplace_back(text.defaultFace.IsEmpty() ? u"Arial" : text.defaultFace.View());
  const int fontCount = static_cast<int>(faces.size());
  // Every paragraph ends with a carriage return, the last one too.
  std::u16string chars(text.text.View());
  // The replacement is one unit for one, so the start positions of runs and styles still fit these
  // characters. "ab\ncd" becomes "ab\rcd\r" with a total of 6.
  std::replace(chars.begin(), chars.end(), u'\n', u'\r');
  chars += u'\r';
  const int total = static_cast<int>(chars.size());
  std::string d = "<<\n\t/EngineDict\n\t<<\n\t\t/Editor\n\t\t<<\n\t\t\t/Text ";
  PutString(d, chars);
  d += "\n\t\t>>\n\t\t/ParagraphRun\n\t\t<<\n\t\t\t/RunArray [\n";
  std::vector<int> paragraphLengths;
  for (int start = 0; start < total;) {
    // The search cannot fail, because the last character is a carriage return. The end lies one
    // past the return, so each paragraph counts its own: "ab\rcd\r" gives lengths 3 and 3, and an
    // empty text gives one paragraph of length 1.
    const int end = static_cast<int>(chars.find(u'\r', static_cast<size_t>(start))) + 1;
    // The run at the paragraph's first character decides for the whole paragraph; where there is
    // none, alignment 0 (left) is used.
    const int run = text.FindRunAt(start);
    const int alignment = run >= 0 ? text.runs[run].alignment : 0;
    d += "\t\t\t<<\n\t\t\t\t/ParagraphSheet\n\t\t\t\t<<\n\t\t\t\t\t/DefaultStyleSheet 0\n"
         "\t\t\t\t\t/Properties\n\t\t\t\t\t<<\n\t\t\t\t\t\t/Justification " +
         std::to_string(FileJustification(alignment)) +
         "\n\t\t\t\t\t>>\n\t\t\t\t>>\n\t\t\t\t/Adjustments\n\t\t\t\t<<\n"
         "\t\t\t\t\t/Axis [ 1.0 0.0 1.0 ]\n\t\t\t\t\t/XY [ 0.0 0.0 ]\n\t\t\t\t>>\n\t\t\t>>\n";
    paragraphLengths.push_back(end - start);
    start = end;
  }
  d += "\t\t\t]\n\t\t\t/RunLengthArray " + Lengths(paragraphLengths) +
       "\n\t\t\t/IsJoinable 1\n\t\t>>\n\t\t/StyleRun\n\t\t<<\n\t\t\t/RunArray [\n";
  std::vector<int> styleLengths;
  const int styles = text.styles.GetCount();
  for (int i = 0; i < styles; ++i) {
    const CRichText::CCharProp& style = text.styles[i];
    // A style reaches to the start of the next one and the last to the total, which covers the
    // added return. The first is pulled to 0 so that no leading character is left out. With a
    // total of 6, starts 0 and 3 give lengths 3 and 3; a start beyond the total is clamped and
    // gives length 0.
    const int start = std::clamp(i == 0 ? 0 : style.start, 0, total);
    const int end = i + 1 < styles ? std::clamp(text.styles[i + 1].start, start, total) : total;
    // Each colour byte is scaled to 0 to 1, red from the highest of the three: 0xFF8000 gives
    // 1.0000 0.5020 0.0000, after the fixed leading 1.0.
    const auto channel = [&style](int shift) { return Number(((style.colour >> shift) & 0xFF) / 255.0); };
    d += "\t\t\t<<\n\t\t\t\t/StyleSheet\n\t\t\t\t<<\n\t\t\t\t\t/StyleSheetData\n\t\t\t\t\t<<\n"
         "\t\t\t\t\t\t/Font " +
         std::to_string(style.font >= 0 && style.font < fontCount ? style.font : 0) +
         "\n\t\t\t\t\t\t/FontSize " + Number(style.size) +
         "\n\t\t\t\t\t\t/FauxBold " + (style.bold ? "true" : "false") +
         "\n\t\t\t\t\t\t/FauxItalic " + (style.italic ? "true" : "false") +
         "\n\t\t\t\t\t\t/Underline " + (style.underline ? "true" : "false") +
         "\n\t\t\t\t\t\t/AutoKerning true\n\t\t\t\t\t\t/FillColor\n\t\t\t\t\t\t<<\n"
         "\t\t\t\t\t\t\t/Type 1\n\t\t\t\t\t\t\t/Values [ 1.0 " + channel(16) + " " + channel(8) + " " +
         channel(0) + " ]\n\t\t\t\t\t\t>>\n\t\t\t\t\t>>\n\t\t\t\t>>\n\t\t\t>>\n";
    // Pushed once per element of the run array, so that the two arrays pair up by index.
    styleLengths.push_back(end - start);
  }
  d += "\t\t\t]\n\t\t\t/RunLengthArray " + Lengths(styleLengths) +
       "\n\t\t\t/IsJoinable 2\n\t\t>>\n\t\t/AntiAlias 4\n\t\t/UseFractionalGlyphWidths true\n"
       "\t>>\n\t/ResourceDict\n\t<<\n\t\t/FontSet [\n";
  std::string fonts;
  for (const std::u16string& face : faces) {
    fonts += "\t\t\t<<\n\t\t\t\t/Name ";
    PutString(fonts, face);
    fonts += "\n\t\t\t\t/Script 0\n\t\t\t\t/FontType 1\n\t\t\t\t/Synthetic 0\n\t\t\t>>\n";
  }
  // The same font list goes into both resource dictionaries, in the order of the faces, which
  // keeps the font indexes written above valid in either.
  d += fonts + "\t\t]\n\t>>\n\t/DocumentResources\n\t<<\n\t\t/FontSet [\n" + fonts + "\t\t]\n\t>>\n>>\n";
  // The size is passed explicitly because the UTF-16 strings put zero bytes into the data.
  return stream->Write(d.data(), static_cast<int>(d.size()));
}
