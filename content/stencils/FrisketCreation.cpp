// Every stencil joins the manager through AddStencil: from a picture or a
// generated shape placed in the view, from script data, from a layer's
// coverage, or from a stored stencil record.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "canvas/Canvas.h"
#include "content/aids/AidPictureBounds.h"
#include "content/stencils/FrisketManager.h"
#include "content/stencils/FrisketRecording.h"
#include "content/stencils/FrisketWidget.h"
#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageImport.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/WidgetEffectFrisketShadow.h"

namespace {

constexpr float kViewDivisor = 6.0f;
constexpr float kDefaultImageSide = 400.0f;
constexpr float kRulerLengthFactor = 1.219f;
constexpr int kHitThreshold = 10;
constexpr int kShadowOpacity = 148;

// The data value is the manager that AddStencil registered, so the manager has to outlive these
// handlers. The widget cast holds because AddStencil sets them on stencils only.
int OnRightPress(intptr_t data, CWidget* widget, CWidget** receiver, tCPoint) {
  return reinterpret_cast<CTN3FrisketManager*>(data)->OnStencilRightDown(
      static_cast<CFrisketWidget*>(widget), receiver);
}

int OnManipulation(intptr_t data, CWidget* widget, CWidget** receiver, tCPoint,
                   const SGestureRecord& record, int phase) {
  return reinterpret_cast<CTN3FrisketManager*>(data)->OnStencilManipulation(
      static_cast<CFrisketWidget*>(widget), receiver, record, phase);
}

int OnLeftPress(intptr_t data, CWidget* widget, CWidget** receiver, tCPoint point) {
  return reinterpret_cast<CTN3FrisketManager*>(data)->OnStencilLeftDown(
      static_cast<CFrisketWidget*>(widget), receiver, point);
}

// A stencil the creation still owns: freed on every failure.
struct SStencilGuard {
  // Release belongs right after AddStencil has succeeded. Before that a failure would leak the
  // stencil; without it the manager would be left holding a freed one.
  std::unique_ptr<CFrisketWidget> stencil;
  CFrisketWidget* Release() { return stencil.release(); }
};

}  // namespace

// A sixth of the view's width plus height, in canvas pixels: a 1200 by 600 view at zoom 2 gives
// 150. A zoom of 0 or less counts as 1, and without a view the answer is 0.
float CTN3FrisketManager::ViewSize() const {
  CWidget* view = m_canvas ? m_canvas->GetWidget() : nullptr;
  if (!view) return 0.0f;
  const tCRect& frame = view->GetFrame();
  const float zoom = m_canvas->GetZoom() > 0.0f ? m_canvas->GetZoom() : 1.0f;
  return static_cast<float>((frame.right - frame.left) + (frame.bottom - frame.top)) /
         kViewDivisor / zoom;
}

namespace {

// The unit a new ruler takes: the backbone's default when it answers.
void SetDefaultRulerUnit(tCCmdTarget* asker, CFrisketWidget* ruler) {
  // An answer of 0 is replaced by 1. If the query fails, the ruler keeps the unit it already has.
  int32_t unit = 1;
  if (asker->QueryBackbone(CTN3FrisketManager::kMessageRulerUnit, asker, PayloadOf(&unit)) == 0)
    ruler->SetRulerUnit(unit == 0 ? 1 : unit, 0);
}

}  // namespace

