/*
 * Builds position, absolute seek and length from Seek alone. StreamLength moves to the end and
 * then back, so it can be called in the middle of reading.
 */
#include "shell/thumbreader/ThumbStream.h"

uint64_t StreamTell(IThumbStream* stream) {
  uint64_t position = 0;
  if (stream->Seek(0, kSeekFromCurrent, &position) != kThumbOk) return 0;
  return position;
}

int32_t StreamSeekTo(IThumbStream* stream, uint64_t position) {
  return stream->Seek(static_cast<int64_t>(position), kSeekFromStart, nullptr);
}

uint64_t StreamLength(IThumbStream* stream) {
  const uint64_t position = StreamTell(stream);
  uint64_t length = 0;
  if (stream->Seek(0, kSeekFromEnd, &length) != kThumbOk) length = 0;
  StreamSeekTo(stream, position);
  return length;
}
