/*
 * Builds the engine data of a text layer from plain structs, so that a test controls each detail.
 * EngineData writes the text, paragraph runs, style runs and fonts in a fixed order, with
 * Utf16String and Lengths supplying the string and array forms. Nothing is checked against
 * anything else: lengths or font numbers that do not fit the text are written as given.
 */
#pragma once
#include <string>
#include <vector>

// Engine data of a text layer as layered files hold it: one key or
// bracket per line, strings in UTF-16 after a byte-order mark.
namespace psd_engine {

struct SStyle {
  int font = 0;
  double size = 12.0;
  std::string sizeText{};  // the size as written, when not empty
  bool bold = false;
  bool italic = false;
  bool underline = false;
  std::string colour = "1.0 0.0 0.0 0.0";  // alpha, red, green, blue
  // Goes into RunLengthArray at this style's position, not into the style sheet.
  int length = 0;
};

struct SParagraph {
  int justification = 0;  // 0 left, 1 right, 2 centre
  int length = 0;
};

struct SEngineText {
  std::u16string text;
  std::vector<SStyle> styles;
  std::vector<SParagraph> paragraphs;
  std::vector<std::string> fonts{"Box"};
  std::string styleRunLengths;  // as written, when not empty
  std::string extraStyleKeys;   // into every style sheet, after the size
  std::string extraEngineKeys;  // into the engine dictionary, after the runs
};

// A parenthesised UTF-16 big-endian string; the bytes '(' ')' and '\' are
// escaped with a backslash.
inline std::string Utf16String(const std::u16string& text) {
  std::string out = "(\xFE\xFF";
  const auto put = [&out](unsigned char byte) {
    // Tested on each byte, not on each character: U+2829 has the bytes 28 and 29, so both halves
    // get a backslash.
    if (byte == '(' || byte == ')' || byte == '\\') out.push_back('\\');
    out.push_back(static_cast<char>(byte));
  };
  for (const char16_t unit : text) {
    put(static_cast<unsigned char>(unit >> 8));
    put(static_cast<unsigned char>(unit & 0xFF));
  }
  return out + ")";
}

// Widens each char to one UTF-16 unit, which is right for ASCII only.
inline std::string Utf16String(const std::string& ascii) {
  return Utf16String(std::u16string(ascii.begin(), ascii.end()));
}

inline std::string Lengths(const std::vector<int>& lengths) {
  std::string out = "[";
  // The lengths 3 and 4 give "[ 3 4 ]", and an empty list gives "[ ]".
  for (const int length : lengths) out += " " + std::to_string(length);
  return out + " ]";
}

inline std::string EngineData(const SEngineText& t) {
  std::string d = "<<\n\t/EngineDict\n\t<<\n\t\t/Editor\n\t\t<<\n\t\t\t/Text " + Utf16String(t.text) +
                  "\n\t\t>>\n";
  d += "\t\t/ParagraphRun\n\t\t<<\n\t\t\t/DefaultRunData\n\t\t\t<<\n\t\t\t\t/ParagraphSheet\n\t\t\t\t<<\n"
       "\t\t\t\t\t/DefaultStyleSheet 0\n\t\t\t\t\t/Properties\n\t\t\t\t\t<<\n\t\t\t\t\t>>\n"
       "\t\t\t\t>>\n\t\t\t>>\n\t\t\t/RunArray [\n";
  // Gathered while the runs are written, because the length array follows the runs and has to
  // match them in order and count.
  std::vector<int> paragraphLengths;
  for (const SParagraph& p : t.paragraphs) {
    d += "\t\t\t<<\n\t\t\t\t/ParagraphSheet\n\t\t\t\t<<\n\t\t\t\t\t/DefaultStyleSheet 0\n"
         "\t\t\t\t\t/Properties\n\t\t\t\t\t<<\n\t\t\t\t\t\t/Justification " +
         std::to_string(p.justification) +
         "\n\t\t\t\t\t\t/FirstLineIndent 0.0\n\t\t\t\t\t>>\n\t\t\t\t>>\n"
         "\t\t\t\t/Adjustments\n\t\t\t\t<<\n\t\t\t\t\t/Axis [ 1.0 0.0 1.0 ]\n\t\t\t\t>>\n\t\t\t>>\n";
    paragraphLengths.push_back(p.length);
  }
  d += "\t\t\t]\n\t\t\t/RunLengthArray " + Lengths(paragraphLengths) + "\n\t\t\t/IsJoinable 1\n\t\t>>\n";
  d += "\t\t/StyleRun\n\t\t<<\n\t\t\t/DefaultRunData\n\t\t\t<<\n\t\t\t\t/StyleSheet\n\t\t\t\t<<\n"
       "\t\t\t\t\t/StyleSheetData\n\t\t\t\t\t<<\n\t\t\t\t\t>>\n\t\t\t\t>>\n\t\t\t>>\n\t\t\t/RunArray [\n";
  std::vector<int> styleLengths;
  for (const SStyle& s : t.styles) {
    // to_string gives six decimals, so 12.0 becomes 12.000000; sizeText is the way to any other
    // form.
    std::string size = s.sizeText.empty() ? std::to_string(s.size) : s.sizeText;
    d += "\t\t\t<<\n\t\t\t\t/StyleSheet\n\t\t\t\t<<\n\t\t\t\t\t/StyleSheetData\n\t\t\t\t\t<<\n"
         "\t\t\t\t\t\t/Font " + std::to_string(s.font) + "\n\t\t\t\t\t\t/FontSize " + size + "\n";
    // Inserted raw, so the string must bring its own tabs and line end.
    d += t.extraStyleKeys;
    // A false flag leaves its key out instead of writing false.
    if (s.bold) d += "\t\t\t\t\t\t/FauxBold true\n";
    if (s.italic) d += "\t\t\t\t\t\t/FauxItalic true\n";
    if (s.underline) d += "\t\t\t\t\t\t/Underline true\n";
    d += "\t\t\t\t\t\t/FillColor\n\t\t\t\t\t\t<<\n\t\t\t\t\t\t\t/Type 1\n\t\t\t\t\t\t\t/Values [ " +
         s.colour + " ]\n\t\t\t\t\t\t>>\n\t\t\t\t\t>>\n\t\t\t\t>>\n\t\t\t>>\n";
    styleLengths.push_back(s.length);
  }
  // A given text replaces the computed array and may disagree with the number of runs.
  d += "\t\t\t]\n\t\t\t/RunLengthArray " +
       (t.styleRunLengths.empty() ? Lengths(styleLengths) : t.styleRunLengths) +
       "\n\t\t\t/IsJoinable 2\n\t\t>>\n";
  d += "\t\t/GridInfo\n\t\t<<\n\t\t\t/GridIsOn false\n\t\t>>\n\t\t/AntiAlias 4\n";
  d += t.extraEngineKeys;
  d += "\t>>\n\t/ResourceDict\n\t<<\n\t\t/FontSet [\n";
  for (const std::string& font : t.fonts)
    d += "\t\t\t<<\n\t\t\t\t/Name " + Utf16String(font) +
         "\n\t\t\t\t/Script 0\n\t\t\t\t/FontType 1\n\t\t\t\t/Synthetic 0\n\t\t\t>>\n";
  d += "\t\t]\n\t\t/SuperscriptSize .583\n\t>>\n";
  // A second FontSet with another name, outside ResourceDict: a reader that takes its fonts from
  // the wrong dictionary ends up with Decoy.
  d += "\t/DocumentResources\n\t<<\n\t\t/FontSet [\n\t\t\t<<\n\t\t\t\t/Name " +
       Utf16String(std::string("Decoy")) + "\n\t\t\t>>\n\t\t]\n\t>>\n>>\n";
  return d;
}

}  // namespace psd_engine