CFrisketWidget* CTN3FrisketManager::CreateStencil(StencilCreateRequest* request) {
  if (!request) return nullptr;
  // The request's picture is owned from here on, so it is freed even when there is no view. The
  // caller must not use or delete it after a failure.
  std::unique_ptr<CImage8> picture(request->image);
  CWidget* view = m_canvas ? m_canvas->GetWidget() : nullptr;
  if (!view) return nullptr;
  SStencilGuard guard{std::unique_ptr<CFrisketWidget>(new (std::nothrow) CFrisketWidget)};
  CFrisketWidget* stencil = guard.stencil.get();
  if (!stencil) return nullptr;
  stencil->SetHost(this);
  if (picture) {
    // The stencil takes the picture whatever it answers.
    if (stencil->SetMaskImage(picture.release())) return nullptr;
  } else {
    stencil->SetShape(request->shape);
  }
  // The picture pointer was released above, so the request's own pointer tells the two cases
  // apart.
  const int shape = request->image ? CFrisketWidget::kShapeBitmap : request->shape;
  stencil->SetMode(request->mode, 0);
  const float zoom = m_canvas->GetZoom() > 0.0f ? m_canvas->GetZoom() : 1.0f;
  const float viewSize = ViewSize();
  // Cancels the zoom, so a generated shape appears equally large in the window at each zoom.
  float scale = 1.0f / zoom;
  if (shape == CFrisketWidget::kShapeBitmap) {
    const float longer =
        request->image ? static_cast<float>(std::max(request->image->GetWidth(),
                                                     request->image->GetHeight()))
                       : kDefaultImageSide;
    // Brings the longer side to the view size: with a view size of 150, a 600 by 300 picture gets
    // scale 0.25. The lower limit of 1 prevents a division by zero.
    scale = viewSize / std::max(1.0f, longer);
  }
  if (shape == CFrisketWidget::kShapeRuler) {
    // A view size of 150 gives 182. CreateStencilFromData uses the same formula with the wider
    // limits 10 to 10000.
    const float length = std::clamp(std::trunc(viewSize * kRulerLengthFactor), 100.0f, 1000.0f);
    stencil->SetRulerLength(length, 1);
    SetDefaultRulerUnit(this, stencil);
  }

  const tCRect& frame = view->GetFrame();
  const float width = static_cast<float>(frame.right - frame.left);
  const float height = static_cast<float>(frame.bottom - frame.top);
  tCPointF place{static_cast<float>(request->x), static_cast<float>(request->y)};
  // A -1 in either coordinate asks for a random place, and both are then drawn. A draw of 0.5
  // lands at 0.65 of the view; with a backdrop x is drawn again and lands at 0.8.
  if (request->x == -1 || request->y == -1) {
    place.x = width * (0.5f + 0.3f * m_random.NextFloat());
    place.y = height * (0.5f + 0.3f * m_random.NextFloat());
    if (view->GetBackdrop()) place.x = width * (0.7f + 0.2f * m_random.NextFloat());
  } else if (request->x == -2 || request->y == -2) {
    tCPoint cursor;
    if (CAppBase* app = GetApp()) app->GetCursorPos(cursor);
    if (m_container) m_container->RootToLocalPoint(cursor);
    // Written back so that the caller learns which point the -2 stood for.
    request->x = cursor.x;
    request->y = cursor.y;
    place = {static_cast<float>(cursor.x), static_cast<float>(cursor.y)};
  }
  // Positions are stored relative to the canvas centre: point (600, 300) on a 1000 by 800 canvas
  // becomes (100, -100).
  const tCPointF position =
      ViewToCanvasPoint(place) -
      tCPointF{m_canvas->GetWidth() / 2.0f, m_canvas->GetHeight() / 2.0f};
  if (AddStencil(stencil, scale, 0.0f, position)) return nullptr;
  guard.Release();
  // AddStencil appends, so the new stencil's index is the last one.
  StencilAddedNotice notice{GetCount() - 1, stencil};
  SendToBackbone(kMessageAdded, this, PayloadOf(&notice));
  SendToBackbone(kMessagePaintingChanged, this, 0);
  // A mask made from a picture in memory has no file to carry; a generated
  // shape needs none.
  if (shape != CFrisketWidget::kShapeBitmap) RecordStencilLoaded(*stencil, nullptr);
  return stencil;
}

int CTN3FrisketManager::CreateStencilFromData(int32_t id, int shape, int mode, tCPointF pin,
                                              float scale, float rotation, tCPointF position,
                                              tCStream* stream) {
  // Exactly one source: a picture, or a generated shape.
  if ((stream != nullptr) != (shape == CFrisketWidget::kShapeBitmap)) return kResultBadParameter;
  std::unique_ptr<CImage8> image;
  if (stream) {
    image.reset(new (std::nothrow) CImage8());
    if (!image) return kResultOutOfMemory;
    if (const int result = LoadImageWithin(stream, image.get(), nullptr, kAidPictureSides))
      return result;
  }
  SStencilGuard guard{std::unique_ptr<CFrisketWidget>(new (std::nothrow) CFrisketWidget)};
  CFrisketWidget* stencil = guard.stencil.get();
  if (!stencil) return kResultOutOfMemory;
  stencil->SetHost(this);
  if (image) {
    if (stencil->SetMaskImage(image.release())) return kResultOutOfMemory;
  } else if (const int result = stencil->SetShape(shape)) {
    return result;
  }
  stencil->SetMode(mode, 0);
  stencil->SetPinOffset(pin, 0);
  if (shape == CFrisketWidget::kShapeRuler) {
    const float length = std::clamp(std::trunc(ViewSize() * kRulerLengthFactor), 10.0f, 10000.0f);
    stencil->SetRulerLength(length, 1);
    SetDefaultRulerUnit(this, stencil);
  }
  // Set before AddStencil and the notices, so that listeners already find the stencil under its
  // id.
  stencil->id = id;
  if (const int result = AddStencil(stencil, scale, rotation, position)) return result;
  guard.Release();
  StencilAddedNotice notice{GetCount() - 1, stencil};
  SendToBackbone(kMessageAdded, this, PayloadOf(&notice));
  SendToBackbone(kMessageCreatedFromData, stencil, PayloadOf(stencil));
  // The stencil has joined the manager by now, so an error returned from recording does not mean
  // that it was taken back.
  return RecordStencilLoaded(*stencil, stream);
}

