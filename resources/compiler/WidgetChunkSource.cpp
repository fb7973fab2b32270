/*
 * Encodes the fields of a chunk's source line into a widget block, guided by a string with one
 * letter per field: i for an int, f for a float, s for a quoted text and p for a list of points.
 * EncodeChunkFields reads the values in that order, while EncodeNamedChunkFields collects
 * name=value words first and then writes them in the same order. GivesNamedFields lets a caller
 * choose between the two. After a failure the block may already hold some of the fields.
 */
#include "resources/compiler/WidgetChunkSource.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "framework/base/ChunkHeader.h"
#include "framework/base/WideString.h"
#include "framework/widgets/WidgetBlockWriter.h"
#include "resources/compiler/SourceLines.h"
#include "resources/compiler/SourceWords.h"

namespace {

bool EncodeString(tCSourceWords& words, CWidgetBlock& block) {
  std::string quoted;
  tCString text;
  if (!words.Quoted(quoted) || DecodeSourceText(quoted, text)) return false;
  block.AddString(text.View());
  return true;
}

// The words of a spaced list.
std::vector<std::string_view> SplitNames(std::string_view names) {
  // The results are views into names, not copies.
  std::vector<std::string_view> out;
  tCSourceWords words(names);
  while (!words.AtEnd()) out.push_back(words.Word());
  return out;
}

bool EncodeNamedValue(char field, std::string_view name, const std::vector<std::string_view>& values,
                      CWidgetBlock& block, std::string& problem) {
  const std::string what(name);
  if (field == 'p') {
    // The count comes first, as in the positional form. No point at all is allowed and writes a
    // count of 0.
    block.AddInt(static_cast<int32_t>(values.size()));
    for (std::string_view value : values) {
      const size_t comma = value.find(',');
      int32_t colour = 0;
      float position = 0;
      tCSourceWords colourWord(value.substr(0, comma));
      // Without a comma the position is empty, so Real fails and the point is refused. "0x10,0.5"
      // gives colour 16 and position 0.5.
      tCSourceWords positionWord(comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1));
      if (!colourWord.Number(colour) || !positionWord.Real(position))
        return (problem = "a point is a colour and a position: colour,position"), false;
      block.AddInt(colour).AddFloat(position);
    }
    return true;
  }
  if (values.empty()) return (problem = "the field " + what + " is missing"), false;
  if (values.size() > 1) return (problem = "the field " + what + " is given twice"), false;
  tCSourceWords word(values[0]);
  int32_t number = 0;
  float real = 0;
  // Only i and f can succeed here; any other letter falls through to the refusal below.
  if (field == 'i' && word.Number(number) && word.AtEnd()) return block.AddInt(number), true;
  if (field == 'f' && word.Real(real) && word.AtEnd()) return block.AddFloat(real), true;
  problem = "the field " + what + (field == 'i' ? " holds an int" : " holds a number");
  return false;
}

}  // namespace

// Takes the cursor by value, so looking at the next word does not move the caller's.
bool GivesNamedFields(tCSourceWords words) {
  return words.Word().find('=') != std::string_view::npos;
}

bool EncodeNamedChunkFields(const char* fields, const char* names, tCSourceWords& words,
                            CWidgetBlock& block, std::string& problem) {
  const std::vector<std::string_view> order = SplitNames(names);
  // One list per name, at the name's position in order. Repeats are collected rather than refused
  // here, because a point field may have many values.
  std::vector<std::vector<std::string_view>> values(order.size());
  while (!words.AtEnd()) {
    const std::string_view word = words.Word();
    const size_t equals = word.find('=');
    if (equals == std::string_view::npos) return (problem = "every field is given as name=value"), false;
    const auto name = std::find(order.begin(), order.end(), word.substr(0, equals));
    if (name == order.end()) return (problem = "no field is named " + std::string(word.substr(0, equals))), false;
    values[name - order.begin()].push_back(word.substr(equals + 1));
  }
  // Letter i belongs to name i, whatever order the source used: with fields "if" and names "a b",
  // the words "b=0.5 a=3" write 3 and then 0.5.
  for (size_t i = 0; i < order.size() && fields[i]; ++i)
    if (!EncodeNamedValue(fields[i], order[i], values[i], block, problem)) return false;
  return true;
}

// The length is counted in bytes, and tag stays untouched when the word is refused.
bool SourceTag(std::string_view word, int32_t& tag) {
  if (word.size() != 4) return false;
  tag = ChunkTag(word[0], word[1], word[2], word[3]);
  return true;
}

bool EncodeChunkFields(const char* fields, tCSourceWords& words, CWidgetBlock& block,
                       std::string& problem) {
  for (const char* field = fields; *field; ++field) {
    int32_t number = 0;
    float real = 0.0f;
    switch (*field) {
      case 'i':
        if (!words.Number(number)) return (problem = "an int field holds a number"), false;
        block.AddInt(number);
        break;
      case 'f':
        if (!words.Real(real)) return (problem = "a float field holds a number"), false;
        block.AddFloat(real);
        break;
      case 's':
        if (!EncodeString(words, block)) return (problem = "a string field is one quoted text"), false;
        break;
      case 'p':
        // A negative count is refused before it reaches the block. The words "2 0xFF 0 0x10 1"
        // write 2, then 255 with 0.0 and 16 with 1.0.
        if (!words.Number(number) || number < 0)
          return (problem = "points begin with their count"), false;
        block.AddInt(number);
        for (int32_t i = 0; i < number; ++i) {
          int32_t colour = 0;
          if (!words.Number(colour) || !words.Real(real))
            return (problem = "a point is a colour and a position"), false;
          block.AddInt(colour).AddFloat(real);
        }
        break;
      default:
        problem = "children are given on child lines";
        return false;
    }
  }
  // Catches surplus values, such as a third number for a chunk of two fields.
  if (!words.AtEnd()) return (problem = "a chunk has nothing after its fields"), false;
  return true;
}
