/*
 * Turns the raw bytes of a file list into trimmed lines and reads one line at a time into an
 * entry, the version text or the extra text lines. FileListLines comes first: ParseFileListLine
 * picks the case by the first character, so a leading blank would hide a "*" or "+". Neither
 * reports an error.
 */
#include "update/FileList.h"

namespace {

constexpr tChar kBlanks[] = u"\t \n\r";

void AddLines(const tCString& text, std::vector<tCString>& lines) {
  tCArray<tCString> pieces;
  text.Trimmed(kBlanks).SplitByChar(pieces, u'\n');
  for (int i = 0; i < pieces.GetCount(); ++i) {
    tCString line = pieces[i].Trimmed(kBlanks);
    if (!line.IsEmpty()) lines.push_back(std::move(line));
  }
}

// The text before the first separator and after it; without one the head
// takes everything.
void Split(const tCString& text, tChar separator, tCString& head, tCString& tail) {
  const size_t at = text.View().find(separator);
  if (at == std::u16string_view::npos) {
    head = text;
    tail.Empty();
    return;
  }
  head = text.Left(static_cast<int>(at));
  tail = text.Tail(static_cast<int>(at) + 1);
}

}  // namespace

std::vector<tCString> FileListLines(std::string_view bytes) {
  std::vector<tCString> lines;
  const bool wide = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
  if (wide) {
    std::u16string text;
    // The low byte comes first, so 41 00 gives 0x0041; an odd last byte is ignored.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                  static_cast<unsigned char>(bytes[i + 1]) << 8);
      if (unit != 0) {
        text += unit;
        continue;
      }
      AddLines(tCString(text.c_str(), static_cast<int>(text.size())), lines);
      text.clear();
    }
    AddLines(tCString(text.c_str(), static_cast<int>(text.size())), lines);
    return lines;
  }
  size_t start = 0;
  // A start equal to the size reads one empty string, which adds no line; the step past the end
  // then stops the loop.
  while (start <= bytes.size()) {
    size_t end = bytes.find('\0', start);
    if (end == std::string_view::npos) end = bytes.size();
    tCString text;
    text.AssignNarrowBytes(bytes.data() + start, static_cast<int>(end - start));
    AddLines(text, lines);
    start = end + 1;
  }
  return lines;
}

void ParseFileListLine(const tCString& line, CFileData& entry, tCString& versionText,
                       tCArray<tCString>& textLines) {
  const std::u16string_view text = line.View();
  if (text.starts_with(u'*')) {
    versionText = line.Tail(1);
    return;
  }
  if (text.starts_with(u'+')) {
    textLines.Add(line.Tail(1));
    return;
  }
  tCString head;
  // Cutting at "%" first keeps a "|" in the source from being taken for the kind separator.
  // "a.dll|0217%b/a.zip" gives path "a.dll", source "b/a.zip", kind 2 and version 17.
  Split(line, u'%', head, entry.source);
  head.Trim(kBlanks);
  entry.source.Trim(kBlanks);
  tCString kindAndVersion;
  if (head.View().starts_with(u'|')) {
    entry.path.Empty();
    kindAndVersion = head.Tail(1);
  } else {
    Split(head, u'|', entry.path, kindAndVersion);
  }
  entry.path.Trim(kBlanks);
  kindAndVersion.Trim(kBlanks);
  entry.kind = kindAndVersion.Left(2).ToInt();
  // Set to 0 when no digits follow the kind, so a reused entry keeps no old version.
  entry.version = kindAndVersion.GetLength() > 2 ? kindAndVersion.Tail(2).ToInt() : 0;
}
