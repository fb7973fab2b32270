#pragma once
#include <cstdint>

#include "framework/app/Timer.h"
#include "framework/base/Array.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/Result.h"
#include "framework/base/WideString.h"

class CHTTPSession;
class CTNUHTTPSession;
class tCMemFile;
class tCStream;

// The client side of the exchange with the update server. It owns at most
// one live session, starts the update query, ends it after 20 seconds
// without a reply, drives the session from the application tick and hands
// a complete reply to the handler of its state. It reports by messages
// only. The backbone owns one and calls its operations; UI thread only.
class CTNUTransferManager : public tCCmdTarget {
 public:
  // The transfer states.
  enum {
    kIdle = -1,
    kFetchingFileList = 0,
    kQuerying = 1,
    kFetchingFile = 2,
    kFetchingUpdater = 3,
    kFailed = 4,
    kFinished = 5,
  };
  // How long a query may wait for its reply.
  static constexpr uint32_t kQueryTimeLimit = 20000;

  CTNUTransferManager();
  ~CTNUTransferManager() override;
  CTNUTransferManager(const CTNUTransferManager&) = delete;
  CTNUTransferManager& operator=(const CTNUTransferManager&) = delete;

  virtual tCString StatusTextOK() const { return u"OK"; }
  virtual tCString StatusTextHeaderNotFound() const { return u"Header Not Found"; }
  virtual tCString StatusTextDownloadStartError() const { return u"Download Start Error"; }
  virtual tCString StatusTextDownloadStartFail() const { return u"Download start fail"; }
  virtual tCString StatusTextErrorDuringDownload() const { return u"Error during download"; }
  virtual tCString StatusTextDownloadFail() const { return u"Download Fail"; }
  virtual tCString StatusTextLookingUpServer() const { return u"Looking up server"; }
  virtual tCString StatusTextFailedDuringDownload() const { return u"Failed during download."; }
  virtual tCString StatusTextFileOutsideProcess() const { return u"File outside process"; }
  virtual tCString StatusTextTransferError() const { return u"Transfer Error"; }

  // Called by the backbone.
  // Networking needs no start-up here: 0.
  int InitNetwork();
  // The request is the host, "|", then the path with its query; blanks in
  // the path are dropped. A non-zero result leaves the state 1 and the
  // start time as it was.
  int StartQuery(const tCString& request);
  int Tick();
  int Cancel();
  // Marks the session done and enters state 5.
  int Finish();
  int OnTickingStarted() { return 0; }
  // Runs the current session's command script; 6 without a session.
  int OnCommandScript(int quitAfter);

  // Used by the session and the reply handlers.
  int EndTransfer() { return Finish(); }
  // Tells the backbone the state at failure; state 4 unless it objected.
  int Fail();
  // The reply body outgrew its limit: it is refused as unreadable.
  void RefuseReply(CTNUHTTPSession& session);
  void SetDownloadFileName(const tCString& name) { m_downloadFileName = name; }
  static int OnSessionState(CHTTPSession* session, void* manager);
  static int OnDownloadFinished(CHTTPSession* session, tCString folder, tCString safeName,
                                int complete, uint32_t received, void* manager);

  // The reports on a file reply: the first non-zero send result, else 0.
  // A refusal is read from the headers of the session that got it.
  int ReportServerFailure(const CTNUHTTPSession& session);
  int ReportDownloadFailure(const tCString& reason);
  int DeliverFile(tCMemFile& reply);

  int GetState() const { return m_state; }
  CTNUHTTPSession* GetSession() const { return m_session; }
  int GetRetiredCount() const { return m_retired.GetCount(); }
  const tCString& GetDownloadFileName() const { return m_downloadFileName; }

 private:
  int OpenSession(const tCString& host, const tCString& path, const tCString& extra);
  int HandleReply(CTNUHTTPSession& session);
  int HandleFileReply(CTNUHTTPSession& session);
  // The file-list and updater handlers come with the downloads; until then
  // such a reply is refused.
  int ReadFileList(tCStream&) { return kResultBadParameter; }
  int SaveUpdater(tCStream&) { return kResultBadParameter; }
  void TimeOut();
  static void DeleteSession(CTNUHTTPSession* session);

  int m_state = kIdle;
  // Set first in the destructor: session callbacks then do nothing.
  int m_closing = 0;
  // Set while the session polls, which is when its callbacks run.
  int m_polling = 0;
  CTimer m_startTime;
  CTNUHTTPSession* m_session = nullptr;
  tCArray<CTNUHTTPSession*> m_retired;
  tCString m_downloadFileName;
};
