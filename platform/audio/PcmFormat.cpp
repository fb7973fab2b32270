/*
 * Decides which sample formats may reach the converter; both rate bounds are inclusive, so 1000
 * passes.
 */
#include "platform/audio/PcmFormat.h"

namespace platform {

bool IsPlayablePcm(const PcmFormat& format) {
  return (format.bitsPerSample == 8 || format.bitsPerSample == 16) &&
         (format.channels == 1 || format.channels == 2) &&
         format.sampleRate >= kMinSampleRate && format.sampleRate <= kMaxSampleRate;
}

}  // namespace platform
