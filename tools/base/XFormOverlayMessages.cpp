// What other parts of the program tell the transform overlay: its canvas,
// showing and hiding, and requests that end the transform.
#include "tools/base/StrokeCanvas.h"
#include "tools/base/XFormOverlayManager.h"

namespace {

constexpr uint32_t kMessageShowOverlay = 0xFF00101Eu;
constexpr uint32_t kMessageTransformActive = 0xFF001020u;
constexpr uint32_t kMessageToolAnnounced = 0xFF000032u;
constexpr uint32_t kMessageCommitRequest = 0xFF001049u;
// Changes of the layer stack, of layer settings and of the document, and
// an explicit end request: a non-zero payload commits, zero cancels.
constexpr uint32_t kEndingBroadcasts[] = {0xFF001001u, 0xFF001005u, 0xFF00100Fu,
                                          0xFF00101Fu, 0xFF001022u, 0xFF001028u};
// The move tool keeps the transform going.
constexpr int kMoveToolId = 4910;

bool IsEndingBroadcast(uint32_t code) {
  for (uint32_t ending : kEndingBroadcasts)
    if (code == ending) return true;
  return false;
}

}  // namespace

int CXFormOverlayManager::OnMessage(uint32_t code, tCCmdTarget* /*sender*/, int64_t payload,
                                    int set) {
  switch (code) {
    case kMessageCanvasChanged:
      m_canvas = dynamic_cast<CStrokeCanvas*>(PointerOf<tCCmdTarget>(payload));
      return 0;
    case kMessageShowOverlay:
      SetShown(payload != 0, 0);
      return 0;
    case kMessageTransformActive:
      if (!set && payload) *PointerOf<int32_t>(payload) = IsActive();
      return 0;
    case kMessageToolAnnounced:
      if (static_cast<int>(payload) != kMoveToolId && IsActive()) EndWith(kCommit);
      return 0;
    case kMessageCommitRequest:
      if (set && IsActive() && !m_inCallback) EndWith(kCommit);
      return 0;
    default:
      if (IsEndingBroadcast(code) && set && IsActive() && !m_inCallback)
        EndWith(payload ? kCommit : kCancel);
      return 0;
  }
}
