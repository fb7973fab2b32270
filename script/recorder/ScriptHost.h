#pragma once

class tCStream;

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
};
