#pragma once

class CImageBase;
class tCStream;

// The flat PSD codec belongs to the painting documents, which lie above
// imaging; that library registers it here while the program loads (before
// main runs, with no call from the program), so that image import and
// export can hand PSD data to it in every program that links it. Without it
// PSD data is not recognised and cannot be written.
struct PsdCodecHook {
  // Non-zero when the stream holds a PSD file at its position, which is kept.
  int (*isPsdStream)(tCStream* stream);
  // Also gives the resolution the file states in dots per inch, 0 where it
  // states none.
  int (*read)(tCStream* stream, CImageBase* image, double* xDpi, double* yDpi);
  // Resolutions in dots per inch.
  int (*write)(tCStream* stream, CImageBase* image, int xResolution, int yResolution);
};

// The hook must outlive its registration; null removes it. Safe from any
// thread.
void RegisterPsdCodec(const PsdCodecHook* hook);
const PsdCodecHook* RegisteredPsdCodec();
