#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The list of filters known to misbehave in this program: lines of
// "platform | category | filter name", "//" comments and blank lines, in
// UTF-16 (with a byte-order mark) or narrow text. Only lines for this
// platform count.
inline constexpr char16_t kIncompatiblePlatform[] = u"LINUX";

// The keys "CATEGORY|NAME" in upper case, trimmed of blanks, in file order
// (a key may repeat). Lines that do not split into exactly three pieces,
// name another platform or leave the category or the name empty give none.
std::vector<std::u16string> ReadIncompatibleKeys(std::span<const uint8_t> file);

// The key of a category and filter name, trimmed and in upper case.
std::u16string IncompatibleKey(std::u16string_view category, std::u16string_view name);
