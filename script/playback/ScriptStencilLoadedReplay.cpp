// A FrisketLoaded event: a stencil, ruler or circle placed on the canvas. A
// ruler or circle is made from its kind alone; a picture stencil's mask
// follows as the block "Frisket Image", whose end adds it with the pending
// placement read here.
#include <cmath>
#include <cstdint>

#include "content/stencils/FrisketManager.h"
#include "framework/base/Result.h"
#include "script/playback/ScriptEventFields.h"
#include "script/recorder/ScriptHost.h"
#include "script/recorder/ScriptManager.h"
#include "ui/manager/UIManager.h"

namespace {

// The largest side the offscreen image takes.
constexpr int64_t kMaxOffscreenSide = 32001;

// The recorded mask edge map's side on this painting, plus one, rounded;
// -1 beyond the offscreen image's limit, also for a scale that is not a
// number.
int64_t ScaledSide(float scale, int32_t recorded) {
  const double side = std::nearbyint(static_cast<double>(scale) * recorded + 1.0);
  return std::isfinite(side) && side >= 0.0 && side <= kMaxOffscreenSide
             ? static_cast<int64_t>(side)
             : -1;
}

}  // namespace

int CScriptManager::EnsureStencilEdgeImage() {
  const int64_t width = ScaledSide(m_playbackScale.x, m_header.maskEdgeMapWidth);
  const int64_t height = ScaledSide(m_playbackScale.y, m_header.maskEdgeMapHeight);
  if (width < 0 || height < 0) return kResultBadParameter;
  if (!m_host) return kResultNotImplemented;
  return m_host->EnsureOffscreenImage(static_cast<int>(width), static_cast<int>(height));
}

int CScriptManager::ReplayFrisketLoaded(const tCString& text) {
  PendingStencil& stencil = m_blockRecords.stencil;
  stencil = PendingStencil();
  if (const int at = FindKeyValue(text, u"Idx:"); at >= 0) {
    if (const int read = ReadUIntField(stencil.id, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"Type:"); at >= 0) {
    if (const int read = ReadIntField(stencil.kind, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"Mode:"); at >= 0) {
    if (const int read = ReadIntField(stencil.displayType, text, at)) return read;
  }
  if (const int at = FindKeyValue(text, u"Loc:"); at >= 0) {
    if (const int read = ReadRPoint2DField(stencil.position, text, at)) return read;
    m_drawState.MapPoint(stencil.position, m_playbackScale);
  }
  const float lengths = m_drawState.PlaybackScale(m_playbackScale);
  if (const int at = FindKeyValue(text, u"Scale:"); at >= 0) {
    if (const int read = ReadRealField(stencil.scale, text, at)) return read;
    stencil.scale *= lengths;
  }
  if (const int at = FindKeyValue(text, u"Rot:"); at >= 0) {
    if (const int read = ReadRealField(stencil.rotation, text, at)) return read;
    stencil.rotation += m_drawState.rotation;
  }
  if (const int at = FindKeyValue(text, u"Pin:"); at >= 0) {
    if (const int read = ReadRPoint2DField(stencil.pin, text, at)) return read;
    stencil.pin = stencil.pin * lengths;
  }
  if (stencil.displayType == 1 || stencil.displayType == 2) {
    if (const int made = EnsureStencilEdgeImage()) return made;
  }
  if (const int at = FindKeyValue(text, u"Frisket Image:"); at >= 0)
    return OpenEventBlock(text, at, u"Frisket Image");
  CTN3UIManager* const ui = GetUIManager();
  CTN3FrisketManager* const stencils = ui ? ui->GetFrisketManager() : nullptr;
  if (!stencils) return kResultBadParameter;
  return stencils->AddStencilFromStream(stencil.id, stencil.kind, stencil.displayType,
                                        stencil.position, stencil.scale, stencil.rotation,
                                        stencil.pin, nullptr);
}
