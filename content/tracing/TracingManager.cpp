/*
 * Keeps the tracing picture of one canvas with its display settings, and turns messages into
 * changes, queries or a paint import. OnMessage is the entry point: a picture loaded from a stream
 * is sent round the backbone as kMessageSetImage and can come back through OnMessage to SetImage,
 * which takes ownership. The setters store their value and then ask the canvas to repaint. Until
 * SetCanvas has supplied a canvas, settings and pictures are still stored, but nothing is redrawn,
 * placed or painted into a layer.
 */
#include "content/tracing/TracingManager.h"

#include <memory>
#include <new>

#include "canvas/Canvas.h"
#include "content/aids/AidPictureBounds.h"
#include "framework/base/Progress.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageImport.h"

CTracingManager::~CTracingManager() { DropPicture(); }

// A target that is not a CCanvas leaves m_canvas null, which the other methods check before they
// use it.
void CTracingManager::SetCanvas(tCCmdTarget* canvas) { m_canvas = dynamic_cast<CCanvas*>(canvas); }

// A pooled picture is only let go, since its pool owns it. The pointer is cleared in either case,
// so a second call deletes nothing, and the samples taken from the old picture are forgotten with
// it.
void CTracingManager::DropPicture() {
  if (m_picture && !m_picture->IsPooled()) delete m_picture;
  m_picture = nullptr;
  ++m_pictureGeneration;
  m_turnedSamples.Forget();
}

void CTracingManager::MarkModified() { SendToBackbone(kNotifyModified, this, 0); }

void CTracingManager::Redraw() const {
  if (m_canvas) m_canvas->RedrawView(1);
}

void CTracingManager::RedrawIfShown() const {
  if (m_picture && m_visible) Redraw();
}

// Worked out afresh from the current sizes and settings on each call, so a changed setting needs
// no update here. On false the caller's placement is left untouched.
bool CTracingManager::GetPlacement(TracingPlacement* placement) const {
  if (!m_canvas || !m_picture || !m_picture->HasPixels()) return false;
  *placement = ComputeTracingPlacement(m_canvas->GetWidth(), m_canvas->GetHeight(),
                                       m_picture->GetWidth(), m_picture->GetHeight(), m_scaleMode,
                                       m_scale, m_offset);
  return true;
}

// The identity test keeps a picture that is handed over again from being deleted while it is still
// in use. Null with a picture held ends up as a plain drop.
int CTracingManager::SetImage(CImage* picture) {
  if (picture != m_picture) {
    DropPicture();
    m_picture = picture;
  }
  // The same picture handed over again may have new pixels.
  ++m_pictureGeneration;
  Redraw();
  return kResultSuccess;
}

void CTracingManager::ClearForDocument(int present) {
  DropPicture();
  if (m_canvas) m_canvas->RedrawView(present);
}

int CTracingManager::LoadFromStream(tCStream* stream) {
  tCProgress progress(100, tCString(), 1);
  if (!stream) return kResultBadParameter;
  std::unique_ptr<CImage> image(new (std::nothrow) CImage(0));
  if (!image) return kResultOutOfMemory;
  progress.SetFraction(0.3f);
  if (LoadImageWithin(stream, image.get(), nullptr, kAidPictureSides) != kResultSuccess ||
      !image->HasPixels())
    return kResultReadWriteFailed;
  progress.SetFraction(0.9f);
  CImage* const loaded = image.get();
  const int answer = SendToBackbone(kMessageSetImage, this, PayloadOf(loaded));
  // Once the manager holds the picture it stays, whatever a later
  // receiver of the hand-round answered.
  if (m_picture == loaded) {
    // The manager now owns the picture, so the unique_ptr must let go or it would delete the
    // picture on return.
    image.release();
  } else if (answer == kResultSuccess || answer == kResultHandled) {
    // The hand-round never reached this canvas (no backbone): take it here.
    SetImage(image.release());
  }
  // If the hand-round was refused and the picture is not held here, the unique_ptr still owns it
  // and deletes it on return.
  return answer;
}

int CTracingManager::SetVisibility(int64_t value) {
  // A toggle is sent round as an explicit state instead of being applied here: with m_visible at
  // 1, the message carries 0.
  if (value == 2) return SendToBackbone(kMessageShow, this, m_visible ? 0 : 1);
  if (value != 0 && value != 1) return kResultSuccess;
  if (m_visible == value) return kResultSuccess;
  m_visible = static_cast<int32_t>(value);
  // RedrawIfShown would not do here: after hiding, m_visible is already 0, so it would skip the
  // repaint that removes the picture from view.
  if (m_picture) Redraw();
  return kResultSuccess;
}

