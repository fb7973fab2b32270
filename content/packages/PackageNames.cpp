/*
 * Decides whether a text can serve as the name of one file or folder, and derives such names from
 * paths, package names and taken names. One check on characters and byte length underlies the
 * rest: entry names that fail it become empty, while record names are repaired until they pass.
 * Numbering a name leaves its extension in place and does not repeat the check.
 */
#include "content/packages/PackageNames.h"

#include <algorithm>

namespace {

constexpr int kLongestNameBytes = 255;

bool IsForbiddenUnit(tChar c) {
  return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == u':' || c == u'/' ||
         c == u'\\';
}

// This holds for an empty name too. It also catches "..." and longer runs, not just "." and "..".
bool IsOnlyFullStops(const tCString& name) {
  const std::u16string_view units = name.View();
  return std::all_of(units.begin(), units.end(), [](tChar c) { return c == u'.'; });
}

// The UTF-8 length of the units; an unpaired surrogate counts as three.
int Utf8Bytes(std::u16string_view units) {
  int bytes = 0;
  for (size_t i = 0; i < units.size(); ++i) {
    const tChar c = units[i];
    if (c < 0x80) {
      bytes += 1;
    } else if (c < 0x800) {
      bytes += 2;
    } else if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
               units[i + 1] < 0xE000) {
      bytes += 4;
      // The second half of the pair is already counted in the four bytes.
      ++i;
    } else {
      bytes += 3;
    }
  }
  return bytes;
}

}  // namespace

// The limit counts bytes, not characters: 255 ASCII letters fit, but only 85 characters of three
// bytes each.
int IsSafeName(const tCString& name) {
  if (name.IsEmpty() || IsOnlyFullStops(name)) return 0;
  const std::u16string_view units = name.View();
  if (std::any_of(units.begin(), units.end(), IsForbiddenUnit)) return 0;
  return Utf8Bytes(units) <= kLongestNameBytes;
}

// Both separators count on every platform, so "art\set/ink.png" gives "ink.png". A path ending in
// a separator leaves an empty part, and so an empty result.
tCString EntryFileName(const tCString& sourcePath) {
  const std::u16string_view path = sourcePath.View();
  const size_t cut = path.find_last_of(u"/\\");
  const std::u16string_view last = cut == std::u16string_view::npos ? path : path.substr(cut + 1);
  tCString name(last.data(), static_cast<int>(last.size()));
  return IsSafeName(name) ? name : tCString();
}

tCString SafeRecordName(const tCString& name) {
  std::u16string units(name.View());
  std::replace_if(units.begin(), units.end(), IsForbiddenUnit, u'_');
  while (Utf8Bytes(units) > kLongestNameBytes) units.pop_back();
  // A surrogate cut in half would make no name on disk.
  if (!units.empty() && units.back() >= 0xD800 && units.back() < 0xDC00) units.pop_back();
  tCString safe(units.data(), static_cast<int>(units.size()));
  // After replacing and shortening, only an empty name or one of full stops can still fail.
  return IsSafeName(safe) ? safe : tCString(u"package");
}

tCString NumberedFileName(const tCString& fileName, int n) {
  const std::u16string_view units = fileName.View();
  const size_t dot = units.find_last_of(u'.');
  // A leading dot doesn't start an extension: ".ink" with 2 becomes ".ink_2", while "a.b.png" with
  // 3 becomes "a.b_3.png".
  const size_t stem = dot == std::u16string_view::npos || dot == 0 ? units.size() : dot;
  tCString name(units.data(), static_cast<int>(stem));
  name.Append(u"_");
  name.Append(tCString(n));
  name.Append(fileName.Tail(static_cast<int>(stem)));
  return name;
}
