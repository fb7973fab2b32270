/*
 * Runs HTTP transfers as a state machine. StartQuery sets m_state and calls OpenSession, Tick
 * polls the session, and the session's callbacks enter through the static functions, which find
 * the manager in their user argument and pass a finished reply to the handler of m_state. The
 * state must therefore be set before the session opens, since the body limit depends on it too.
 * Sessions are raw pointers owned here: Tick deletes a done one after its poll and the replaced
 * ones from m_retired.
 */
#include "update/TNUTransferManager.h"

#include <new>

#include "framework/base/MemFile.h"
#include "framework/base/ShowMessage.h"
#include "framework/net/Network.h"
#include "update/Downloads.h"
#include "update/NewsBundle.h"
#include "update/TNUHTTPSession.h"
#include "update/TransferNotices.h"
#include "update/UpdateMessages.h"

CTNUTransferManager::CTNUTransferManager() = default;

CTNUTransferManager::~CTNUTransferManager() {
  m_closing = 1;
  if (m_session) {
    m_session->Close();
    DeleteSession(m_session);
    m_session = nullptr;
  }
  for (int i = 0; i < m_retired.GetCount(); ++i) DeleteSession(m_retired[i]);
  StopWinsock();
}

// Clears the close callback before the delete, so that a connection closing on the way out cannot
// call whoever set it.
void CTNUTransferManager::DeleteSession(CTNUHTTPSession* session) {
  session->Callbacks().onClose = {};
  session->SetEndsAtClose(0);
  delete session;
}

int CTNUTransferManager::InitNetwork() { return StartWinsock(); }

// Splits at the first bar: "h|/a b?x=1" gives the host "h" and the path "/ab?x=1". Without a bar
// the whole text is the host and the path stays empty.
int CTNUTransferManager::StartQuery(const tCString& request) {
  const std::u16string_view text = request.View();
  const size_t bar = text.find(u'|');
  const tCString host(text.data(), static_cast<int>(bar == text.npos ? text.size() : bar));
  tCString path;
  if (bar != text.npos) path = request.Tail(static_cast<int>(bar) + 1);
  path.RemoveChars(u" ");
  m_state = kQuerying;
  if (const int result = OpenSession(host, path, tCString())) return result;
  m_startTime.Start();
  return kResultSuccess;
}

int CTNUTransferManager::OpenSession(const tCString& host, const tCString& path,
                                     const tCString& extra) {
  // The old session may be the one whose callback is running, so it is set aside for Tick and not
  // deleted here.
  if (m_session) {
    if (const int result = m_retired.Add(m_session)) return result;
    m_session = nullptr;
  }
  // The slot must be null here, as a null afterwards means that no receiver supplied a session.
  // One that did hands over ownership: DeleteSession will delete it.
  QueryBackbone(kMessageProvideSession, this, PayloadOf(&m_session));
  if (!m_session) m_session = new (std::nothrow) CTNUHTTPSession;
  if (!m_session) return kResultCreateFailed;
  m_session->SetOwner(this);
  // The query's reply is read whole from memory: a longer one is refused
  // as it arrives instead of being held first.
  if (m_state == kQuerying) m_session->SetBodyLimit(CTN3NewsBundle::kLargestReply);
  if (m_state == kFetchingFileList) m_session->SetBodyLimit(kLargestFileList);
  if (m_state == kFetchingFile || m_state == kFetchingUpdater)
    m_session->SetBodyLimit(kLargestDownload);
  SHTTPCallbacks& callbacks = m_session->HTTPCallbacks();
  callbacks.onStateChange = {OnSessionState, this};
  callbacks.onDownloadFinished = {OnDownloadFinished, this};
  return m_session->BeginRequest(1, host, path, tCString(), extra, 0);
}

int CTNUTransferManager::Tick() {
  // Asked for from inside a session callback (a pane that cancels on the
  // result): the session must outlive its callback, so the next tick does
  // the work.
  if (m_polling) return kResultSuccess;
  // At exactly 20000 ms the query still waits; 20001 ends it.
  if (m_state == kQuerying && m_startTime.GetElapsedMilliseconds() > kQueryTimeLimit) TimeOut();
  if (m_session) {
    m_polling = 1;
    m_session->Poll();
    m_polling = 0;
    if (m_session->GetDoneFlag()) {
      DeleteSession(m_session);
      m_session = nullptr;
    }
  }
  // The poll has returned, so a session replaced from inside its own callback can go now.
  for (int i = 0; i < m_retired.GetCount(); ++i) DeleteSession(m_retired[i]);
  m_retired.RemoveAll();
  return kResultSuccess;
}

