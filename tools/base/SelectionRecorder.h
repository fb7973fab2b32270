#pragma once
#include "framework/base/Geometry.h"

// Takes the user's selection shapes and moves down while a script is being
// recorded. The script system sits above the tools, so it registers itself
// here and the tools never see it. Points and lengths are in canvas cells;
// mode is the combine mode in force.
class CSelectionRecorder {
 public:
  virtual bool IsRecordingSelections() const = 0;
  // Each answers 0 or a failure code; nothing is written while the
  // recorder does not record.
  virtual int RecordSelectionQuad(int mode, const tCPointF corners[4]) = 0;
  // The angle in radians.
  virtual int RecordSelectionEllipse(int mode, tCPointF centre, float longRadius,
                                     float shortRadius, float angle) = 0;
  // The closed list, its last point repeating the first.
  virtual int RecordSelectionPolygon(int mode, const tCPointF* points, int count) = 0;
  virtual int RecordSelectionMagicWand(int mode, tCPointF point) = 0;
  virtual int RecordSelectionPan(tCPointF offset) = 0;

 protected:
  ~CSelectionRecorder() = default;
};

// The registered recorder, or null.
CSelectionRecorder* GetSelectionRecorder();
void SetSelectionRecorder(CSelectionRecorder* recorder);