int CTN3FrisketManager::AddStencilFromStream(uint32_t id, int kind, int displayType,
                                             tCPointF position, float scale, float rotation,
                                             tCPointF pin, tCStream* stream) {
  // The order differs from this method's own: pin goes before scale and position comes after
  // rotation. Both points have the same type, so swapping them would still compile.
  return CreateStencilFromData(static_cast<int32_t>(id), kind, displayType, pin, scale, rotation,
                               position, stream);
}

int CTN3FrisketManager::CreateStencilFromLayer(StencilFromLayerRequest* request) {
  if (!request || !m_canvas || !m_canvas->GetWidget()) return 0;
  // Cleared first because success does not promise a stencil: a layer that yields no image also
  // returns 0, with both fields null.
  request->madeImage = nullptr;
  request->madeStencil = nullptr;
  tCPoint topLeft;
  std::unique_ptr<CImage8> image(
      m_canvas->GetLayerManager()->GetLayerCoverageImage(request->layerIndex, 30, &topLeft));
  if (image) {
    {
      // The inner block ends the navigator's life before the image is handed on. Each value is
      // inverted, so 200 becomes 55 in the mask.
      CImNav8 nav(image.get());
      if (!nav.IsValid()) return kResultOutOfMemory;
      for (int y = 0; y < nav.GetHeight(); ++y) {
        uint8_t* row = nav.GetRow(y);
        for (int x = 0; x < nav.GetWidth(); ++x) row[x] = static_cast<uint8_t>(255 - row[x]);
      }
    }
    SStencilGuard guard{std::unique_ptr<CFrisketWidget>(new (std::nothrow) CFrisketWidget)};
    CFrisketWidget* stencil = guard.stencil.get();
    if (!stencil) return kResultOutOfMemory;
    stencil->SetHost(this);
    // The half pixel offsets the one in RenderBitmapCoverage, so at scale 1 canvas pixels meet
    // mask pixels exactly. With a canvas 1000 wide, an image 200 wide and left edge 400, the
    // position is -0.5 and the centre 499.5; column 400 then samples 99.5 - 99.5 = 0.
    const tCPointF position{
        topLeft.x - (m_canvas->GetWidth() - image->GetWidth()) / 2.0f - 0.5f,
        topLeft.y - (m_canvas->GetHeight() - image->GetHeight()) / 2.0f - 0.5f};
    CImage8* mask = image.release();
    if (const int result = stencil->SetMaskImage(mask)) return result;
    const int before = GetCount();
    if (const int result = AddStencil(stencil, 1.0f, 0.0f, position)) return result;
    guard.Release();
    if (request->record)
      SendToBackbone(kMessageCreatedFromLayer, stencil, request->layerIndex);
    if (GetCount() != before + 1) return kResultOutOfMemory;
    request->madeStencil = GetAt(GetCount() - 1);
    // The mask belongs to the stencil; the caller gets it only to look at.
    request->madeImage = mask;
  }
  SendToBackbone(kMessagePaintingChanged, this, 0);
  SendToBackdrop(kMessageLayerStencilMade, this, 0);
  return 0;
}

