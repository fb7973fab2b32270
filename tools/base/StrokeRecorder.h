#pragma once

struct SStrokeBeginRecord;
struct SStrokePoint;

// Takes the user's strokes down while a script is being recorded. The
// script system sits above the tools, so it registers itself here and the
// tools never see it.
class CStrokeRecorder {
 public:
  virtual bool IsRecordingStrokes() const = 0;
  // Each answers 0 or a failure code; nothing is written while the
  // recorder does not record.
  virtual int RecordStrokeBegin(const SStrokeBeginRecord& record) = 0;
  virtual int RecordStrokePoint(const SStrokePoint& point) = 0;
  virtual int RecordStrokeEnd(const SStrokePoint& point) = 0;

 protected:
  ~CStrokeRecorder() = default;
};

// The registered recorder, or null.
CStrokeRecorder* GetStrokeRecorder();
void SetStrokeRecorder(CStrokeRecorder* recorder);
