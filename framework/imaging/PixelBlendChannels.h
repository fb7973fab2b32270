#pragma once
#include <algorithm>
#include <cstdint>

#include "framework/imaging/PixelARGB.h"

// Channel arithmetic shared by the blend functions. Channels are taken out
// as signed ints so that differences may go negative; a right shift of a
// negative value floors (arithmetic shift), as the modes' figures rely on.

inline int AlphaOf(PixelARGB p) { return static_cast<int>(p >> 24); }
inline int RedOf(PixelARGB p) { return static_cast<int>((p >> 16) & 0xFFu); }
inline int GreenOf(PixelARGB p) { return static_cast<int>((p >> 8) & 0xFFu); }
inline int BlueOf(PixelARGB p) { return static_cast<int>(p & 0xFFu); }

inline bool SameColour(PixelARGB a, PixelARGB b) { return ((a ^ b) & 0x00FFFFFFu) == 0; }

// Every channel must already lie in 0..255.
inline PixelARGB PackPixel(int alpha, int red, int green, int blue) {
  return static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(red) << 16 |
         static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue);
}

inline int Clamp255(int v) { return std::clamp(v, 0, 255); }

// Moves d toward t by w/256 (or w/128), flooring.
inline int Mix256(int d, int t, int w) { return d + ((t - d) * w >> 8); }
inline int Mix128(int d, int t, int w) { return d + ((t - d) * w >> 7); }

// Channel targets that both the imaging blend functions and the paint
// layers' blend modes use; s is the upper (source, top) channel, d the
// lower. All stay within 0..255 for 8-bit inputs.
inline int MultiplyChannel(int s, int d) { return (s * d) >> 8; }
inline int ScreenChannel(int s, int d) { return 255 - (((255 - s) * (255 - d)) >> 8); }
inline int DodgeChannel(int s, int d) {
  return s == 255 ? 255 : std::min(d * 256 / (255 - s), 255);
}
inline int BurnChannel(int s, int d) { return s == 0 ? 0 : std::max(255 - (255 - d) * 256 / s, 0); }
// The rounded hard-light forms (overlay and hard light differ only in which
// channel picks the half).
inline int RoundedLightChannel(int s, int d, bool upperHalf) {
  return upperHalf ? 255 - ((256 - s) * (255 - d) >> 7) : (d * (s + 1)) >> 7;
}

// Applies rule(s, d) to red, green and blue alike and packs the results
// under the given alpha.
template <typename Rule>
inline PixelARGB BlendEachChannel(PixelARGB source, PixelARGB destination, int alpha, Rule rule) {
  return PackPixel(alpha, rule(RedOf(source), RedOf(destination)),
                   rule(GreenOf(source), GreenOf(destination)),
                   rule(BlueOf(source), BlueOf(destination)));
}

// A channel target "applied by source alpha": the target itself under an
// opaque source, else d moved toward it by S.a/256. Targets lie in 0..255,
// so the results do too.
template <typename Target>
inline PixelARGB ApplyBySourceAlpha(PixelARGB source, PixelARGB destination, int alpha,
                                    Target target) {
  const int sa = AlphaOf(source);
  return BlendEachChannel(source, destination, alpha, [&](int s, int d) {
    const int t = target(s, d);
    return sa == 255 ? t : Mix256(d, t, sa);
  });
}
