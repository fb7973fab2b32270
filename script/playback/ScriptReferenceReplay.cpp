// The reference picture and tracing image events. Reference windows are
// named by their place in the list; a place past its end changes nothing,
// and nothing is applied to another window instead. Their placement is a
// share of the main window and is not scaled to the painting; the tracing
// image's is. The two loads open the block that carries the picture, whose
// owner applies it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "canvas/Canvas.h"
#include "content/references/ReferenceManager.h"
#include "content/references/ReferenceWindow.h"
#include "content/tracing/TracingManager.h"
#include "framework/base/Result.h"
#include "script/playback/ScriptEventFields.h"
#include "script/recorder/ScriptManager.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kNoticeCommandComing = 0xFF00111Fu;
constexpr float kLeastTracingScale = 0.001f;
constexpr float kGreatestTracingScale = 1000.0f;
// Tracing offsets stay well inside what the placement's arithmetic holds.
constexpr float kGreatestTracingOffset = 1.0e6f;

// Null when there is no UI manager, when it holds no such manager, or when the cast finds another
// type. The reference events below take null as nothing to do and succeed.
CTN3ReferenceManager* References() {
  CTN3UIManager* const ui = GetUIManager();
  return ui ? dynamic_cast<CTN3ReferenceManager*>(ui->GetManager(InterfaceManager::kReferences))
            : nullptr;
}

bool IsFinite(tCPointF point) { return std::isfinite(point.x) && std::isfinite(point.y); }

// A picture view side the window can show.
float UsableSide(float side) {
  // A side left out of the event arrives as 0 and is raised to the smallest side. NaN passes
  // through clamp unchanged, so the caller must refuse it first.
  return std::clamp(side, static_cast<float>(CTN2Reference::kSmallestSide),
                    static_cast<float>(CTN2Reference::kLargestSide));
}

}  // namespace

