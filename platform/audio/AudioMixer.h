#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

namespace platform {

class MixerSource;

// The sources that sound at this moment, summed into the output on the
// audio thread. Its lock is the device lock: the mix holds it throughout,
// so a source taken out under it is out of the audio thread's reach. It is
// recursive because sources refill themselves from inside the mix.
class AudioMixer {
 public:
  std::unique_lock<std::recursive_mutex> Lock() {
    return std::unique_lock<std::recursive_mutex>(m_lock);
  }

  // Each of these takes the lock.
  void Attach(MixerSource* source);
  void Detach(MixerSource* source);
  bool IsAttached(const MixerSource* source);

  // Fills frames of output (16-bit stereo) with the saturated sum of the
  // sources; silence without any.
  void Mix(int16_t* out, int frames);

 private:
  std::recursive_mutex m_lock;
  std::vector<MixerSource*> m_sources;
  // The audio thread's working room, kept between periods.
  std::vector<int32_t> m_sum;
  std::vector<int16_t> m_scratch;
  std::vector<MixerSource*> m_ended;
};

}  // namespace platform
