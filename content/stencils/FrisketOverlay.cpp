// The transform overlay on a stencil, as the Move tool opens it: its
// frame takes the stencil's placement, and every change of the frame is
// applied back to the stencil; the images follow when the overlay closes.
#include <algorithm>
#include <cmath>

#include "canvas/Canvas.h"
#include "content/stencils/FrisketManager.h"
#include "content/stencils/FrisketRecording.h"
#include "content/stencils/FrisketWidget.h"
#include "framework/base/Result.h"
#include "paint/LayerBackbone.h"
#include "paint/XFormRecord.h"
#include "tools/base/XFormOverlayManager.h"

namespace {

// Move, rotate, scale, stretch and flip.
constexpr uint32_t kOverlayFlags = 47;

// The overlay's plain callback: the target handed to BeginTransform comes back here, and index
// tells which stencil was opened.
int OnOverlayChange(tCCmdTarget* target, uint32_t index, uint32_t, XFormRecord* record, int code) {
  auto* manager = dynamic_cast<CTN3FrisketManager*>(target);
  if (!manager || !record) return 0;
  return manager->OnOverlayTransform(static_cast<int>(index), *record, code);
}

}  // namespace

// Fills a transform record from the stencil and opens the overlay on it; OnOverlayTransform then
// carries changes the other way. Stepping to the next or previous object calls this again.
int CTN3FrisketManager::BeginOverlayTransform(int index) {
  CFrisketWidget* stencil = GetAt(index);
  if (!stencil || !m_canvas) return kResultBadParameter;
  stencil->StartShowAnimation(1);
  XFormRecord record;
  record.Reset();
  record.flags = kOverlayFlags;
  const float zoom = m_canvas->GetZoom() > 0.0f ? m_canvas->GetZoom() : 1.0f;
  // Scale and aspect are split so that scaleX / scaleY is the aspect: scale 2 with aspect 4 gives
  // q = 2, scaleX 4 and scaleY 1.
  const float q = std::sqrt(stencil->aspect);
  record.scaleX = stencil->scale * q;
  record.scaleY = stencil->scale / q;
  // Shapes other than bitmap and ruler keep zero here, so their box is a single point at the
  // canvas centre.
  float w = 0.0f, h = 0.0f;
  if (stencil->shape == CFrisketWidget::kShapeBitmap) {
    const tCRect& mask = stencil->GetMaskRect();
    w = static_cast<float>(mask.right - mask.left);
    h = static_cast<float>(mask.bottom - mask.top);
  } else if (stencil->shape == CFrisketWidget::kShapeRuler) {
    // The ruler's least thickness and length on the screen.
    const float k = stencil->scale * zoom;
    if (k > 0.0f) {
      // The minimum applies on the screen, so it is compared after scaling and then divided by k
      // again, since the record's own scale is applied on top. Above the minimum this gives the
      // plain ruler thickness.
      h = std::max(CFrisketWidget::kRulerLeastThickness, CFrisketWidget::kRulerThickness * k) / k;
      w = std::max(CFrisketWidget::kRulerLeastLength, stencil->rulerLength * k) / k;
    }
  }
  const tCPointF half{m_canvas->GetWidth() / 2.0f, m_canvas->GetHeight() / 2.0f};
  // The box is centred on the canvas and the placement goes into the offset: a 200 by 100 mask on
  // a 1000 by 800 canvas gives 400, 350, 600, 450.
  record.bounds = {half.x - w / 2.0f, half.y - h / 2.0f, half.x + w / 2.0f, half.y + h / 2.0f};
  record.flipX = stencil->flipHorizontal;
  record.flipY = stencil->flipVertical;
  record.rotation = stencil->rotation;
  record.offset = stencil->position;
  record.pivot = stencil->pinOffset;
  CLayerBackbone* backbone = GetLayerBackbone();
  if (!backbone) return kResultBadParameter;
  // Set before the transform begins, because OnOverlayTransform ignores records whose stencil is
  // not the one named here.
  m_overlay = SStencilDrag{};
  m_overlay.stencil = stencil;
  return backbone->BeginTransform(&record, &OnOverlayChange, this, static_cast<uint32_t>(index), 0);
}