int CTracingManager::PaintIntoLayer() {
  // With no picture or no painting, or a refused picture as over a layer
  // that takes no paint, the painting is left unmodified and the refusal
  // answered.
  if (!m_picture || !m_canvas) return kResultBadParameter;
  // A nonzero result is a refusal and returns before the painting is marked modified.
  const int painted = m_canvas->GetLayerManager()->ImportTracingImage(m_picture, m_scaleMode,
                                                                      m_scale, &m_offset);
  if (painted) return painted;
  MarkModified();
  SendToBackbone(kRequestRedraw, this, 0);
  return kResultSuccess;
}

namespace {

// Sets the field from the payload's datum (set) or writes it there
// (query): 0, or 6 without a datum.
template <class T>
int Exchange(int64_t payload, int set, T* field) {
  T* datum = PointerOf<T>(payload);
  if (!datum) return kResultBadParameter;
  if (set)
    *field = *datum;
  else
    *datum = *field;
  return kResultSuccess;
}

}  // namespace

// The payload's meaning depends on the code and on set. For kMessageShow it is the value itself
// when setting, but a pointer to an int32 when querying.
int CTracingManager::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  switch (code) {
    case kMessageLoad:
      return LoadFromStream(PointerOf<tCStream>(payload));
    case kMessageSetImage:
      return SetImage(PointerOf<CImage>(payload));
    case kMessageShow:
      if (set) return SetVisibility(payload);
      if (auto* shown = PointerOf<int32_t>(payload)) *shown = m_visible ? 1 : 0;
      return kResultSuccess;
    case kMessageAutoTrace:
      // No redraw and no change to the painting.
      return Exchange(payload, set, &m_autoTrace);
    case kMessageGetImage:
      if (set) return kResultSuccess;
      // The caller only borrows this pointer; the manager keeps ownership and may delete the
      // picture at the next change.
      if (auto** picture = PointerOf<CImage*>(payload)) *picture = m_picture;
      return kResultSuccess;
    case kMessageClear:
      return SetImage(nullptr);
    case kMessageScaleMode:
      // A set without a datum falls through to Exchange, which answers kResultBadParameter, so the
      // painting is not marked modified.
      if (set && PointerOf<int32_t>(payload)) {
        MarkModified();
        m_scaleMode = *PointerOf<int32_t>(payload);
        if (m_picture) Redraw();
        return kResultSuccess;
      }
      return Exchange(payload, set, &m_scaleMode);
    case kMessageOpacity:
    case kMessageScale:
    case kMessageReserved: {
      float* field = code == kMessageOpacity ? &m_opacity
                     : code == kMessageScale ? &m_scale
                                             : &m_reserved;
      // Queries leave before MarkModified, so reading a value never marks the painting as changed.
      if (!set) return Exchange(payload, set, field);
      if (!PointerOf<float>(payload)) return kResultBadParameter;
      MarkModified();
      *field = *PointerOf<float>(payload);
      RedrawIfShown();
      return kResultSuccess;
    }
    case kMessageOffset: {
      // The payload is two consecutive int32 values, x and then y, for both setting and querying.
      auto* point = PointerOf<int32_t>(payload);
      if (!point) return kResultBadParameter;
      if (!set) {
        point[0] = m_offset.x;
        point[1] = m_offset.y;
        return kResultSuccess;
      }
      MarkModified();
      m_offset = {point[0], point[1]};
      RedrawIfShown();
      return kResultSuccess;
    }
    case kMessageToPaint:
      return set ? PaintIntoLayer() : kResultSuccess;
    case kMessageBeginTransform:
      BeginTransform();
      // Success is answered even when BeginTransform found its conditions unmet and started
      // nothing.
      return kResultSuccess;
    default:
      return CCanvasTracing::OnMessage(code, sender, payload, set);
  }
}

void RegisterTracingManagerCreator() {
  // The nothrow new makes the creator return null when memory runs out, instead of throwing into
  // the canvas code that calls it.
  SetCanvasTracingCreator([]() -> CCanvasTracing* { return new (std::nothrow) CTracingManager; });
}
