/*
 * Reads, checks and writes the fixed header at the start of a PSD file, and moves over sections
 * with a bounds check. Reading takes the fields in file order, stores them in the caller's
 * structure and then decides whether the codec can handle them. Writing stores the fields as
 * given, without that check, so the caller has to supply valid ones.
 */
#include "document/PsdHeader.h"

#include "document/PsdBytes.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"

namespace {

// The order of the tests decides the code when several fail: an unsupported mode with 40000 rows
// answers "not implemented", not "invalid file".
int CheckHeader(const PsdHeader& header) {
  if (header.mode != kPsdModeGrey && header.mode != kPsdModeRgb) return kResultNotImplemented;
  if (header.depth != 8 && header.depth != 16) return kResultNotImplemented;
  if (header.rows > kPsdMaxSide || header.columns > kPsdMaxSide) return kResultInvalidFile;
  if (header.rows < 1 || header.columns < 1) return kResultNotImplemented;
  if (header.channels > kPsdMaxChannels) return kResultInvalidFile;
  return kResultSuccess;
}

}  // namespace

int PsdReadHeader(tCStream* stream, PsdHeader* header) {
  uint32_t signature = 0;
  uint16_t version = 0;
  uint8_t reserved[6];
  uint16_t channels = 0;
  int32_t rows = 0;
  int32_t columns = 0;
  uint16_t depth = 0;
  uint16_t mode = 0;
  // Signature and version are judged before anything else is read, so a short file of another kind
  // is called invalid rather than cut off.
  if (const int result = PsdReadValue(stream, &signature)) return result;
  if (signature != kPsdSignature) return kResultInvalidFile;
  if (const int result = PsdReadValue(stream, &version)) return result;
  if (version != 1) return kResultInvalidFile;
  const int results[] = {
      stream->ReadExact(reserved, sizeof reserved),
      PsdReadValue(stream, &channels),
      PsdReadValue(stream, &rows),
      PsdReadValue(stream, &columns),
      PsdReadValue(stream, &depth),
      PsdReadValue(stream, &mode),
  };
  // The caller's header is untouched when a read failed, but already filled in when the check
  // below refuses it.
  for (const int result : results)
    if (result) return result;
  *header = {channels, rows, columns, depth, mode};
  return CheckHeader(*header);
}

int PsdWriteHeader(tCStream* stream, const PsdHeader& header) {
  const uint8_t reserved[6] = {};
  // The list runs in order and adds up to 26 bytes: 4 + 2 + 6 + 2 + 4 + 4 + 2 + 2.
  const int results[] = {
      PsdWriteUInt32(stream, kPsdSignature),
      PsdWriteUInt16(stream, 1),
      stream->Write(reserved, sizeof reserved),
      PsdWriteUInt16(stream, static_cast<uint16_t>(header.channels)),
      PsdWriteInt32(stream, header.rows),
      PsdWriteInt32(stream, header.columns),
      PsdWriteUInt16(stream, static_cast<uint16_t>(header.depth)),
      PsdWriteUInt16(stream, static_cast<uint16_t>(header.mode)),
  };
  for (const int result : results)
    if (result) return result;
  return kResultSuccess;
}

int PsdSkip(tCStream* stream, int64_t count) {
  const int64_t position = stream->GetPosition();
  if (position < 0) return kResultReadWriteFailed;
  // Comparing with the remaining bytes avoids adding a large count to the position. At position 90
  // of 100 a count of 10 is accepted and lands on the end; 11 is refused.
  if (count < 0 || count > stream->GetLength() - position) return kResultInvalidFile;
  return stream->SetPosition(position + count);
}
