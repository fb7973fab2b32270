#pragma once

class CTN3CanvasPreset;

// A pane that edits a canvas preset of its own for whoever opened it and
// hands that preset's settings back when it closes with OK, never touching
// the painting. Those who open one cannot see its class.
class ICanvasPresetEditor {
 public:
  virtual ~ICanvasPresetEditor() = default;
  // Before the frame is built: the pane edits for its requester and is
  // deleted after it closes.
  virtual void EditForRequester() = 0;
  // The edited preset becomes a copy of the preset: 0, 6 when it cannot
  // be made.
  virtual int SetPreset(CTN3CanvasPreset* preset) = 0;
};
