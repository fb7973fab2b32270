/*
 * Loads sounds from resource records or WAVE data, keeps their format and sample buffer, and
 * passes playing and stopping to the application's audio device. Both named and numbered loads go
 * through Load, which copies the record into memory and has the WAVE reader fill in this object.
 * Changes of format, size or stream stop the sound first, because voices may still be using the
 * old state.
 */
#include "framework/app/Sound.h"

#include <atomic>
#include <climits>
#include <new>

#include "framework/app/AudioDevice.h"
#include "framework/app/WaveFile.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/MemBlock.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "platform/audio/AudioOutput.h"

namespace {

// Atomic, so sounds made on different threads get different numbers; the first one gets 1.
std::atomic<int> gSoundSerialNumbers{0};

constexpr char16_t kLoadSizeFailed[] = u"Sound load size failed.";

int ReportLoadSize(int code) {
  ReportError(kResultResourceReadFailed, tCString(kLoadSizeFailed));
  return code;
}

}  // namespace

CSound::CSound() : tCResourceObject(kResourceTypeSound), m_serialNumber(++gSoundSerialNumbers) {}

CSound::~CSound() { Stop(); }

CSound* CSound::CreateFromResource(int id, tCStream* stream, tCResourceDirectory* directory) {
  if (!GetAppAudioDevice()) return nullptr;
  CSound* sound = new (std::nothrow) CSound();
  if (!sound) return nullptr;
  // A non-zero code means failure, and the half-made sound is deleted here.
  if (sound->LoadById(id, stream, directory)) {
    delete sound;
    return nullptr;
  }
  return sound;
}

// The WAVE file is read from the record's own bytes, so that damaged sizes
// inside it cannot reach into the records behind it.
template <class Find>
int CSound::Load(Find find) {
  if (!GetAppAudioDevice()) return kResultFailure;
  tCStream* source = nullptr;
  if (const int result = find(&source)) return result;
  int32_t size = 0;
  if (const int result = source->ReadExactValue(&size)) return ReportLoadSize(result);
  // The count is checked against what is left after the count itself: with 100 bytes remaining, a
  // size of 120 is refused before any memory is requested.
  if (size < 0 || size > source->GetLength() - source->GetPosition())
    return ReportLoadSize(kResultReadWriteFailed);
  CMemBlock block;
  if (!block.Resize(size, 0)) return kResultOutOfMemory;
  if (const int result = source->ReadExact(block.GetBuffer(), size)) return result;
  // The block and the stream over it end with this call, so the sound must not keep a pointer to
  // either.
  tCMemFile wave(&block);
  return ReadWave(&wave);
}

int CSound::LoadByName(const tCString& name, tCStream* stream, tCResourceDirectory* directory) {
  return Load([&](tCStream** source) { return FindRecordByName(name, stream, directory, source); });
}

int CSound::LoadById(int id, tCStream* stream, tCResourceDirectory* directory) {
  return Load([&](tCStream** source) { return FindRecordById(id, stream, directory, source); });
}

int CSound::ReadWave(tCStream* stream) {
  Stop();
  return ::ReadWave(stream, this);
}

int CSound::SetFormat(int bits, int stereo, int rate, int frames) {
  // Voices read the format on the audio thread: they go before it changes.
  Stop();
  m_stereo = stereo;
  m_sampleRate = rate;
  m_16Bit = bits == 16;
  // Bytes per frame over all channels: 16-bit stereo gives 2 * 2 = 4, 8-bit mono gives 1. It must
  // be set before SetFrameCount, which multiplies by it.
  m_blockSize = (m_16Bit ? 2 : 1) * (stereo ? 2 : 1);
  return SetFrameCount(frames);
}

int CSound::SetFrameCount(int frames) {
  Stop();
  // The product is taken in 64 bits so that the check itself cannot overflow: 600,000,000 frames
  // of 4 bytes make 2,400,000,000, more than an int holds, and are refused.
  if (frames < 0 || static_cast<int64_t>(frames) * m_blockSize > INT_MAX)
    return kResultBadParameter;
  m_dataSize = frames * m_blockSize;
  return CreateBuffer();
}

int CSound::CreateBuffer() {
  CAudioDevice* device = GetAppAudioDevice();
  platform::AudioOutput* output = device ? device->GetOutput() : nullptr;
  if (!output) return kResultCreateFailed;
  // The old buffer goes before the new one is requested, so a refusal leaves the sound without a
  // buffer. A data size of 0 counts as success with none.
  m_buffer.reset();
  if (m_dataSize == 0) return kResultSuccess;
  // The size is rounded down to whole frames: 10 bytes with 4-byte frames ask for 8.
  m_buffer = output->CreateSoundBuffer(GetPcmFormat(), m_dataSize / m_blockSize * m_blockSize);
  return m_buffer ? kResultSuccess : kResultCreateFailed;
}

int CSound::Play(int semitones) {
  CAudioDevice* device = GetAppAudioDevice();
  return device ? device->Play(this, semitones) : -1;
}

void CSound::Stop() {
  // Without an audio device there is nothing to stop, so this may be called at any time, also from
  // the destructor.
  if (CAudioDevice* device = GetAppAudioDevice()) device->Stop(this);
}

void CSound::SetStream(tCStream* stream) {
  Stop();
  m_stream = stream;
}

platform::PcmFormat CSound::GetPcmFormat() const {
  return {m_16Bit ? 16 : 8, m_stereo ? 2 : 1, m_sampleRate};
}
