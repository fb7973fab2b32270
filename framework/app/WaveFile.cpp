/*
 * Parses RIFF/WAVE headers field by field and hands the samples to a sound, either copied into its
 * buffer or streamed from a file. Both ways go through ReadWaveHeader, which validates the chunks
 * in order, sets the sound's format and leaves the stream at the first sample byte; the callers
 * rely on that position. ReadWave first peeks at the tag, so that data of another kind gets a
 * different code from damaged WAVE data.
 */
#include "framework/app/WaveFile.h"

#include <cstdint>

#include "framework/app/Sound.h"
#include "framework/app/SoundBufferLock.h"
#include "framework/base/ChunkHeader.h"
#include "framework/base/File.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "platform/audio/PcmFormat.h"

namespace {

constexpr uint32_t kRiffTag = ChunkTag('R', 'I', 'F', 'F');
constexpr uint32_t kWaveTag = ChunkTag('W', 'A', 'V', 'E');
constexpr uint32_t kFormatTag = ChunkTag('f', 'm', 't', ' ');
constexpr uint32_t kFactTag = ChunkTag('f', 'a', 'c', 't');
constexpr uint32_t kDataTag = ChunkTag('d', 'a', 't', 'a');

// The smallest WAVE header: "RIFF", its size, "WAVE", "fmt " and its size.
constexpr int64_t kMinimumHeader = 20;

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// The plain format fields, and the extensible ones up to the sub-format's
// leading format code.
constexpr int32_t kPlainFormatSize = 16;
constexpr int32_t kExtensibleFormatSize = 40;

struct SWaveFormat {
  uint16_t tag = 0;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t blockAlign = 0;
  uint16_t bits = 0;
  uint16_t subFormat = 0;
};

// Every field read must be there: a short read is a damaged file.
template <class T>
int ReadField(tCStream* stream, T* value) {
  return stream->ReadExactValue(value) ? kResultInvalidFile : kResultSuccess;
}

// Tags are swapped after reading so that the first letter lands in the top byte, as the tag
// constants are compared; sizes and format fields are used as read.
int ReadTag(tCStream* stream, uint32_t* tag) {
  if (ReadField(stream, tag)) return kResultInvalidFile;
  *tag = __builtin_bswap32(*tag);
  return kResultSuccess;
}

// A chunk's size, which must fit in what the stream still holds.
int ReadChunkSize(tCStream* stream, int32_t* size) {
  if (ReadField(stream, size)) return kResultInvalidFile;
  // With 60 bytes left, a size of 60 passes and 61 fails. Sizes of 2 GiB and more read as negative
  // and fail too, so later additions to a position stay in bounds.
  if (*size < 0 || *size > stream->GetLength() - stream->GetPosition()) return kResultInvalidFile;
  return kResultSuccess;
}

int ReadFormat(tCStream* stream, int32_t size, SWaveFormat* format) {
  uint32_t bytesPerSecond = 0;
  // The fields are read in file order, 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes, and the chain stops at
  // the first failure. The byte rate is read only to get past it.
  if (size < kPlainFormatSize || ReadField(stream, &format->tag) ||
      ReadField(stream, &format->channels) || ReadField(stream, &format->rate) ||
      ReadField(stream, &bytesPerSecond) || ReadField(stream, &format->blockAlign) ||
      ReadField(stream, &format->bits))
    return kResultInvalidFile;
  if (format->tag != kFormatExtensible) return kResultSuccess;
  // The extension: its size, valid bits, channel mask, then the sub-format
  // GUID, whose first two bytes are the format code.
  uint16_t extensionSize = 0;
  uint16_t validBits = 0;
  uint32_t channelMask = 0;
  // Only 26 of the 40 bytes are read here; the caller moves past the other 14, the rest of the
  // GUID, by seeking to the chunk's end.
  if (size < kExtensibleFormatSize || ReadField(stream, &extensionSize) ||
      ReadField(stream, &validBits) || ReadField(stream, &channelMask) ||
      ReadField(stream, &format->subFormat))
    return kResultInvalidFile;
  return kResultSuccess;
}

bool IsPlayable(const SWaveFormat& format) {
  const bool pcm = format.tag == kFormatPcm ||
                   (format.tag == kFormatExtensible && format.subFormat == kFormatPcm);
  // The rate is bounded before it is cast, since a larger one would not fit the int.
  return pcm && format.rate <= INT32_MAX &&
         platform::IsPlayablePcm({format.bits, format.channels, static_cast<int>(format.rate)});
}

}  // namespace

