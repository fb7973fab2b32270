#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"

// Takes the canvas highlights down while a script is being recorded. The
// script system sits above the tools, so it registers itself here and the
// highlight never sees it.
class CHighlightRecorder {
 public:
  virtual bool IsRecordingHighlights() const = 0;
  // Each answers 0 or a failure code.
  virtual int RecordHighlight(tCPointF centre, float radius, uint32_t colour) = 0;
  virtual int RecordHighlightDismissed() = 0;

 protected:
  ~CHighlightRecorder() = default;
};

// The registered recorder, or null.
CHighlightRecorder* GetHighlightRecorder();
void SetHighlightRecorder(CHighlightRecorder* recorder);
