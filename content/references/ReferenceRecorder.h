#pragma once
#include "framework/base/Geometry.h"

struct ReferenceImageQuery;

// What the reference windows hand to the script recorder while it
// records. The recorder installs itself; without one nothing records.
class IReferenceRecorder {
 public:
  virtual ~IReferenceRecorder() = default;
  virtual int IsRecording() const = 0;
  // Each answers 0 or the writer's failure.
  virtual int RecordLoad(const ReferenceImageQuery& query) = 0;
  virtual int RecordShow(int index, int visible) = 0;
  virtual int RecordDelete(int index) = 0;
  virtual int RecordTransform(int index, float rotation, tCPoint size, tCPointF centreFraction,
                              float zoom, tCPointF pan) = 0;
};

// Not owned; null for none.
void SetReferenceRecorder(IReferenceRecorder* recorder);
IReferenceRecorder* GetReferenceRecorder();
// The recorder while it records, else null.
IReferenceRecorder* ActiveReferenceRecorder();