// The values that Read stored in the stencil go back in through AddStencil, which applies them
// with its setters. This route sends no message itself and records nothing.
int CTN3FrisketManager::ReadStencil(tCStream* stream, int64_t size) {
  SStencilGuard guard{std::unique_ptr<CFrisketWidget>(new (std::nothrow) CFrisketWidget)};
  CFrisketWidget* stencil = guard.stencil.get();
  if (!stencil) return kResultOutOfMemory;
  stencil->SetHost(this);
  if (const int result = stencil->Read(stream, size)) return result;
  if (const int result =
          AddStencil(stencil, stencil->scale, stencil->rotation, stencil->GetCanvasPosition()))
    return result;
  guard.Release();
  return 0;
}

// Sets the stencil up, lists it, puts it in the container and rebuilds what it affects. After a
// failure the stencil still belongs to the caller, so each error path past the listing first takes
// it out again.
int CTN3FrisketManager::AddStencil(CFrisketWidget* stencil, float scale, float rotation,
                                   tCPointF position) {
  if (!stencil) return kResultBadParameter;
  ApplyProtection();
  stencil->SetHost(this);
  stencil->SetScale(scale, 0, 0);
  stencil->SetRotation(rotation, 0, 0);
  stencil->SetCanvasPosition(position, 0);
  stencil->SetHitTestable(kHitThreshold);
  // The stored flag is used up here: it decides whether the stencil shows now and then returns to
  // 1.
  stencil->SetShownFlag(stencil->GetStoredShown());
  stencil->SetStoredShown(1);

  auto* shadow = new (std::nothrow) CWidgetEffectFrisketShadow;
  if (!shadow) return kResultCreateFailed;
  shadow->SetBlurRadius(1.5f, 0);
  shadow->SetOffset({1, 1}, 0);
  shadow->SetLiftedBlurRadius(4.0f, 0);
  shadow->SetLiftedOffset({3, 3}, 0);
  shadow->SetOpacity(kShadowOpacity, 0);
  stencil->SetUnderEffect(shadow, 0, 0);

  stencil->SetLeftDownHandler(&OnLeftPress, reinterpret_cast<intptr_t>(this));
  stencil->SetRightDownHandler(&OnRightPress, reinterpret_cast<intptr_t>(this));
  stencil->SetGestureHandler(&OnManipulation, reinterpret_cast<intptr_t>(this));
  stencil->SetFocusable(0);
  stencil->EnableEvents(kEventGesture | kEventTick, 0);

  // Up to this point nothing refers to the stencil, so earlier failures can simply return.
  if (const int result = m_stencils.Add(stencil)) return result;
  if (!m_container) {
    m_stencils.RemoveAt(GetCount() - 1, 1);
    return kResultBadParameter;
  }
  if (const int result = m_container->AddChild(stencil, 0)) {
    // The entry just added is the last one; leaving it would keep a pointer to a stencil the
    // caller is about to free.
    m_stencils.RemoveAt(GetCount() - 1, 1);
    return result;
  }
  // The container passes presses on to its stencils.
  stencil->EnableEvents(kEventLeftButton | kEventRightButton, 1);
  SyncCanvasStencils();
  // Without its marker the stencil still works.
  if (CImWidget* pin = CImWidget::CreateFromResource(kPinResource, nullptr, nullptr)) {
    pin->SetVisible(stencil->IsVisible(), 0);
    // The container takes the pin only if it accepts it; otherwise the pin is deleted here.
    if (m_container->AddChild(pin, 0) == 0) {
      stencil->SetPinWidget(pin);
      stencil->TakePinPress(pin);
    } else
      delete pin;
  }
  // Undoes the steps above, the pin first. The pin is deleted, but the stencil is only detached,
  // because the caller's guard frees it.
  auto detach = [&](int result) {
    if (CWidget* pin = stencil->GetPinWidget()) m_container->DeleteChild(pin, 0);
    stencil->SetPinWidget(nullptr);
    RemoveStencil(stencil);
    m_container->DetachChild(stencil, 0);
    return result;
  };
  if (const int result = stencil->Update(1)) return detach(result);
  // The edge image is rebuilt over the widget's frame, the protection mask over the stencil's
  // canvas bounds; the two must not be exchanged.
  const tCRect frame = stencil->GetFrame();
  const tCRect bounds = stencil->GetCanvasBounds();
  if (stencil->GuidesStrokes()) {
    if (const int result = RebuildEdgeImage(frame, frame)) return detach(result);
  }
  if (stencil->ProtectsPaint()) {
    if (const int result = RebuildProtectionMask(bounds, bounds)) return detach(result);
  }
  // Started last, when no later step can fail and take the stencil away again.
  stencil->StartShowAnimation(0);
  return 0;
}
