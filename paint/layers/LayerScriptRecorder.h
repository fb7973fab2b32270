#pragma once
#include "framework/base/Geometry.h"
#include "framework/base/WideString.h"

struct CCanvasInfo;
struct SLayerXFormState;
struct XFormRecord;
class tCMemFile;

// The script recorder's events about the layer stack. The stack asks the
// backbone for it and calls it only while a script is being recorded.
class CLayerScriptRecorder {
 public:
  // 1 while a script is being recorded and not paused.
  virtual int IsRecording() const = 0;
  virtual void RecordLayerName(int index, tCString name) = 0;
  // index -1: the painting's paper.
  virtual void RecordPaperChange(int index, const CCanvasInfo* info, int grainChanged) = 0;
  virtual void RecordLayerXForm(int index, SLayerXFormState state) = 0;
  // A sticker deleted from a sticker layer, after the deletion; a
  // sticker's transform committed on the canvas overlay.
  virtual void RecordStickerDelete(int layerIndex, int stickerIndex) = 0;
  virtual void RecordStickerXForm(int stickerIndex, const XFormRecord& record) = 0;
  // A text layer's text, as wide RTF ending in a 16-bit zero, and its
  // placement once an edit of it ended.
  virtual void RecordTextLayer(int, tCPointF, float, tCMemFile*) {}
  // The event just written may be taken back: the after-event position
  // becomes the file's current position.
  virtual void MarkDroppableEventEnd() = 0;
  // Cuts the file back to before the droppable event when nothing was
  // written after it; forgets the positions either way. 0.
  virtual int DropLastEvent() = 0;

 protected:
  ~CLayerScriptRecorder() = default;
};

// The backbone's script recorder while a script is being recorded, else
// null.
CLayerScriptRecorder* RecordingLayerScript();
