#pragma once
#include <cstdint>
#include <vector>

// The interface's seven short sounds (0 to 6) as WAVE files: 16-bit mono
// at 22050 Hz, each a soft tone of its own pitch and length that fades in
// and out so that it starts and ends without a click.
inline constexpr int kInterfaceSoundCount = 7;
std::vector<uint8_t> MakeInterfaceSound(int index);
