// The stencil events after FrisketLoaded: a stencil shown or hidden, its
// placement changed, stencils removed. Each finds its stencil by the id its
// FrisketLoaded gave it again; an id that names none changes nothing, and
// nothing is ever applied to another stencil instead.
#include <cmath>
#include <cstdint>

#include "content/stencils/FrisketManager.h"
#include "content/stencils/FrisketWidget.h"
#include "content/stencils/StencilTransform.h"
#include "framework/base/Result.h"
#include "script/playback/ScriptEventFields.h"
#include "script/recorder/ScriptManager.h"
#include "ui/manager/UIManager.h"

namespace {

// The notice the command dispatcher sends before it runs a command.
constexpr uint32_t kNoticeCommandComing = 0xFF00111Fu;

// Null when there is no UI manager, so callers have to test the result before using it.
CTN3FrisketManager* Stencils() {
  CTN3UIManager* const ui = GetUIManager();
  return ui ? ui->GetFrisketManager() : nullptr;
}

CFrisketWidget* StencilWithId(int32_t id) {
  CTN3FrisketManager* const stencils = Stencils();
  return stencils ? stencils->FindById(id) : nullptr;
}

}  // namespace

// An event without an id, or one played with no stencil manager present, succeeds and changes
// nothing.
int CScriptManager::ReplayDeleteFrisket(const tCString& text) {
  const int at = FindKeyValue(text, u"Idx:");
  if (at < 0) return kResultSuccess;
  int32_t id = -1;
  if (const int read = ReadIntField(id, text, at)) return read;
  CTN3FrisketManager* const stencils = Stencils();
  if (!stencils) return kResultSuccess;
  CFrisketWidget* stencil = nullptr;
  // An id of -1 skips the lookup and sends the removal with a null stencil. An unknown id must
  // therefore return here: its null pointer would otherwise go out as that same message.
  if (id != -1 && !(stencil = stencils->FindById(id))) return kResultSuccess;
  stencils->OnMessage(CTN3FrisketManager::kMessageRemove, this, PayloadOf(stencil), 1);
  return kResultSuccess;
}

// Both keys are needed; if either is absent the event succeeds without touching a stencil. A value
// that cannot be read ends it with the reader's error.
int CScriptManager::ReplayShowFrisket(const tCString& text) {
  const int idAt = FindKeyValue(text, u"Idx:");
  const int visibleAt = FindKeyValue(text, u"Visible:");
  if (idAt < 0 || visibleAt < 0) return kResultSuccess;
  int32_t id = 0;
  int32_t visible = 1;
  if (const int read = ReadIntField(id, text, idAt)) return read;
  if (const int read = ReadFlagField(visible, text, visibleAt)) return read;
  CFrisketWidget* const stencil = StencilWithId(id);
  if (!stencil) return kResultSuccess;
  // The notice goes out while the stencil still has its old visibility, so it has to stay ahead of
  // SetShown.
  SendToBackbone(CTN3FrisketManager::kMessageWillChange, this, PayloadOf(stencil));
  stencil->SetShown(visible, 1, 1);
  return kResultSuccess;
}

// Collects the event's values in one StencilTransform and hands them over in a single call at the
// end, so a field that fails to read leaves the stencil as it was. A key the event lacks keeps the
// value the structure was constructed with.
int CScriptManager::ReplayFrisketXForm(const tCString& text) {
  int32_t id = -1;
  StencilTransform values;
  if (const int at = FindKeyValue(text, u"Idx:"); at >= 0) {
    if (const int read = ReadIntField(id, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"Mode:"); at >= 0) {
    if (const int read = ReadIntField(values.kind, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"Loc:"); at >= 0) {
    if (const int read = ReadRPoint2DField(values.location, text, at)) return read;
    // Mapped only when the key was read, so a default location is not moved by the playback scale.
    m_drawState.MapPoint(values.location, m_playbackScale);
  }
  // One factor serves both the scale and the pin, to fit them to the size of the current painting.
  // With a factor of 2, a scale of 0.5 becomes 1 and a pin of (10, 4) becomes (20, 8).
  const float lengths = m_drawState.PlaybackScale(m_playbackScale);
  if (const int at = FindKeyValue(text, u"Scale:"); at >= 0) {
    if (const int read = ReadRealField(values.scale, text, at)) return read;
    values.scale *= lengths;
  }
  if (const int at = FindKeyValue(text, u"Rot:"); at >= 0) {
    if (const int read = ReadRealField(values.rotation, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"Aspect:"); at >= 0) {
    if (const int read = ReadRealField(values.aspect, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"MirH:"); at >= 0) {
    if (const int read = ReadFlagField(values.mirrorHorizontal, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"MirV:"); at >= 0) {
    if (const int read = ReadFlagField(values.mirrorVertical, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"Invert:"); at >= 0) {
    if (const int read = ReadFlagField(values.invert, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"Len:"); at >= 0) {
    if (const int read = ReadRealField(values.rulerLength, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"UnitA:"); at >= 0) {
    if (const int read = ReadIntField(values.unitA, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"UnitB:"); at >= 0) {
    if (const int read = ReadIntField(values.unitB, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"Pin:"); at >= 0) {
    if (const int read = ReadRPoint2DField(values.pin, text, at)) return read;
    values.pin = values.pin * lengths;
  }
  // These two kinds need the offscreen edge image before the transform is applied; if it cannot be
  // made, the stencil is left unchanged. This runs ahead of the id checks, so the image may be
  // made even for an event that then finds no stencil.
  if (values.kind == CFrisketWidget::kModeRuler || values.kind == CFrisketWidget::kModeGuide) {
    if (const int made = EnsureStencilEdgeImage()) return made;
  }
  // A missing id, or a recorded -1, makes the event malformed and returns an error, while an id
  // that merely finds no stencil is skipped as a success.
  if (id == -1) return kResultBadParameter;
  CFrisketWidget* const stencil = StencilWithId(id);
  if (!stencil) return kResultSuccess;
  // Sent only once a stencil has been found, and before it changes. The result of SetTransform
  // then becomes the result of the event.
  SendToBackbone(kNoticeCommandComing, nullptr, 0);
  return stencil->SetTransform(values);
}