void CTNUTransferManager::TimeOut() {
  // Leaving the query state first keeps later ticks from timing out the same query again.
  m_state = kFailed;
  SendToBackbone(kMessageTransferFailed, this, 0);
  // The painter waiting in the news pane learns that no answer came.
  SendToBackdrop(kMessageUpdateFailure, this, FailureNoticePayload(kStringServerUnreachable));
  // Closing a connection that brought no reply is announced as a failure
  // of its own, with the state now 4.
  if (m_session) m_session->Close();
  PresentMainBackdrop();
}

int CTNUTransferManager::Cancel() {
  // Marks the session done before Close, so that OnSessionState does not report the closing as a
  // failure. From inside a poll's callback both ticks below return at once, and the running Tick
  // deletes the session after its poll.
  Finish();
  if (m_session) {
    m_session->Callbacks().onClose = {};
    if (const int result = m_session->Close()) return result;
  }
  Tick();
  Tick();
  return kResultSuccess;
}

int CTNUTransferManager::Finish() {
  if (m_session) m_session->SetDoneFlag();
  m_state = kFinished;
  return kResultSuccess;
}

int CTNUTransferManager::OnCommandScript(int quitAfter) {
  if (!m_session) return kResultBadParameter;
  return m_session->RunCommandScript(quitAfter);
}

int CTNUTransferManager::Fail() {
  const int result = SendToBackbone(kMessageTransferFailed, this, m_state);
  // Changed after the send, so that the payload is the state that failed: a failing query sends 1
  // and then becomes 4.
  if (result == kResultSuccess) m_state = kFailed;
  return result;
}

int CTNUTransferManager::OnSessionState(CHTTPSession* base, void* user) {
  auto* manager = static_cast<CTNUTransferManager*>(user);
  auto* session = static_cast<CTNUHTTPSession*>(base);
  const int state = session->GetState();
  if (state != ConnectFailed && state != ClosedWithError) return kResultSuccess;
  // A transfer that was ended, or replaced, has nothing left to report.
  if (manager->m_closing || session != manager->m_session || session->GetDoneFlag())
    return kResultSuccess;
  if (!session->TakeFailureReport()) return kResultSuccess;
  return manager->Fail();
}

int CTNUTransferManager::OnDownloadFinished(CHTTPSession* base, tCString, tCString, int, uint32_t,
                                            void* user) {
  auto* manager = static_cast<CTNUTransferManager*>(user);
  if (manager->m_closing) return kResultSuccess;
  if (const int result = manager->HandleReply(*static_cast<CTNUHTTPSession*>(base))) return result;
  PresentMainBackdrop();
  return kResultSuccess;
}

void CTNUTransferManager::RefuseReply(CTNUHTTPSession& session) {
  // EndTransfer acts on m_session, not on the argument, so a late refusal from a replaced session
  // would end the new transfer.
  if (m_closing || &session != m_session || session.GetDoneFlag()) return;
  if (m_state == kQuerying)
    SendToBackdrop(kMessageUpdateFailure, this, FailureNoticePayload(kStringReplyUnreadable));
  EndTransfer();
}

int CTNUTransferManager::HandleReply(CTNUHTTPSession& session) {
  tCMemFile& reply = session.GetContent();
  switch (m_state) {
    case kFetchingFileList:
      return ReadFileList(reply);
    case kQuerying:
      if (CTN3NewsBundle::Parse(this, reply))
        SendToBackdrop(kMessageUpdateFailure, this, FailureNoticePayload(kStringReplyUnreadable));
      EndTransfer();
      return kResultSuccess;
    case kFetchingFile:
      return HandleFileReply(session);
    case kFetchingUpdater:
      return SaveUpdater(reply);
    default:
      ShowMessage(StatusTextFileOutsideProcess(), StatusTextTransferError());
      return kResultSuccess;
  }
}

// Tells a file from an error text by length and content type. With 500 of 800 bytes received,
// "text/html" is reported as a failed download and "application/zip" as a server failure. With all
// 800, a type containing "text" is a server failure and any other is delivered as a file.
int CTNUTransferManager::HandleFileReply(CTNUHTTPSession& session) {
  tCMemFile& reply = session.GetContent();
  const std::u16string_view type = session.GetContentType().View();
  const size_t text = type.find(u"text");
  if (session.GetReceived() < session.GetTotal()) {
    SendToBackbone(kMessageTextReply, this, 0);
    if (text == 0) return ReportDownloadFailure(StatusTextFailedDuringDownload());
    return ReportServerFailure(session);
  }
  if (text != std::u16string_view::npos) {
    SendToBackbone(kMessageTextReply, this, 0);
    return ReportServerFailure(session);
  }
  SendToBackbone(kMessageBinaryReply, this, 0);
  return DeliverFile(reply);
}
