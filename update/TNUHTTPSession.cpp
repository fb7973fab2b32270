#include "update/TNUHTTPSession.h"

#include <cstdio>

#include "framework/app/AppBase.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/Result.h"
#include "update/CommandScript.h"
#include "update/TNUTransferManager.h"
#include "update/TransferNotices.h"
#include "update/UpdateMessages.h"

namespace {

int AnswerNothing(CHTTPSession*, void*) { return kResultSuccess; }

}  // namespace

CTNUHTTPSession::CTNUHTTPSession() {
  SetEndsAtClose(1);
  SetVersion(u"1.0");
  Callbacks().onHostResolved = {OnServerLocated, this};
  Callbacks().onHostNotFound = {OnServerNotFound, this};
  SHTTPCallbacks& http = HTTPCallbacks();
  http.onFailure = {OnConnectFailed, this};
  http.onIncomplete = {AnswerNothing, this};
  http.onHeadersReceived = {OnHeadersReceived, this};
  // The request names the download, so nothing goes to a file unless a
  // request asks for one.
  SetName(u"tnu.tmp");
}

int CTNUHTTPSession::GetHeader(const tCString& name, tCString& value) const {
  if (m_headerNames.GetCount() != m_headerValues.GetCount()) return kResultOutOfRange;
  tCString wanted = name;
  wanted.MakeUpper();
  for (int i = 0; i < m_headerNames.GetCount(); ++i) {
    tCString candidate = m_headerNames[i];
    candidate.MakeUpper();
    if (candidate == wanted) {
      value = m_headerValues[i];
      return kResultSuccess;
    }
  }
  return kResultFailure;
}

int CTNUHTTPSession::RunCommandScript(int) {
  SScriptMacros macros;
  GetProgramFolderInto(&macros.workingDir);
  GetBaseFolderInto(&macros.supportDir);
  // An update query downloads to no file: the folder is the root.
  macros.downloadDir = u"/";
  for (const SScriptCommand& command :
       FindScriptCommands(ExpandScriptMacros(m_commandText, macros))) {
    // Nothing the server sends is run; the painter's log shows what it asked.
    std::fprintf(stderr, "Update server command not run: %s %s\n",
                 command.program.ToNarrow().c_str(), command.parameters.ToNarrow().c_str());
  }
  return kResultBadParameter;
}

void CTNUHTTPSession::SetBodyLimit(int64_t bytes) {
  m_bodyLimit = bytes;
  HTTPCallbacks().onBodyData = {bytes ? OnBodyData : nullptr, this};
}

int CTNUHTTPSession::TakeFailureReport() {
  if (m_failureReported) return 0;
  m_failureReported = 1;
  return 1;
}

int CTNUHTTPSession::OnBodyData(CHTTPSession*, const char* bytes, int count, void* user) {
  auto* session = static_cast<CTNUHTTPSession*>(user);
  tCMemFile& content = session->GetContent();
  if (content.GetDataSize() + count <= session->m_bodyLimit) return content.Write(bytes, count);
  // What came so far is let go at once rather than held to the end.
  content.Reset();
  if (session->m_owner) session->m_owner->RefuseReply(*session);
  return kResultReadWriteFailed;
}

int CTNUHTTPSession::ProcessBody() {
  if (const int result = CHTTPSession::ProcessBody()) return result;
  // Only a step that took body bytes reports: the chunked coding takes
  // several steps per receive.
  if (GetReceived() == m_progressReceived) return kResultSuccess;
  m_progressReceived = GetReceived();
  return ReportProgress();
}

int CTNUHTTPSession::ReportProgress() {
  // A body of unknown length gives no progress.
  if (GetTotal() == 0) return kResultSuccess;
  const int percentage = static_cast<int>(GetReceived() * 100 / GetTotal());
  if (percentage - m_lastPercentage >= 5 && percentage < 100)
    m_lastPercentage = percentage;
  else if (percentage == m_lastPercentage)
    return kResultSuccess;
  if (const int result = SendToBackdrop(kMessageTransferProgress, this, percentage)) return result;
  PresentMainBackdrop();
  return kResultSuccess;
}

int CTNUHTTPSession::OnServerLocated(int, void* user) {
  auto* session = static_cast<CTNUHTTPSession*>(user);
  return SendStatusLine(kMessageStatusLine, session->StatusTextServerLocated(), kColourNormal);
}

int CTNUHTTPSession::NoticeFailure() {
  SendToBackdrop(kMessageUpdateFailure, this, FailureNoticePayload(kStringServerUnreachable));
  if (m_owner) m_owner->EndTransfer();
  return kResultSuccess;
}

int CTNUHTTPSession::OnServerNotFound(int, void* user) {
  return static_cast<CTNUHTTPSession*>(user)->NoticeFailure();
}

int CTNUHTTPSession::OnConnectFailed(CHTTPSession*, void* user) {
  return static_cast<CTNUHTTPSession*>(user)->NoticeFailure();
}

int CTNUHTTPSession::OnHeadersReceived(tCHeaderList* names, tCHeaderList* values, void* user) {
  auto* session = static_cast<CTNUHTTPSession*>(user);
  if (const int result =
          SendStatusLine(kMessageStatusLine, session->StatusTextDownloadReady(), kColourNormal))
    return result;
  session->m_headerNames.Copy(*names);
  session->m_headerValues.Copy(*values);
  // A header the reply lacks leaves its text as it was.
  session->GetHeader(u"TNU-type", session->m_replyType);
  session->GetHeader(u"TNU-file", session->m_announcedFile);
  session->GetHeader(u"TNU-command", session->m_commandText);
  if (session->m_owner) session->m_owner->SetDownloadFileName(session->GetFileHeader());
  return kResultSuccess;
}
