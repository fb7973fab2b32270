#include "resources/compiler/WidgetChunkSource.h"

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

}  // namespace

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
  if (!words.AtEnd()) return (problem = "a chunk has nothing after its fields"), false;
  return true;
}
