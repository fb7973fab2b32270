// What other parts of the program tell the transform overlay: its canvas,
// the paint colour, menu choices, showing and hiding, the cursor, and
// requests that end the transform.
#include "framework/app/AppBase.h"
#include "framework/widgets/Widget.h"
#include "paint/ToolIds.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/XFormOverlayManager.h"

namespace {

constexpr uint32_t kMessageColourChanged = 0xFF001009u;
// A popup menu's choice: the menu id in the sender's place, the entry as
// payload. The menu manager answers with the second.
constexpr uint32_t kMessageMenuChosen = 0xFF00100Du;
constexpr uint32_t kMessageMenuChoice = 0xFF00110Du;
constexpr uint32_t kMessageShowOverlay = 0xFF00101Eu;
constexpr uint32_t kMessageTransformActive = 0xFF001020u;
constexpr uint32_t kMessageWhichCursor = 0xFF00104Bu;
constexpr uint32_t kMessageToolAnnounced = 0xFF000032u;
constexpr uint32_t kMessageCommitRequest = 0xFF001049u;
// Comes before every command the dispatcher runs: a non-zero payload
// commits the transform under way; zero (before a new, opened or imported
// painting and the close) cancels it.
constexpr uint32_t kMessageCommandComing = 0xFF00111Fu;
// Changes of the layer stack, of layer settings and of the document, and
// an explicit end request: a non-zero payload commits, zero cancels. The
// redraw broadcast 0xFF001001 is not among them: it only repaints.
constexpr uint32_t kEndingBroadcasts[] = {0xFF001005u, 0xFF00100Fu, 0xFF00101Fu, 0xFF001022u,
                                          0xFF001028u};

bool IsEndingBroadcast(uint32_t code) {
  for (uint32_t ending : kEndingBroadcasts)
    if (code == ending) return true;
  return false;
}

}  // namespace

int CXFormOverlayManager::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  switch (code) {
    case kMessageCanvasChanged:
      m_canvas = dynamic_cast<CStrokeCanvas*>(PointerOf<tCCmdTarget>(payload));
      m_highlights.SetCanvas(m_canvas);
      return 0;
    case kMessageColourChanged:
      if (set && payload) {
        TakeColour(*PointerOf<PixelARGB>(payload));
        UpdateHandles(1);
      }
      return 0;
    case kMessageMenuChosen:
    case kMessageMenuChoice:
      return OnMenuCommand(static_cast<int>(reinterpret_cast<intptr_t>(sender)),
                           static_cast<uint32_t>(payload));
    case kMessageShowOverlay:
      SetShown(payload != 0, 0);
      return 0;
    case kMessageTransformActive:
      if (!set && payload) *PointerOf<int32_t>(payload) = IsActive();
      return 0;
    case kMessageWhichCursor:
      if (IsActive() && m_canvas && m_widget && payload)
        *PointerOf<int32_t>(payload) = CursorForPoint(CursorInWindow());
      return 0;
    case kMessageToolAnnounced:
      if (static_cast<int>(payload) != tool_id::kMove && IsActive()) EndWith(kCommit);
      return 0;
    case kMessageCommitRequest:
      if (set && IsActive() && !m_inCallback) EndWith(kCommit);
      return 0;
    case kMessageCommandComing:
      // A command the callback runs (a prompt it asks) ends nothing.
      if (m_target && m_callback && !m_inCallback)
        EndWith(static_cast<uint32_t>(payload) ? kCommit : kCancel);
      return 0;
    default:
      if (IsEndingBroadcast(code) && set && IsActive() && !m_inCallback)
        EndWith(payload ? kCommit : kCancel);
      return 0;
  }
}

int CXFormOverlayManager::CommitTransform() {
  if (!m_target || !m_callback || m_inCallback) return 0;
  EndWith(kCommit);
  return 1;
}
