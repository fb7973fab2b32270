/*
 * Parses the tab-separated source of a string file into a list of entries. ParseStringSource takes
 * the content lines in order; each is split and decoded by ParseEntry, then held against all
 * accepted entries by CheckUnique before it joins them. The first refusal stops the parse, leaving
 * the entries accepted so far in the list.
 */
#include "resources/compiler/StringSource.h"

#include <charconv>
#include <cstdint>
#include <utility>

#include "framework/base/Result.h"
#include "resources/compiler/SourceLines.h"

namespace {

// Takes an unsigned number and refuses a sign, trailing characters or more than 32 bits; id is set
// only on success. For example, "3000000001" is stored as -1294967295, the same 32 bits read as
// signed.
bool ParseId(std::string_view text, int& id) {
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
    base = 16;
  }
  uint32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, base);
  if (text.empty() || error != std::errc() || stop != end) return false;
  // Stored as the int32 of the file's id field.
  id = static_cast<int32_t>(value);
  return true;
}

int ParseEntry(const tCSourceLine& line, tCStringSourceEntry& entry, std::string& error) {
  const size_t keyStart = line.text.find('\t');
  // Only the first two tabs separate fields, so a later one belongs to the text. In
  // "7<TAB>ok<TAB>Yes" they stand at 1 and 4: the id is "7", the key "ok" and the text starts at
  // 5.
  const size_t textStart =
      keyStart == std::string_view::npos ? keyStart : line.text.find('\t', keyStart + 1);
  if (textStart == std::string_view::npos) {
    error = SourceError(line, "expected id, key and text separated by tabs");
    return kResultTextResourceParseFailed;
  }
  if (!ParseId(line.text.substr(0, keyStart), entry.id)) {
    error = SourceError(line, "the id is no 32-bit number");
    return kResultTextResourceParseFailed;
  }
  const std::string_view key = line.text.substr(keyStart + 1, textStart - keyStart - 1);
  if (key.empty()) {
    error = SourceError(line, "the key is empty");
    return kResultTextResourceParseFailed;
  }
  if (DecodeSourceText(key, entry.key) || DecodeSourceText(line.text.substr(textStart + 1), entry.text)) {
    error = SourceError(line, "the key or the text is no single line of UTF-8");
    return kResultTextResourceParseFailed;
  }
  // Kept so that CheckUnique can point a later duplicate back to this line.
  entry.line = line.number;
  return kResultSuccess;
}

// The string tables keep one entry per id and per key, so a second one
// would silently replace the first.
int CheckUnique(const std::vector<tCStringSourceEntry>& entries, const tCStringSourceEntry& entry,
                const tCSourceLine& line, std::string& error) {
  for (const tCStringSourceEntry& earlier : entries) {
    // One match is enough to refuse the line. If both id and key match, the message names the id.
    if (earlier.id != entry.id && earlier.key != entry.key) continue;
    error = SourceError(line, std::string(earlier.id == entry.id ? "the id" : "the key") +
                                  " is already given on line " + std::to_string(earlier.line));
    return kResultDuplicateKey;
  }
  return kResultSuccess;
}

}  // namespace

int ParseStringSource(std::string_view source, std::vector<tCStringSourceEntry>& entries,
                      std::string& error) {
  entries.clear();
  for (const tCSourceLine& line : SplitSourceLines(source)) {
    tCStringSourceEntry entry;
    if (const int result = ParseEntry(line, entry, error)) return result;
    if (const int result = CheckUnique(entries, entry, line, error)) return result;
    entries.push_back(std::move(entry));
  }
  return kResultSuccess;
}
