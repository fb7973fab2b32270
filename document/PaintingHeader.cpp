/*
 * Recognises a painting file by its first bytes and tells the two formats apart.
 * ReadPaintingHeader takes both text lines from the raw buffer through ReadHeaderLine, which moves
 * a local position along. The stream itself is moved only once both lines match, and the format
 * word is then read from it.
 */
#include "document/PaintingHeader.h"

#include <cstdint>
#include <string_view>

#include "document/PaintingFileFormat.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"

using namespace painting_file;

namespace {

// One 8-bit line: bytes up to CR, LF or NUL, then a CR LF or LF CR pair
// (or one end character) consumed as one line end.
int ReadHeaderLine(const unsigned char* bytes, int64_t length, int64_t* position,
                   std::string_view* line) {
  const int64_t start = *position;
  int64_t at = start;
  while (at < length && bytes[at] != '\r' && bytes[at] != '\n' && bytes[at] != 0) {
    // A line of exactly 64 bytes still passes when its end character follows; a 65th text byte
    // fails.
    if (at - start >= kMaxHeaderLine) return kResultInvalidFile;
    ++at;
  }
  if (at >= length) return kResultReadWriteFailed;
  *line = std::string_view(reinterpret_cast<const char*>(bytes + start),
                           static_cast<size_t>(at - start));
  const unsigned char end = bytes[at++];
  // Only two different end characters pair up: CR LF is one line end, while LF LF is two and
  // leaves an empty line between. A NUL stands alone.
  if (end != 0 && at < length && (bytes[at] == '\r' || bytes[at] == '\n') && bytes[at] != end)
    ++at;
  *position = at;
  return kResultSuccess;
}

}  // namespace

int ReadPaintingHeader(tCMemFile* data, int* format, unsigned* formatWord) {
  const unsigned char* bytes = data->GetData();
  const int64_t length = data->GetLength();
  if (!bytes) return kResultReadWriteFailed;
  int64_t position = 0;
  std::string_view signature;
  std::string_view product;
  if (const int result = ReadHeaderLine(bytes, length, &position, &signature)) return result;
  if (signature != kSignature) return kResultInvalidFile;
  if (const int result = ReadHeaderLine(bytes, length, &position, &product)) return result;
  if (product == kProductLine) {
    *format = 2;
  } else if (product == kLegacyProductLine || product == kOldestProductLine) {
    *format = 1;
  } else {
    return kResultInvalidFile;
  }
  if (const int result = data->SetPosition(position)) return result;
  uint32_t word = 0;
  if (data->ReadExactValue(&word) != 0) return kResultReadWriteFailed;
  *formatWord = word;
  return kResultSuccess;
}
