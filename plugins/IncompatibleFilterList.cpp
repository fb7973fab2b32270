/*
 * Turns the bytes of a filter list into keys that can be compared directly. The bytes become
 * UTF-16 text, the text is cut at line feeds, and a line that passes the checks adds one key. List
 * entries and a caller's own category and name go through the same key function, so differences of
 * case or outer blanks do not matter.
 */
#include "plugins/IncompatibleFilterList.h"

#include "framework/base/WideString.h"

namespace {

// The carriage return belongs here because lines are cut at the line feed alone, which leaves it
// at the end of a CR LF line.
constexpr char16_t kBlanks[] = u"\t \n\r";

tCString Upper(std::u16string_view text) {
  tCString result(text.data(), static_cast<int>(text.size()));
  result.Trim(kBlanks);
  result.MakeUpper();
  return result;
}

// The text of the file: UTF-16 in the order its mark tells, else narrow.
std::u16string Decode(std::span<const uint8_t> file) {
  const bool little = file.size() >= 2 && file[0] == 0xFF && file[1] == 0xFE;
  const bool big = file.size() >= 2 && file[0] == 0xFE && file[1] == 0xFF;
  if (!little && !big) {
    tCString text;
    text.AssignNarrowBytes(reinterpret_cast<const char*>(file.data()),
                           static_cast<int>(file.size()));
    return std::u16string(text.View());
  }
  std::u16string text;
  text.reserve(file.size() / 2);
  // Starts behind the two mark bytes, and an odd last byte is dropped. The bytes FF FE 41 00 give
  // "A".
  for (size_t at = 2; at + 1 < file.size(); at += 2) {
    text.push_back(little ? char16_t(file[at] | file[at + 1] << 8)
                          : char16_t(file[at] << 8 | file[at + 1]));
  }
  return text;
}

void ReadLine(std::u16string_view line, std::vector<std::u16string>& keys) {
  tCString trimmed(line.data(), static_cast<int>(line.size()));
  trimmed.Trim(kBlanks);
  const std::u16string_view text = trimmed.View();
  if (text.size() < 2 || text.starts_with(u"//")) return;
  std::vector<std::u16string_view> pieces;
  size_t start = 0;
  for (size_t bar; (bar = text.find(u'|', start)) != std::u16string_view::npos; start = bar + 1)
    pieces.push_back(text.substr(start, bar - start));
  // Adds the piece behind the last bar, even when empty, so "a|b|c" makes three pieces and
  // "a|b|c|" four, which is refused.
  pieces.push_back(text.substr(start));
  if (pieces.size() != 3 || Upper(pieces[0]).View() != kIncompatiblePlatform) return;
  const tCString category = Upper(pieces[1]);
  const tCString name = Upper(pieces[2]);
  if (category.IsEmpty() || name.IsEmpty()) return;
  keys.push_back(IncompatibleKey(category.View(), name.View()));
}

}  // namespace

std::u16string IncompatibleKey(std::u16string_view category, std::u16string_view name) {
  std::u16string key(Upper(category).View());
  key += u'|';
  key += Upper(name).View();
  return key;
}

std::vector<std::u16string> ReadIncompatibleKeys(std::span<const uint8_t> file) {
  std::vector<std::u16string> keys;
  const std::u16string text = Decode(file);
  const std::u16string_view all(text);
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find(u'\n', start);
    if (end == std::u16string_view::npos) end = all.size();
    ReadLine(all.substr(start, end - start), keys);
    // Without a final line feed this passes the end of the text, which ends the loop.
    start = end + 1;
  }
  return keys;
}
