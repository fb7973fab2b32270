#pragma once
#include <cstdint>

#include "framework/base/Array.h"
#include "framework/base/File.h"
#include "framework/base/MemBlock.h"
#include "framework/base/MemFile.h"
#include "framework/base/WideString.h"
#include "framework/net/TCPSocket.h"

class CDownloadFile;
class CHTTPSession;

template <class Function>
struct SHTTPCallback {
  Function* function = nullptr;
  void* user = nullptr;
};

typedef tCArray<tCString> tCHeaderList;

// The session's callbacks; the session passes itself first, the user word
// comes last.
struct SHTTPCallbacks {
  // Serving: the path asked for; the owner hands over a file to serve (the
  // session owns it then), may change the text flag, or refuses.
  SHTTPCallback<int(tCString path, void* user, CHTTPSession* session, tCFile** file, int* isText,
                    int* refuse, int* spare)>
      onResolvePath;
  // Serving without a file: the owner writes the content into the stream.
  SHTTPCallback<int(tCMemFile* content, int* binary, void* user)> onProvideContent;
  // Serving: a whole request header arrived; a set stop flag ends quietly.
  SHTTPCallback<int(tCString request, CHTTPSession* session, int* stop, void* user)>
      onRequestReceived;
  SHTTPCallback<int(CHTTPSession* session, int perMille, void* user)> onProgress;
  // The body is about to go to a file: the owner may open one of its own.
  SHTTPCallback<int(CHTTPSession* session, tCString folder, tCString* safeName, uint64_t total,
                    tCFile** file, void* user)>
      onOpenFile;
  SHTTPCallback<int(CHTTPSession* session, tCString folder, tCString safeName, int complete,
                    uint32_t received, void* user)>
      onDownloadFinished;
  // The connect failed, the answer was refused or could not be read.
  SHTTPCallback<int(CHTTPSession* session, void* user)> onFailure;
  // The body ended short, the answer stopped coming, or sending failed.
  SHTTPCallback<int(CHTTPSession* session, void* user)> onIncomplete;
  SHTTPCallback<int(tCHeaderList* names, tCHeaderList* values, void* user)> onAddRequestHeaders;
  SHTTPCallback<int(tCHeaderList* names, tCHeaderList* values, void* user)> onAddResponseHeaders;
  // Non-zero: the transfer is done without a body.
  SHTTPCallback<int(tCHeaderList* names, tCHeaderList* values, void* user)> onHeadersReceived;
  SHTTPCallback<int(CHTTPSession* listening, CHTTPSession* accepted, void* user)> onAcceptSession;
  SHTTPCallback<int(CHTTPSession* session, void* user)> onRequestStarted;
  SHTTPCallback<int(CHTTPSession* session, void* user)> onStateChange;
  void (*onRequestText)(CHTTPSession* session, tCString text) = nullptr;
  // Every receive before it is buffered: 2 takes the bytes, 0 buffers them.
  SHTTPCallback<int(CHTTPSession* session, CMemBlockT<char>* block, int count, void* user)>
      onRawData;
  // Takes the body in place of the file or memory.
  SHTTPCallback<int(CHTTPSession* session, const char* bytes, int count, void* user)> onBodyData;
  SHTTPCallback<int(CHTTPSession* session, void* user)> onBodyStart;
};

// An HTTP/1.1 GET over a connection of its own: the session looks the host
// up, connects, sends the request when the socket is writable and reads the
// answer, whose body (by length, chunked or to the close) goes to
// onBodyData, to a file named by the request's name in its folder, or to
// memory. The same class can answer one GET on an accepted connection. The
// owner calls Poll from its periodic step; UI thread only.
class CHTTPSession : public CTCPSocket {
 public:
  // What a transfer may take before it ends as ClosedWithError.
  static constexpr uint32_t kConnectTimeLimit = 30000;
  static constexpr uint32_t kSilenceTimeLimit = 60000;

  CHTTPSession();
  ~CHTTPSession() override;

  int Poll() override;
  // Every state change goes through ChangeState.
  void SetState(int state) final { ChangeState(state); }
  CTCPSocket* CreateNew() override;
  // Delivers the buffered body bytes: all of them, or one step of the
  // chunked coding; called again while a step leaves bytes to work on.
  virtual int ProcessBody();
  // Ends the transfer: the file is put in place when the body is complete,
  // and onDownloadFinished is told once.
  virtual int FinishDownload();

  // asClient 0 only prepares the serving role.
  int BeginRequest(int asClient, const tCString& hostAndPort, const tCString& path,
                   const tCString& folder, const tCString& name, uint32_t rangeStart);
  int StartRequest(const tCString& path, const tCString& folder, const tCString& name,
                   uint32_t rangeStart);
  int BuildRequestHeaders(tCHeaderList* names, tCHeaderList* values, uint64_t rangeStart);
  void ChangeState(int state);
  // The name, and its safe form that names the file in the folder.
  void SetName(const tCString& name);
  void InstallSocketHandlers();

  static int OnConnectEvent(int zero, int success, void* session);
  static int OnReadableEvent(int zero, void* session);
  static int OnCloseEvent(int zero, void* session);
  static int OnAcceptReadyEvent(int zero, void* session);
  static int OnAcceptedEvent(CTCPSocket* accepted, void* listening);

  // What the readable handler does with the bytes of one receive.
  int HandleReceivedBytes(CMemBlockT<char>* block, int count);
  int ParseResponseHeader();
  int OnResponseHeader(const tCString& name, const tCString& value);
  int DeliverBody(const char* bytes, int count);

