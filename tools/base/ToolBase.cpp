#include "tools/base/ToolBase.h"

#include <algorithm>

#include "paint/PaintColourMixer.h"

CToolBase::CToolBase(int toolId) : m_toolId(toolId) {}

CToolBase::~CToolBase() = default;

int CToolBase::GetToolId() const { return m_toolId; }

int CToolBase::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  if (code == kMessageMixerReferenceColours) {
    if (auto* colours = PointerOf<PixelARGB>(payload)) {
      if (set) {
        g_paintColourMixer.SetReferenceColours(colours);
      } else {
        const PixelARGB* kept = g_paintColourMixer.GetReferenceColours();
        std::copy(kept, kept + CPaintColourMixer::kReferenceCount, colours);
      }
    }
  } else if (code == kMessageRealBlending) {
    if (set) {
      g_paintColourMixer.SetRealBlending(static_cast<int32_t>(payload));
    } else if (auto* flag = PointerOf<int32_t>(payload)) {
      *flag = g_paintColourMixer.GetRealBlending();
    }
  }
  return OnToolMessage(code, sender, payload, set);
}

int CToolBase::OnToolMessage(uint32_t, tCCmdTarget*, int64_t, int) { return 0; }
