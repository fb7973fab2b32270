#include "content/packages/signature/PackageSignature.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "framework/base/ChunkHeader.h"
#include "framework/base/Stream.h"
#include "framework/base/WideChar.h"

namespace {

constexpr int64_t kSearchedBytes = 64 * 1024;
// Longer than any signature line with its padding: the rest is not read.
constexpr int64_t kLongestLineBytes = 512;

// The first line of the payload, trimmed, compared without case.
bool IsSignatureLine(tCStream* stream, int64_t payloadBytes) {
  std::vector<tChar> units(static_cast<size_t>(std::min(payloadBytes, kLongestLineBytes) / 2));
  if (units.empty() || stream->ReadExact(units.data(), static_cast<int64_t>(units.size()) * 2))
    return false;
  const auto end = std::find_if(units.begin(), units.end(),
                                [](tChar c) { return c == 0 || c == u'\r' || c == u'\n'; });
  tCString line(units.data(), static_cast<int>(end - units.begin()));
  line.Trim(u"\t \n\r");
  return !line.IsEmpty() && WideCompareNoCase(line.GetText(), kPackageSignature) == 0;
}

}  // namespace

int IsPackageFile(tCStream* stream) {
  if (!stream) return 0;
  stream->SeekToStart();
  const int64_t length = std::min(stream->GetLength(), kSearchedBytes);
  int64_t position = 0;
  // A chunk of another tag is not skipped: the next header is looked for
  // right at its payload, so each step still moves at least one header on.
  while (position + kChunkHeaderSize <= length) {
    if (stream->SetPosition(position)) break;
    tCChunkHeader header;
    if (header.Read(stream)) break;
    const int64_t payload = position + kChunkHeaderSize;
    position = payload;
    if (header.tag != 0 || header.size < 0) continue;
    const int64_t inFile = std::min(header.size, stream->GetLength() - payload);
    if (IsSignatureLine(stream, inFile)) return stream->SetPosition(payload + inFile) ? 0 : 1;
    position = payload + std::min(inFile, length - payload);
  }
  stream->SeekToStart();
  return 0;
}
