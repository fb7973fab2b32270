#pragma once

// A canvas-size change as the resize dialog hands it on.
struct SResizeRequest {
  int width = 0;
  int height = 0;
  // Kept for the dialog; the paint surface does not read them.
  int reserved0 = 0;
  int reserved1 = 0;
  // Non-zero scales the content to the new size; zero places it unscaled.
  int resample = 0;
  // Where the old top-left lands when not resampling.
  int offsetX = 0;
  int offsetY = 0;
  // Resampling: 1 linear, anything else smooth.
  int mode = 0;
};
