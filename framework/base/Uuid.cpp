/*
 * Fills all 16 bytes from the platform's random source, setting no version bits.
 */
#include "framework/base/Uuid.h"

#include "framework/base/Result.h"
#include "platform/RandomBytes.h"

int CreateUuid(uint8_t (&uuid)[kUuidSize]) {
  return platform::FillRandomBytes(uuid, sizeof uuid) ? kResultSuccess : kResultFailure;
}
