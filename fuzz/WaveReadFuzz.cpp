// Reads arbitrary bytes as WAVE data into a buffer sound, as script
// annotations stored in a script are loaded. The reader must answer, never
// crash; a sound it accepts holds no more samples than the data had, and the
// stream never grows.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>

#include "framework/app/App.h"
#include "framework/app/Sound.h"
#include "framework/app/WaveFile.h"
#include "framework/base/MemFile.h"
#include "fuzz/FuzzInput.h"
#include "platform/audio/SoundBuffer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Buffer sounds need the application's audio device, which plays into
  // nothing here.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  static CApp app;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tCMemFile stream;
  if (size > 0) stream.Write(data, static_cast<int>(size));
  stream.SeekToStart();
  const int64_t length = stream.GetLength();
  CSound sound;
  if (ReadWave(&stream, &sound) == 0) {
    FUZZ_CHECK(sound.GetDataSize() >= 0 && sound.GetDataSize() <= length);
    FUZZ_CHECK(sound.GetDataSize() % sound.GetBlockSize() == 0);
    FUZZ_CHECK(!sound.GetBuffer() || sound.GetBuffer()->GetSize() == sound.GetDataSize());
  }
  FUZZ_CHECK(stream.GetLength() == length);
  FUZZ_CHECK(stream.GetPosition() <= length);
  return 0;
}
