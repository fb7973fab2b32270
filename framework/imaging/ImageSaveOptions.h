#pragma once

// What every image writer is given.
struct ImageSaveOptions {
  int quality = 90;  // 0 to 100, used by JPEG and JPEG 2000 only
  int xResolution = 72;  // dots per inch
  int yResolution = 72;
};

// The resolution a reader found in a file; 72 in a direction the file gives
// none for, or one outside 1 to 10000.
struct ImageResolution {
  int xResolution = 72;
  int yResolution = 72;
};
