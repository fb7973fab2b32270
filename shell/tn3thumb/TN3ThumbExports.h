#pragma once
#include <cstdint>

#include "shell/thumbreader/ThumbInterface.h"
#include "shell/tn3thumb/ThumbBitmap.h"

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
// The extractor of bitmaps of an exact size: made (null without memory),
// given the painting's path and the size, asked for the bitmap (free() it),
// destroyed. Each live extractor keeps the library in use.
TN3THUMB_EXPORT void* TN3Thumb_CreateExtractor();
TN3THUMB_EXPORT int32_t TN3Thumb_ExtractorLoad(void* extractor, const char* path);
TN3THUMB_EXPORT int32_t TN3Thumb_ExtractorGetLocation(void* extractor, int32_t width,
                                                      int32_t height);
TN3THUMB_EXPORT int32_t TN3Thumb_ExtractorExtract(void* extractor, SThumbBitmap** bitmap);
TN3THUMB_EXPORT void TN3Thumb_DestroyExtractor(void* extractor);
}
