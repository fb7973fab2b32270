/*
 * Prepares raw source bytes for the parsers. SplitSourceLines cuts them into numbered views,
 * DecodeSourceText turns a piece of such a line into wide text, and SourceError ties a message to
 * the line's number. The views point into the caller's buffer, which must outlive them.
 */
#include "resources/compiler/SourceLines.h"

#include "framework/base/ResourceLine.h"
#include "framework/base/Result.h"

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

std::vector<tCSourceLine> SplitSourceLines(std::string_view source) {
  if (source.starts_with(kUtf8ByteOrderMark)) source.remove_prefix(kUtf8ByteOrderMark.size());
  std::vector<tCSourceLine> lines;
  int number = 0;
  while (!source.empty()) {
    const size_t end = source.find('\n');
    std::string_view text = source.substr(0, end);
    // The last line may lack its line feed; everything left is then consumed, which ends the loop.
    source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
    ++number;
    if (text.ends_with('\r')) text.remove_suffix(1);
    if (text.empty() || text.front() == '#') continue;
    lines.push_back({number, text});
  }
  return lines;
}

int DecodeSourceText(std::string_view bytes, tCString& text) {
  // The narrow reader takes bytes that are no UTF-8 as Windows-1252; only
  // real UTF-8 comes back unchanged when written out again.
  if (text.AssignNarrowBytes(bytes.data(), static_cast<int>(bytes.size())))
    return kResultOutOfMemory;
  if (text.ToNarrow() != bytes || !IsResourceLine(text)) return kResultTextResourceParseFailed;
  return kResultSuccess;
}

std::string SourceError(const tCSourceLine& line, std::string_view message) {
  return "line " + std::to_string(line.number) + ": " + std::string(message);
}
