/*
 * Opens the SDL output device and ties its audio callback to a shared mixer. SDL's thread asks for
 * one period at a time, and the mixer fills it from the attached sources. Sounds and streams made
 * here share ownership of that mixer, so their calls on it stay valid after the device is closed.
 */
#include "platform/audio/AudioOutput.h"

#include <SDL2/SDL.h>

#include <new>
#include <utility>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/OutputFormat.h"

namespace platform {

namespace {

// About 23 ms at the output rate: short enough for interface sounds to
// follow the click that caused them.
constexpr Uint16 kPeriodFrames = 1024;

void MixPeriod(void* mixer, Uint8* stream, int length) {
  // SDL counts in bytes and the mixer in frames: 4096 bytes at 4 a frame are 1024 frames.
  static_cast<AudioMixer*>(mixer)->Mix(reinterpret_cast<int16_t*>(stream),
                                       length / kOutputFrameBytes);
}

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  auto mixer = std::make_shared<AudioMixer>();
  SDL_AudioSpec wanted{};
  wanted.freq = kOutputRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = kOutputChannels;
  wanted.samples = kPeriodFrames;
  wanted.callback = MixPeriod;
  // A raw pointer: m_mixer keeps the mixer alive until the destructor's body has closed the
  // device.
  wanted.userdata = mixer.get();
  // No changes allowed: SDL converts our format to the hardware's itself.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // SDL opens a device paused, so the callback starts running only here.
  SDL_PauseAudioDevice(device, 0);
  return std::unique_ptr<AudioOutput>(new AudioOutput(device, std::move(mixer)));
}

AudioOutput::AudioOutput(uint32_t device, std::shared_ptr<AudioMixer> mixer)
    : m_device(device), m_mixer(std::move(mixer)) {}

AudioOutput::~AudioOutput() {
  // Waits for the audio thread; the mixer lock must not be held here.
  SDL_CloseAudioDevice(m_device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::unique_ptr<SoundBuffer> AudioOutput::CreateSoundBuffer(const PcmFormat& format, int bytes) {
  if (!IsPlayablePcm(format) || bytes < 0) return nullptr;
  // A zero length still allocates one byte; nothrow turns a lack of memory into null.
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[bytes > 0 ? bytes : 1]());
  if (!data) return nullptr;
  const int block = PcmBlockSize(format);
  // Cuts off a trailing partial frame: 1003 bytes of 16-bit stereo become 1000.
  return std::unique_ptr<SoundBuffer>(
      new SoundBuffer(m_mixer, format, std::move(data), bytes / block * block));
}

std::unique_ptr<WaveOutput> AudioOutput::OpenWaveOutput(const PcmFormat& format, float pitch,
                                                        WaveOutput::DoneCallback done,
                                                        void* context) {
  std::unique_ptr<WaveOutput> output(new WaveOutput(m_mixer, format, done, context));
  // Fails when no converter can be made; the output is then destroyed without ever being attached.
  if (!output->Start(pitch)) return nullptr;
  return output;
}

std::unique_lock<std::recursive_mutex> AudioOutput::Lock() { return m_mixer->Lock(); }

}  // namespace platform