void CTN3FrisketManager::EndOverlayTransform() {
  CLayerBackbone* backbone = GetLayerBackbone();
  // The transform is ended only if it is the manager's own; one with another target is left
  // running.
  if (backbone && backbone->GetTransformTarget() == this) backbone->EndTransform(this, 1);
}

int CTN3FrisketManager::OnOverlayTransform(int index, const XFormRecord& record, int code) {
  CFrisketWidget* stencil = GetAt(index);
  if (!stencil) return kResultBadParameter;
  // An overlay left over from a stencil removed meanwhile.
  if (stencil != m_overlay.stencil) return 0;
  stencil->RestartPinFade();
  SStencilDrag& overlay = m_overlay;
  switch (code) {
    case CXFormOverlayManager::kBegin:
      overlay.changed = false;
      // The areas from before the first change are kept until the overlay closes, when the images
      // are refreshed from them.
      overlay.start.canvasBounds = stencil->GetCanvasBounds();
      overlay.start.window = stencil->GetFrame();
      break;
    case CXFormOverlayManager::kDragBegin:
      SetHandledLook(stencil, 1);
      break;
    case CXFormOverlayManager::kDragEnd:
      SetHandledLook(stencil, 0);
      break;
    case CXFormOverlayManager::kNextObject: {
      // Wraps at the end, so with three stencils index 2 leads to 0. A lone stencil leads to
      // itself and the overlay is not reopened.
      const int next = (index + 1) % GetCount();
      return next == index ? 0 : BeginOverlayTransform(next);
    }
    case CXFormOverlayManager::kPreviousObject: {
      const int previous = index > 0 ? index - 1 : GetCount() - 1;
      return previous == index ? 0 : BeginOverlayTransform(previous);
    }
    case CXFormOverlayManager::kDragStep:
    case CXFormOverlayManager::kWheelStep:
    case CXFormOverlayManager::kKeyStep:
      // The change is announced once per overlay, at the first real step and before the stencil is
      // altered below.
      if (!overlay.changed) {
        overlay.changed = true;
        SendToBackbone(kMessageWillChange, this, PayloadOf(stencil));
      }
      break;
    default:
      break;
  }

  // Reached by all codes except next and previous, so the record's state is also taken over on
  // begin and end. Only fields that differ are set, and one Update serves them all.
  bool changed = false;
  if (record.offset != stencil->position) {
    stencil->SetCanvasPosition(record.offset, 0);
    changed = true;
  }
  if (record.rotation != stencil->rotation) {
    stencil->SetRotation(record.rotation, 0, 0);
    changed = true;
  }
  // Zero or negative scales are skipped, which also keeps the division below defined.
  if (record.scaleY > 0.0f && record.scaleX > 0.0f) {
    const float aspect = record.scaleX / record.scaleY;
    if (aspect != stencil->aspect) {
      stencil->SetAspect(aspect, 0);
      changed = true;
    }
    // The reverse of the split in BeginOverlayTransform: scaleX 4 and aspect 4 give scale 2. The
    // aspect is read from the stencil after it was set, so both values fit together.
    const float scale = record.scaleX / std::sqrt(stencil->aspect);
    if (scale != stencil->scale) {
      stencil->SetScale(scale, 0, 0);
      changed = true;
    }
  }
  if (record.pivot != stencil->pinOffset) {
    stencil->pinOffset = record.pivot;
    changed = true;
  }
  if (record.flipX != stencil->flipHorizontal || record.flipY != stencil->flipVertical) {
    stencil->StoreMirrors(record.flipX, record.flipY);
    changed = true;
  }
  if (changed) stencil->Update(1);

  if (code == CXFormOverlayManager::kEnd) {
    if (overlay.changed) ApplyProtection();
    // Later records for this overlay are ignored from here on; the start areas stay readable for
    // the refresh below.
    overlay.stencil = nullptr;
    const int result = RefreshChanged(stencil, overlay.start.canvasBounds, overlay.start.window);
    // Recorded once at the end, so a long drag leaves one step and an overlay without a step
    // leaves none.
    if (overlay.changed) RecordStencilTransform(*stencil);
    return result;
  }
  return 0;
}
