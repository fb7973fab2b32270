#include "resources/compiler/ResourceSource.h"

#include <charconv>

#include "framework/base/Result.h"
#include "resources/compiler/SourceLines.h"

namespace {

constexpr std::string_view kBlanks = " \t";

int ParseVersion(const tCSourceLine& line, std::string_view value, int& version,
                 std::string& error) {
  const char* end = value.data() + value.size();
  const auto [stop, failure] = std::from_chars(value.data(), end, version);
  if (value.empty() || failure != std::errc() || stop != end) {
    error = SourceError(line, "the version is no number");
    return kResultTextResourceParseFailed;
  }
  return kResultSuccess;
}

}  // namespace

int ParseResourceSource(std::string_view source, tCResourceSource& parsed, std::string& error) {
  parsed = tCResourceSource();
  bool versionGiven = false;
  for (const tCSourceLine& line : SplitSourceLines(source)) {
    const size_t split = line.text.find_first_of(kBlanks);
    const std::string_view directive = line.text.substr(0, split);
    const size_t valueStart =
        split == std::string_view::npos ? line.text.size() : line.text.find_first_not_of(kBlanks, split);
    const std::string_view value =
        line.text.substr(valueStart == std::string_view::npos ? line.text.size() : valueStart);
    if (directive != "version") {
      error = SourceError(line, "unknown directive \"" + std::string(directive) + "\"");
      return kResultTextResourceParseFailed;
    }
    if (versionGiven) {
      error = SourceError(line, "the version is given twice");
      return kResultTextResourceParseFailed;
    }
    if (const int result = ParseVersion(line, value, parsed.version, error)) return result;
    versionGiven = true;
  }
  if (!versionGiven) {
    error = "the source gives no version";
    return kResultTextResourceParseFailed;
  }
  return kResultSuccess;
}
