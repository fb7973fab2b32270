#pragma once

namespace platform {

enum CodecResult : int {
  kCodecOk = 0,
  kCodecUnrecognised,   // no codec of ours knows the data
  kCodecDamaged,        // a known format, but broken or cut short
  kCodecTooLarge,       // sides or bytes beyond the bounds, or beyond what the data can hold
  kCodecOutOfMemory,
  kCodecUnsupported,    // no encoder for that class id, or a format variant we do not read
  kCodecWriteFailed,
};

}  // namespace platform
