#pragma once

namespace platform {

// What the mixer hands the output device: 16-bit signed stereo frames in
// the machine's byte order. The device converts to whatever the hardware
// takes.
inline constexpr int kOutputRate = 44100;
inline constexpr int kOutputChannels = 2;
inline constexpr int kOutputFrameBytes = 2 * kOutputChannels;

}  // namespace platform
