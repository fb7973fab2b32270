#pragma once
#include <cstdint>

#include "framework/base/WideString.h"
#include "framework/net/HTTPSession.h"

class CTNUTransferManager;

// The HTTP session of one request to the update server: HTTP/1.0, a body
// that may run until the server closes, every reply header kept, and the
// three control headers "TNU-type", "TNU-file" and "TNU-command" picked out.
// It turns the base session's events into status lines and progress for
// the active backdrop, into the failure notice the news pane shows, and
// into calls on its owner. UI thread only.
class CTNUHTTPSession : public CHTTPSession {
 public:
  CTNUHTTPSession();
  ~CTNUHTTPSession() override = default;

  virtual tCString StatusTextServerNotFound() const { return u"Download server not found"; }
  virtual tCString StatusTextConnectFailed() const { return u"Server connect failed"; }
  virtual tCString StatusTextDownloadReady() const { return u"Download ready"; }
  virtual tCString StatusTextServerLocated() const { return u"Server Located"; }
  virtual tCString StatusTextNotFound() const { return u"Ja Err Not Found"; }

  // Header names match whatever their case; the first header of the name
  // wins. 0 found (value set), 1 none of that name, 12 when the names and
  // values differ in count (value untouched in both).
  int GetHeader(const tCString& name, tCString& value) const;
  tCString GetFileHeader() const { return m_announcedFile; }
  // Reads the reply's command script and reports each command it names
  // without running any, and never asks to quit: 6. Nothing can verify
  // where a script came from, so none is trusted.
  int RunCommandScript(int quitAfter);

  // The base's body step, then the progress message.
  int ProcessBody() override;

  // A reply body that grows beyond this many bytes is refused while it
  // arrives; 0 takes any length.
  void SetBodyLimit(int64_t bytes);
  void SetOwner(CTNUTransferManager* owner) { m_owner = owner; }
  CTNUTransferManager* GetOwner() const { return m_owner; }
  // Set by the owner when it ends the transfer: the session is deleted at
  // its next tick, and its late callbacks change nothing.
  void SetDoneFlag() { m_doneFlag = 1; }
  int GetDoneFlag() const { return m_doneFlag; }
  // 1 the first time only: a closing connection can announce the same
  // failure more than once.
  int TakeFailureReport();

  const tCString& GetReplyType() const { return m_replyType; }
  const tCString& GetCommandText() const { return m_commandText; }
  const tCHeaderList& GetHeaderNames() const { return m_headerNames; }
  const tCHeaderList& GetHeaderValues() const { return m_headerValues; }
  int GetLastPercentage() const { return m_lastPercentage; }

  static int OnServerLocated(int zero, void* session);
  static int OnServerNotFound(int zero, void* session);
  static int OnConnectFailed(CHTTPSession* base, void* session);
  static int OnHeadersReceived(tCHeaderList* names, tCHeaderList* values, void* session);

 private:
  // The failure notice and the end of the transfer; 0.
  int NoticeFailure();
  int ReportProgress();
  static int OnBodyData(CHTTPSession* base, const char* bytes, int count, void* session);

  int m_doneFlag = 0;
  CTNUTransferManager* m_owner = nullptr;
  int m_lastPercentage = 0;
  // The received count of the last progress step.
  uint64_t m_progressReceived = 0;
  int64_t m_bodyLimit = 0;
  int m_failureReported = 0;
  tCHeaderList m_headerNames;
  tCHeaderList m_headerValues;
  tCString m_replyType;
  tCString m_announcedFile;
  tCString m_commandText;
};
