#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/Geometry.h"
#include "framework/base/WideString.h"

// One speech-bubble note: its text, the spot of the painting its tail
// points at (canvas coordinates) and the body's shape. A note of id -1
// pauses playback until the viewer closes it; one of id 0 or more stays
// until it is dismissed by id.
class CTN3BubbleAnnotationData : public tCBaseObject {
 public:
  // The edges of the body that can carry the tail.
  enum TailSide : int32_t { kTop = 0, kLeft = 1, kBottom = 2, kRight = 3 };

  CTN3BubbleAnnotationData(int32_t noteId, int32_t pauses, const tCString& noteText)
      : id(noteId), pausesPlayback(pauses), text(noteText) {}
  CTN3BubbleAnnotationData(const CTN3BubbleAnnotationData&) = default;
  CTN3BubbleAnnotationData& operator=(const CTN3BubbleAnnotationData&) = default;

  int32_t id;
  int32_t pausesPlayback;
  int32_t recordsDismissal = 0;
  tCString text;
  tCPointF anchor{0.0f, 0.0f};
  tCPointF size{0.0f, 0.0f};
  int32_t tailSide = kLeft;
  float tailPosition = 0.0f;
};
