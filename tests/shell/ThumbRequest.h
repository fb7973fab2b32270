/*
 * Runs one whole thumbnail request in a constructor, from stream to bitmap, and keeps the result
 * code, alpha type and bitmap for the test to look at.
 */
#pragma once
#include <cstdlib>
#include <memory>
#include <string>

#include "shell/thumbreader/Streamer.h"
#include "shell/tn3thumb/TN3Thumb.h"

struct FreeBitmap {
  // The bitmap is released with free, so delete must not be used on it.
  void operator()(SThumbBitmap* b) const { std::free(b); }
};
using ThumbBitmapPtr = std::unique_ptr<SThumbBitmap, FreeBitmap>;

// Asks a fresh thumbnail object for the thumbnail of a painting in memory,
// as a file manager would.
struct ThumbRequest {
  int32_t result = 0;
  int alphaType = 0;
  ThumbBitmapPtr bitmap;

  // The painting is taken by value: the stream needs a writable pointer, and the copy lives until
  // the constructor ends, after the last release.
  ThumbRequest(std::string painting, uint32_t size) {
    auto* stream = new CStreamer(reinterpret_cast<uint8_t*>(painting.data()), painting.size());
    void* object = nullptr;
    CreateThumbnailObject(kIidThumbnailProvider, &object);
    auto* provider = static_cast<IThumbnailProvider*>(object);
    void* initialize = nullptr;
    provider->QueryInterface(kIidInitializeWithStream, &initialize);
    static_cast<IInitializeWithStream*>(initialize)->Initialize(stream, 0);
    static_cast<IInitializeWithStream*>(initialize)->Release();
    stream->Release();
    SThumbBitmap* made = nullptr;
    result = provider->GetThumbnail(size, &made, &alphaType);
    bitmap.reset(made);
    provider->Release();
  }

  int Width() const { return bitmap ? bitmap->width : 0; }
  int Height() const { return bitmap ? bitmap->height : 0; }
  // Needs a bitmap and a position inside it; rows follow each other without padding.
  uint32_t At(int x, int y) const { return bitmap->pixels[y * bitmap->width + x]; }
};
