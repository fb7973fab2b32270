#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/app/Timer.h"
#include "framework/base/Array.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/Result.h"
#include "framework/base/WideString.h"
#include "update/FileList.h"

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

  // The state-0 handler: the listed entries grow by the list's entries
  // (the updater's own moves to the updater entry), then the version and
  // text lines go to the backbone; 16 for a list over kLargestFileList.
  int ReadFileList(tCStream& stream);
  // Always 0.
  int ParseFileListLine(const tCString& line, CFileData& entry);
  int IsInstalled(const CFileData& entry) const;
  // The state-3 handler: writes the updater program into the download
  // folder, never starts it. 6 without a current entry.
  int SaveUpdater(tCStream& stream);
  // The first "TintoraUpdater<n>.exe" not in the download folder.
  tCString MakeUpdaterPath() const;
  // Where a front end would start the updater; this build never does: 0.
  int OnUpdaterSaved() { return 0; }
  // A download announced by the server lands in the download folder under
  // its safe name: 0 with the target set, 0 and nothing set without a
  // name, 6 for a name that is refused.
  int AskSaveLocation(tCString& target) const;

  // No operation of the exchange fills these; a front end does.
  void AddInstalledEntry(const CFileData& entry) { m_installedEntries.push_back(entry); }
  void SetCurrentEntry(const CFileData* entry) {
    m_currentEntry.reset(entry ? new CFileData(*entry) : nullptr);
  }
  const CFileData* GetCurrentEntry() const { return m_currentEntry.get(); }
  const std::vector<CFileData>& GetListedEntries() const { return m_listedEntries; }
  const CFileData& GetUpdaterEntry() const { return m_updaterEntry; }
  const tCString& GetVersionText() const { return m_versionText; }

  int GetState() const { return m_state; }
  CTNUHTTPSession* GetSession() const { return m_session; }
  int GetRetiredCount() const { return m_retired.GetCount(); }
  const tCString& GetDownloadFileName() const { return m_downloadFileName; }

 private:
  int OpenSession(const tCString& host, const tCString& path, const tCString& extra);
  int HandleReply(CTNUHTTPSession& session);
  int HandleFileReply(CTNUHTTPSession& session);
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
  // The downloads' side.
  std::vector<char> m_fileListCopy;
  tCString m_versionText;
  tCArray<tCString> m_textLines;
  CFileData m_updaterEntry;
  std::vector<CFileData> m_installedEntries;
  std::vector<CFileData> m_listedEntries;
  std::unique_ptr<CFileData> m_currentEntry;
};