  int ParseRequest();
  int OnRequestHeader(const tCString& name, const tCString& value);
  int StartResponse();
  // 200, or 206 for a range that is not the whole content; a negative range
  // start answers 416, a range that holds nothing of the content.
  int BuildResponseHeaders(tCHeaderList* names, tCHeaderList* values, int isText, uint64_t total,
                           int64_t rangeStart, int64_t rangeEnd);
  int SendNextBlock();

  SHTTPCallbacks& HTTPCallbacks() { return m_http; }
  void SetVersion(const tCString& version) { m_version = version; }
  void SetUserAgent(const tCString& agent) { m_userAgent = agent; }
  void SetEndsAtClose(int endsAtClose) { m_endsAtClose = endsAtClose; }
  // 0 lifts a limit.
  void SetTimeLimits(uint32_t connectMilliseconds, uint32_t silenceMilliseconds) {
    m_connectLimit = connectMilliseconds;
    m_silenceLimit = silenceMilliseconds;
  }

  int IsDone() const { return m_done; }
  int IsServing() const { return m_serving; }
  int IsClient() const { return m_client; }
  int IsFinished() const { return m_finished; }
  int IsChunked() const { return m_chunked; }
  int HasHeaders() const { return m_headersDone; }
  int HasBodyStarted() const { return m_bodyStarted; }
  int GetStatus() const { return m_status; }
  uint16_t GetPort() const { return m_port; }
  const tCString& GetName() const { return m_name; }
  const tCString& GetSafeName() const { return m_safeName; }
  const tCString& GetFolder() const { return m_folder; }
  const tCString& GetHost() const { return m_host; }
  const tCString& GetContentType() const { return m_contentType; }
  const tCString& GetUserAgent() const { return m_userAgent; }
  int64_t GetRangeStart() const { return m_rangeStart; }
  int64_t GetRangeEnd() const { return m_rangeEnd; }
  uint64_t GetReceived() const { return m_received; }
  uint64_t GetTotal() const { return m_total; }
  uint64_t GetContentLength() const { return m_contentLength; }
  tCMemFile& GetContent() { return m_content; }
  tCMemFile& GetReceiveBuffer() { return m_receiveBuffer; }
  CMemBlockT<char>& GetSendBuffer() { return m_sendBuffer; }

 private:
  enum ChunkStage { kChunkSizeLine, kChunkData, kChunkDataEnd, kChunkTrailer, kChunkDone };
  enum RangeAsked { kNoRange, kRangeGiven, kRangeUnusable };

  // The header or the request could not be used: the transfer is done, and
  // onFailure's result stands in for the code when it is set.
  int FailTransfer(int code);
  // A fault in the body: the transfer ends with the code.
  int FailBody(int code);
  int CheckTimeLimits();
  // Runs ProcessBody while its steps make headway, then finishes a body
  // that is complete.
  int ProcessBuffered();
  int ProcessChunkStep();
  // What the answer's header decides about the body, before it starts.
  int PrepareBody();
  int OpenDownloadFile();
  // Forgets the download file; a file of our own that was not put in place
  // goes with it.
  void DiscardDownload();
  int IsBodyComplete() const;
  int ReportProgress(uint64_t position, uint64_t total);
  // Keeps the receive buffer's bytes from `offset` on.
  int KeepBufferedFrom(int64_t offset);
  // The answer header for the range asked of content of this size.
  int ServeRange(uint64_t size, int isText);

  tCMemFile m_receiveBuffer;
  CMemBlockT<char> m_sendBuffer;
  int m_done = 0;
  int m_serving = 0;
  int m_client = 0;
  int m_endsAtClose = 0;
  uint16_t m_port = 0;
  tCString m_name;
  tCString m_folder;
  tCString m_host;
  tCString m_contentType;
  tCFile* m_downloadFile = nullptr;
  int64_t m_rangeStart = 0;
  int64_t m_rangeEnd = 0;
  uint64_t m_received = 0;
  uint64_t m_total = 0;
  uint64_t m_contentLength = 0;
  int m_lastProgress = 0;
  int m_bodyStarted = 0;
  tCMemFile m_content;
  tCString m_version;
  tCString m_userAgent;
  int m_headersDone = 0;
  int m_finished = 0;
  int m_chunked = 0;
  SHTTPCallbacks m_http;
  tCString m_safeName;

  // The range start the request asked for.
  uint64_t m_askedStart = 0;
  int m_status = 0;
  // Content-Length or Content-Range was given, so the body has an end.
  int m_lengthKnown = 0;
  // The received count at which a body of known length is complete.
  uint64_t m_bodyEnd = 0;
  // A 206 that continues the file already on disk.
  int m_resuming = 0;
  int m_bodyFailed = 0;
  int m_timedOut = 0;
  ChunkStage m_chunkStage = kChunkSizeLine;
  uint64_t m_chunkLeft = 0;
  // The download file when it is our own, written under a temporary name.
  CDownloadFile* m_stagedFile = nullptr;
  uint32_t m_activityTime = 0;
  uint32_t m_connectLimit = kConnectTimeLimit;
  uint32_t m_silenceLimit = kSilenceTimeLimit;
  RangeAsked m_rangeAsked = kNoRange;
  // Serving: the position after the last byte to send.
  uint64_t m_serveEnd = 0;
};

// 1 for a name ending in .html, .htm or .txt (any case) and for an empty
// one, which is served as an index.
int IsTextFileName(const tCString& name);
