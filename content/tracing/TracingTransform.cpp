// Moving and scaling the tracing picture on the canvas with the transform
// overlay.
#include <cmath>

#include "canvas/Canvas.h"
#include "content/aids/AidScriptRecorder.h"
#include "content/tracing/TracingManager.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "paint/LayerBackbone.h"
#include "paint/XFormRecord.h"

namespace {

// The overlay's commit code: the user applied the transform.
constexpr int kTransformApplied = 11;

int RoundHalfEven(float value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace

void CTracingManager::BeginTransform() {
  const int32_t mode = m_scaleMode;
  if ((mode != kTraceNoScale && mode != kTraceTile) || !m_picture || !m_canvas ||
      m_opacity == 0.0f || !m_visible)
    return;
  CLayerBackbone* backbone = GetLayerBackbone();
  if (!backbone) return;
  XFormRecord record;
  record.Reset();
  record.flags = XFormRecord::kMayMove | XFormRecord::kMayScale;
  const float halfWidth = static_cast<float>(m_picture->GetWidth() / 2);
  const float halfHeight = static_cast<float>(m_picture->GetHeight() / 2);
  record.bounds = {-halfWidth, -halfHeight, halfWidth, halfHeight};
  record.scaleX = record.scaleY = m_scale;
  record.rotation = 0.0f;
  record.offset = {
      static_cast<float>(RoundHalfEven(static_cast<float>(m_canvas->GetWidth()) / 2) + m_offset.x),
      static_cast<float>(RoundHalfEven(static_cast<float>(m_canvas->GetHeight()) / 2) +
                         m_offset.y)};
  backbone->BeginTransform(&record, OnTransformChanged, this, 0, 0);
}

int CTracingManager::OnTransformChanged(tCCmdTarget* target, uint32_t, uint32_t,
                                        XFormRecord* record, int code) {
  auto* self = dynamic_cast<CTracingManager*>(target);
  if (!self || !record || !self->m_canvas || !self->m_canvas->GetWidget()) return kResultSuccess;
  // The bounds are centred on the origin, so the record's offset is where
  // the picture's centre lies on the canvas.
  const tCPointF centre = record->MapPoint(record->bounds.Centre());
  const tCPoint offset(
      RoundHalfEven(centre.x - static_cast<float>(self->m_canvas->GetWidth()) / 2.0f),
      RoundHalfEven(centre.y - static_cast<float>(self->m_canvas->GetHeight()) / 2.0f));
  if (offset != self->m_offset || record->scaleX != self->m_scale) {
    self->m_offset = offset;
    self->m_scale = record->scaleX;
    self->Redraw();
  }
  // Every code takes the record over, so a cancel (10), which reports the
  // starting record, puts the starting offset and scale back; only the
  // applied change (11) is recorded.
  if (code != kTransformApplied) return kResultSuccess;
  CAidScriptRecorder* const recorder = ActiveAidScriptRecorder();
  return recorder ? recorder->RecordTracingXForm(self->m_offset, self->m_scale) : kResultSuccess;
}
