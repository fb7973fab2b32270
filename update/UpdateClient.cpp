/*
 * Turns messages into calls on the one transfer manager and holds its ticks back until a check or
 * a start message has set m_ticking. A check reads the query from the string table, builds the
 * request text and starts it; the ticks then drive the reply and the time limit.
 */
#include "update/UpdateClient.h"

#include "framework/base/Result.h"
#include "update/UpdateRequest.h"

namespace {

// A call's success means the message was taken.
int Taken(int result) { return result ? result : kResultHandled; }

}  // namespace

int CUpdateClient::CheckForUpdates() {
  if (m_manager.GetState() == CTNUTransferManager::kQuerying) return kResultSuccess;
  const SUpdateQuery query = ReadUpdateQuery();
  if (query.host.IsEmpty()) {
    SendToBackdrop(kMessageUpdateFailure, this, FailureNoticePayload(kStringServerUnreachable));
    return kResultSuccess;
  }
  m_ticking = 1;
  return m_manager.StartQuery(BuildUpdateRequest(query));
}

int CUpdateClient::StartTransferTicks() {
  m_ticking = 1;
  return m_manager.OnTickingStarted();
}

int CUpdateClient::Tick() { return m_ticking ? m_manager.Tick() : kResultSuccess; }

int CUpdateClient::OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int) {
  switch (code) {
    case kMessageCheckForUpdates:
      return Taken(CheckForUpdates());
    case kMessageCancelUpdateQuery:
      // A cancel outside a query is taken but does nothing, so that closing the news pane cannot
      // end a file transfer.
      if (m_manager.GetState() != CTNUTransferManager::kQuerying) return kResultHandled;
      return Taken(m_manager.Cancel());
    case kMessageFinishTransfer:
      return Taken(m_manager.Finish());
    case kMessageStartTransferTicks:
      return Taken(StartTransferTicks());
    case kMessageRunCommandScript:
      return Taken(m_manager.OnCommandScript(static_cast<int32_t>(payload)));
    default:
      return kResultSuccess;
  }
}
