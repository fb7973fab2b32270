#pragma once

class CCanvas;

// What the view navigation asks of the script system, which sits above
// the canvas and registers itself here: whether a script plays (the
// navigation then does nothing) and, while one records, the view after a
// change.
class CCanvasScriptRecorder {
 public:
  virtual bool IsPlayingScript() const = 0;
  // Nothing is written while the recorder does not record.
  virtual void RecordCanvasXForm(const CCanvas& canvas) = 0;
  // A text layer the text tool added at that index for a press on no text.
  virtual void RecordTextLayerAutoAdded(int) {}

 protected:
  ~CCanvasScriptRecorder() = default;
};

// The registered recorder, or null.
CCanvasScriptRecorder* GetCanvasScriptRecorder();
void SetCanvasScriptRecorder(CCanvasScriptRecorder* recorder);
