#pragma once
#include <cstdint>

#include "framework/base/Result.h"
#include "framework/base/WideString.h"

class tCStream;

// The painting and the view that a recording's head describes.
struct SScriptPaintingDescription {
  tCString name;
  int width = 0;
  int height = 0;
  float resolution = 72.0f;
  int viewWidth = 0;
  int viewHeight = 0;
};

// What the script manager asks of the application above it.
class CScriptHost {
 public:
  virtual ~CScriptHost() = default;
  // Shows the recording-controls pane when it is hidden.
  virtual void ShowRecordingControls() = 0;
  // The Escape key is held down at this moment.
  virtual int IsEscapeHeld() = 0;
  // The painting's size in pixels; 0 when there is no painting.
  virtual int GetPaintingSize(int* width, int* height) = 0;
  // Applies the painting file in the stream, the painting as a recording
  // began, to the current painting with its sizes scaled by the factor.
  virtual int ApplyStartupFeatures(tCStream* stream, float factor) = 0;
  // Fills the view's size (0 without a main window) and, answering 1, the
  // painting's; 0 without a painting, whose lines the head then leaves out.
  virtual int DescribePainting(SScriptPaintingDescription* description) {
    (void)description;
    return 0;
  }
  // Writes the painting file of the sections the mask selects into the
  // stream, as a recording's startup state: 0 or the writer's code; 22
  // where there is no painting to write.
  // Makes the main window's 8-bit image that stencil displays play into at
  // least this large: 0, 6 for a side beyond its limits, 24 when it cannot
  // be made; 10 where there is no main window.
  virtual int EnsureOffscreenImage(int width, int height) {
    (void)width;
    (void)height;
    return kResultNotImplemented;
  }
  virtual int WriteStartupFeatures(tCStream* stream, uint32_t sections) {
    (void)stream;
    (void)sections;
    return kResultResourceNotFound;
  }
  // A line of the recording could not be written (a full or refused
  // temporary folder): the script will lack events. Called once for each
  // recording file.
  virtual void TellRecordingRefused() {}
};