// Every field is read before the window is looked up, so a malformed field fails the event even
// when its window is gone. A missing field does not keep the window's present value: without
// "Scale:" the zoom is set to 1, without "Rot:" the turn to 0.
int CScriptManager::ReplayReferenceImageXForm(const tCString& text) {
  int32_t index = -1;
  tCPointF location{0.0f, 0.0f};
  tCPointF size{0.0f, 0.0f};
  float zoom = 1.0f;
  float rotation = 0.0f;
  tCPointF pan{0.0f, 0.0f};
  if (const int at = FindKeyValue(text, u"Idx:"); at >= 0) {
    if (const int read = ReadIntField(index, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"Loc:"); at >= 0) {
    if (const int read = ReadRPoint2DField(location, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"Size:"); at >= 0) {
    if (const int read = ReadRPoint2DField(size, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"Scale:"); at >= 0) {
    if (const int read = ReadRealField(zoom, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"Rot:"); at >= 0) {
    if (const int read = ReadRealField(rotation, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"Off:"); at >= 0) {
    if (const int read = ReadRPoint2DField(pan, text, at)) return read;
  }
  // Checked ahead of the clamp and the fmod: the first lets NaN through, the second turns an
  // infinite angle into NaN.
  if (!IsFinite(location) || !IsFinite(size) || !IsFinite(pan) || !std::isfinite(zoom) ||
      !std::isfinite(rotation))
    return kResultBadParameter;
  CTN3ReferenceManager* const references = References();
  // Here -1, also the value when "Idx:" is missing, selects no window, unlike in the show and
  // delete events, which pass it on.
  CTN2Reference* const window = references && index != -1 ? references->GetReference(index)
                                                           : nullptr;
  if (!window) return kResultSuccess;
  // Whole turns are dropped and the sign is kept: 7.0 becomes about 0.717, -7.0 about -0.717.
  rotation = std::fmod(rotation, 2.0f * std::numbers::pi_v<float>);
  return window->ApplyTransform(location, {UsableSide(size.x), UsableSide(size.y)}, zoom,
                                rotation, pan);
}

int CScriptManager::ReplayShowReferenceImage(const tCString& text) {
  const int indexAt = FindKeyValue(text, u"Idx:");
  const int visibleAt = FindKeyValue(text, u"Visible:");
  if (indexAt < 0 || visibleAt < 0) return kResultSuccess;
  int32_t index = 0;
  int32_t visible = 1;
  if (const int read = ReadIntField(index, text, indexAt)) return read;
  if (const int read = ReadFlagField(visible, text, visibleAt)) return read;
  CTN3ReferenceManager* const references = References();
  // Index -1 goes to the manager without a lookup; another index must name an existing window.
  if (!references || (index != -1 && !references->GetReference(index))) return kResultSuccess;
  return references->SetReferenceVisibility(visible, index, 1);
}

int CScriptManager::ReplayDeleteReferenceImage(const tCString& text) {
  const int at = FindKeyValue(text, u"Idx:");
  if (at < 0) return kResultSuccess;
  int32_t index = -1;
  if (const int read = ReadIntField(index, text, at)) return read;
  CTN3ReferenceManager* const references = References();
  if (!references) return kResultSuccess;
  CTN2Reference* window = nullptr;
  // With -1 the window stays null and Remove is called with that null. An index that finds nothing
  // has to return here, or its null would be taken for the -1 case.
  if (index != -1 && !(window = references->GetReference(index))) return kResultSuccess;
  return references->Remove(window, 0);
}

int CScriptManager::ReplayLoadReferenceImage(const tCString& text) {
  ScriptReferenceRecord& reference = m_blockRecords.reference;
  // Cleared first, so nothing from an earlier load event stays in the record when this one lacks a
  // field.
  reference = ScriptReferenceRecord();
  if (const int at = FindKeyValue(text, u"Idx:"); at >= 0) {
    if (const int read = ReadIntField(reference.index, text, at)) return read;
  }
  const int at = FindKeyValue(text, u"Reference Image:");
  if (at < 0) return kResultSuccess;
  return OpenEventBlock(text, at, u"Reference Image");
}

int CScriptManager::ReplayTracingXForm(const tCString& text) {
  float scale = 1.0f;
  tCPointF offset{0.0f, 0.0f};
  if (const int at = FindKeyValue(text, u"Scale:"); at >= 0) {
    tCPointF recorded{1.0f, 1.0f};
    if (const int read = ReadRPoint2DField(recorded, text, at)) return read;
    // The two recorded axes become one scale by their mean: (2, 4) at a playback scale of 0.5
    // gives 1.5. Without "Scale:" the plain 1.0 is sent, not multiplied by the playback scale.
    scale = (recorded.x + recorded.y) / 2.0f * m_drawState.PlaybackScale(m_playbackScale);
    // NaN and infinity are refused, while finite values are brought into range: 5000 becomes 1000,
    // and zero or a negative scale becomes 0.001.
    if (!std::isfinite(scale)) return kResultBadParameter;
    scale = std::clamp(scale, kLeastTracingScale, kGreatestTracingScale);
  }
  if (const int at = FindKeyValue(text, u"Off:"); at >= 0) {
    if (const int read = ReadRPoint2DField(offset, text, at)) return read;
    m_drawState.MapPoint(offset, m_playbackScale);
    // Tested after the mapping, so an offset that overflows while being mapped is refused too.
    if (!IsFinite(offset)) return kResultBadParameter;
  }
  // Sent only once both fields are known to be good, but before the tracing manager is looked up,
  // so it also goes out when the event then ends as cancelled.
  SendToBackbone(kNoticeCommandComing, nullptr, 0);
  CCanvas* canvas = nullptr;
  QueryBackbone(kQueryCanvas, this, PayloadOf(&canvas));
  auto* const tracing = canvas ? dynamic_cast<CTracingManager*>(canvas->GetTracing()) : nullptr;
  if (!tracing) return kResultCancelled;
  // Clamped before rounding, so the result fits 32 bits. Halves round away from zero: 2.5 gives 3,
  // -2.5 gives -3.
  int32_t whole[2] = {
      static_cast<int32_t>(std::lround(
          std::clamp(offset.x, -kGreatestTracingOffset, kGreatestTracingOffset))),
      static_cast<int32_t>(std::lround(
          std::clamp(offset.y, -kGreatestTracingOffset, kGreatestTracingOffset)))};
  tracing->OnMessage(CTracingManager::kMessageScale, this, PayloadOf(&scale), 1);
  tracing->OnMessage(CTracingManager::kMessageOffset, this, PayloadOf(whole), 1);
  // One redraw after both messages, so the view is asked to redraw with the new scale and offset
  // together.
  canvas->RedrawView(1);
  return kResultSuccess;
}

int CScriptManager::ReplayLoadTraceImage(const tCString& text) {
  const int at = FindKeyValue(text, u"Tracing Image:");
  // An event without the picture's key opens no block and succeeds, so playback goes on with the
  // next line.
  if (at < 0) return kResultSuccess;
  return OpenEventBlock(text, at, u"Tracing Image");
}