int ReadWaveHeader(tCStream* stream, CSound* sound, int* dataSize) {
  const int64_t start = stream->GetPosition();
  const int64_t length = stream->GetLength();
  // Lengths are counted from the start position, so the WAVE data may begin partway into a stream.
  if (start < 0 || length - start < kMinimumHeader) return kResultInvalidFile;

  uint32_t tag = 0;
  int32_t riffSize = 0;
  if (ReadTag(stream, &tag) || tag != kRiffTag) return kResultInvalidFile;
  // A well-formed file has its length minus 8 here: 4 bytes of slack.
  if (ReadField(stream, &riffSize) || riffSize > length - start - 4) return kResultInvalidFile;
  if (ReadTag(stream, &tag) || tag != kWaveTag) return kResultInvalidFile;
  if (ReadTag(stream, &tag) || tag != kFormatTag) return kResultInvalidFile;

  int32_t formatSize = 0;
  if (ReadChunkSize(stream, &formatSize)) return kResultInvalidFile;
  const int64_t formatStart = stream->GetPosition();
  SWaveFormat format;
  if (ReadFormat(stream, formatSize, &format)) return kResultInvalidFile;
  // A missing sample size is taken as 8 bits when a frame is one byte; any other format with a
  // zero alignment is refused.
  if (format.bits == 0 && format.blockAlign == 1)
    format.bits = 8;
  else if (format.blockAlign == 0)
    return kResultInvalidFile;
  // For 16-bit stereo, 16 * 2 / 8 = 4 must equal the alignment. The product is unsigned because
  // two large 16-bit values could overflow an int.
  if (format.blockAlign != uint32_t{format.bits} * format.channels / 8) return kResultInvalidFile;
  // Longer format chunks are skipped.
  if (const int result = stream->SetPosition(formatStart + formatSize)) return result;

  if (ReadTag(stream, &tag)) return kResultInvalidFile;
  if (tag == kFactTag) {
    int32_t factSize = 0;
    if (ReadChunkSize(stream, &factSize)) return kResultInvalidFile;
    if (const int result = stream->SetPosition(stream->GetPosition() + factSize)) return result;
    if (ReadTag(stream, &tag)) return kResultInvalidFile;
  }
  if (tag != kDataTag) return kResultInvalidFile;
  int32_t size = 0;
  if (ReadChunkSize(stream, &size)) return kResultInvalidFile;

  // Checked only once the whole header has held together, so a damaged file reports damage even
  // when its format is unplayable as well. Nothing has been set on the sound up to here.
  if (!IsPlayable(format)) return kResultNotImplemented;
  if (const int result = sound->SetFormat(format.bits, format.channels == 2,
                                          static_cast<int>(format.rate), 0))
    return result;
  *dataSize = size;
  return kResultSuccess;
}

int ReadWave(tCStream* stream, CSound* sound) {
  const int64_t start = stream->GetPosition();
  if (start < 0 || stream->GetLength() - start < kMinimumHeader) return kResultInvalidFile;
  uint32_t tag = 0;
  ReadTag(stream, &tag);
  // The peeked tag is given back, because ReadWaveHeader reads it again.
  if (const int result = stream->SetPosition(start)) return result;
  return tag == kRiffTag ? LoadWaveIntoBuffer(stream, sound) : kResultNotImplemented;
}

int LoadWaveIntoBuffer(tCStream* stream, CSound* sound) {
  sound->SetStream(nullptr);
  int size = 0;
  if (const int result = ReadWaveHeader(stream, sound, &size)) return result;
  // The division drops an incomplete last frame: 10 bytes in blocks of 4 make 2 frames. It must
  // follow ReadWaveHeader, which sets the format that the block size depends on.
  if (const int result = sound->SetFrameCount(size / sound->GetBlockSize())) return result;
  // An empty data chunk is an empty sound, which has no buffer to write.
  if (sound->GetDataSize() == 0) return kResultSuccess;
  CSoundBufferLock lock;
  void* samples = lock.Lock(sound);
  if (!samples) return kResultOutOfMemory;
  // The result is kept rather than returned at once, so that the buffer is unlocked after a failed
  // read too.
  const int result = stream->ReadExact(samples, sound->GetDataSize());
  lock.Unlock();
  return result;
}

int ReadWaveFromMemory(CMemBlock* block, CSound* sound) {
  // The stream may live on the stack, since ReadWave copies the samples and never attaches the
  // stream to the sound.
  tCMemFile stream(block);
  return ReadWave(&stream, sound);
}

int OpenWaveStream(tCFile* file, CSound* sound) {
  sound->SetStream(nullptr);
  int size = 0;
  if (const int result = ReadWaveHeader(file, sound, &size)) return result;
  sound->SetDataSize(size);
  sound->SetStream(file);
  // The header read left the file at the first sample byte, so this position has to be taken
  // before anything else moves the file.
  sound->SetDataStart(file->GetPosition());
  return kResultSuccess;
}
