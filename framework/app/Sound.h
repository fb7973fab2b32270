#pragma once
#include <cstdint>
#include <memory>

#include "framework/base/ResourceObject.h"
#include "platform/audio/PcmFormat.h"

class tCResourceDirectory;
class tCStream;

namespace platform {
class SoundBuffer;
}

// One sound, in one of two forms. A buffer sound holds its samples in
// memory and plays once per Play; a streamed sound keeps them in a file (its
// stream) and each Play opens a voice that reads the file as it plays. The
// application's audio device plays both. Samples are PCM: 8-bit unsigned or
// 16-bit signed, mono or stereo, any rate.
class CSound : public tCResourceObject {
 public:
  // 22000 Hz, 8-bit mono, no stream, no buffer, no data.
  CSound();
  // Stops the sound first.
  ~CSound() override;

  // A new sound loaded from the 'audi' record of that id, in the stream
  // (null: the application's system resource file); null without an
  // application object, without memory or when the load fails.
  static CSound* CreateFromResource(int id, tCStream* stream, tCResourceDirectory* directory);

  // The record's data: a 32-bit byte count and a WAVE file of that size. 1
  // without an application object; 22 for a missing record; a damaged byte
  // count is shown to the user ("Sound load size failed." with 23) and its
  // code returned; otherwise the WAVE reader's code.
  int LoadByName(const tCString& name, tCStream* stream, tCResourceDirectory* directory);
  int LoadById(int id, tCStream* stream, tCResourceDirectory* directory);

  // Stops the sound, then loads the WAVE data at the stream's position into
  // a buffer (ReadWave).
  int ReadWave(tCStream* stream);

  // Stops the sound, sets the format and makes a buffer for the frames
  // (none for 0 frames). 16 bits mean 16-bit samples, any other value 8;
  // 24 without an audio device or when the buffer is refused, 6 for a
  // negative or oversized frame count.
  int SetFormat(int bits, int stereo, int rate, int frames);
  int SetFrameCount(int frames);
  // A buffer for the data size in the current format; 24 without an audio
  // device or when it is refused.
  int CreateBuffer();

  // Plays the sound through the application's audio device shifted by
  // semitones: a streamed sound's voice id (-1 when it failed to start), 0
  // for a buffer sound (also one without a buffer), -1 when the platform
  // refuses or there is no application object.
  int Play(int semitones);
  // Ends every playing of it at once.
  void Stop();

  // Streams from the stream (not owned) from now on; null makes it a
  // buffer sound again. Voices reading the old stream are stopped first.
  void SetStream(tCStream* stream);
  tCStream* GetStream() const { return m_stream; }
  int64_t GetDataStart() const { return m_dataStart; }
  void SetDataStart(int64_t position) { m_dataStart = position; }
  int GetDataSize() const { return m_dataSize; }
  void SetDataSize(int size) { m_dataSize = size; }

  int Is16Bit() const { return m_16Bit; }
  int IsStereo() const { return m_stereo; }
  int GetSampleRate() const { return m_sampleRate; }
  int GetBlockSize() const { return m_blockSize; }
  platform::PcmFormat GetPcmFormat() const;
  int GetSerialNumber() const { return m_serialNumber; }
  // Null for a streamed sound and before a buffer was made.
  platform::SoundBuffer* GetBuffer() const { return m_buffer.get(); }

 private:
  template <class Find>
  int Load(Find find);

  std::unique_ptr<platform::SoundBuffer> m_buffer;
  int m_16Bit = 0;
  int m_stereo = 0;
  int m_sampleRate = 22000;
  int m_blockSize = 1;
  tCStream* m_stream = nullptr;
  int64_t m_dataStart = 0;
  int m_dataSize = 0;
  int m_serialNumber;
};
