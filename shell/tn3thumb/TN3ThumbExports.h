#pragma once
#include <cstdint>

#include "shell/thumbreader/ThumbInterface.h"

// The entry points of libTN3Thumb.so, the only names it shows.
#define TN3THUMB_EXPORT __attribute__((visibility("default")))
extern "C" {
// The class factory of the thumbnail handler's class, asked for an interface.
TN3THUMB_EXPORT int32_t TN3Thumb_GetClassObject(const ThumbGuid* clsid, const ThumbGuid* iid, void** out);
// 0 when nothing of the library is in use any more, else 1.
TN3THUMB_EXPORT int32_t TN3Thumb_CanUnloadNow();
// Registers (or removes) the thumbnailer program that lies beside the library.
TN3THUMB_EXPORT int32_t TN3Thumb_Register();
TN3THUMB_EXPORT int32_t TN3Thumb_Unregister();
}
