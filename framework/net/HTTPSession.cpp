/*
 * Sets up and drives one HTTP session over a TCP socket, as client or as server. For a client,
 * BeginRequest installs the socket handlers, starts the connection and queues a GET in
 * m_sendBuffer. The owner must keep calling Poll, which lets the socket part work, checks the time
 * limits, sends what is queued and, when serving, fetches the next block. m_done is shared by
 * these steps and stops further sending. The owner takes part through the callbacks in m_http.
 */
#include "framework/net/HTTPSession.h"

#include <cstdio>
#include <new>

#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "framework/net/HeaderLines.h"
#include "framework/net/PercentCoding.h"
#include "platform/Clock.h"

namespace {

constexpr uint16_t kDefaultHTTPPort = 80;

int AnswerNothing(int, void*) { return kResultSuccess; }

}  // namespace

CHTTPSession::CHTTPSession() : m_version(u"1.1") {}

CHTTPSession::~CHTTPSession() {
  DiscardDownload();
  // The socket part closes the connection, and the close handler must not
  // run on a session that is going away.
  if (Callbacks().onClose.function == OnCloseEvent) Callbacks().onClose.function = nullptr;
}

CTCPSocket* CHTTPSession::CreateNew() { return new (std::nothrow) CHTTPSession; }

// Sets the socket's state before calling the owner, who therefore sees the new one. A failing
// callback is reported but does not undo the change.
void CHTTPSession::ChangeState(int state) {
  CTCPSocket::SetState(state);
  if (!m_http.onStateChange.function) return;
  if (const int result = m_http.onStateChange.function(this, m_http.onStateChange.user))
    ReportError(result, u"HTTP session failed state change callback - CHTTPSession::ChangeState");
}

// m_name keeps the name as given, while m_safeName serves for the file: "a/b:c" becomes "a_b_c".
void CHTTPSession::SetName(const tCString& name) {
  m_name = name;
  m_safeName = name;
  for (const tChar unsafe : {u'*', u'?', u'\\', u'/', u':'}) m_safeName.ReplaceChar(unsafe, u'_');
}

void CHTTPSession::InstallSocketHandlers() {
  SSocketCallbacks& socket = Callbacks();
  // Each handler gets this session as its user pointer, so the object must stay at its address
  // while they are installed.
  socket.onConnect = {OnConnectEvent, this};
  socket.onReadable = {OnReadableEvent, this};
  socket.onClose = {OnCloseEvent, this};
  // Sending happens in Poll.
  socket.onWritable = {AnswerNothing, this};
  socket.onAcceptReady = {OnAcceptReadyEvent, this};
  socket.onAccepted = {OnAcceptedEvent, this};
}

// Only the client role connects here. With asClient 0 the call just sets the role and tells the
// owner.
int CHTTPSession::BeginRequest(int asClient, const tCString& hostAndPort, const tCString& path,
                               const tCString& folder, const tCString& name, uint32_t rangeStart) {
  m_client = asClient;
  m_serving = asClient ? 0 : 1;
  tCString host;
  uint16_t port = 0;
  SplitHostPort(hostAndPort, &host, &port);
  if (port == 0) port = kDefaultHTTPPort;
  if (asClient) {
    m_host = host;
    m_port = port;
    // Clock and handlers are set before connecting: m_connectLimit counts from here, and the
    // connection's events need their handlers.
    m_activityTime = platform::MonotonicMilliseconds();
    InstallSocketHandlers();
    if (const int result = Create(port)) return result;
    if (const int result = ConnectTo(host, port)) return result;
    // The request is built while the look-up runs; it waits in the send
    // buffer until the socket is writable.
    if (const int result = StartRequest(path, folder, name, rangeStart)) return result;
  }
  if (m_http.onRequestStarted.function)
    return m_http.onRequestStarted.function(this, m_http.onRequestStarted.user);
  return kResultSuccess;
}

// Queues the request. Its text starts as "GET", the path and a space; the version, first in the
// list from BuildRequestHeaders, completes that line when the headers are joined on.
int CHTTPSession::StartRequest(const tCString& path, const tCString& folder, const tCString& name,
                               uint32_t rangeStart) {
  SetName(name);
  m_folder = folder;
  m_finished = 0;
  // PrepareBody compares the range of the answer with this value.
  m_askedStart = rangeStart;
  tCString request(u"GET ");
  request += PercentEncodePath(path);
  request += u" ";
  tCHeaderList names;
  tCHeaderList values;
  if (const int result = BuildRequestHeaders(&names, &values, rangeStart)) return result;
  if (const int result = JoinHeaderLines(names, values, &request)) return result;
  const std::string bytes = request.ToNarrow();
  if (!m_sendBuffer.Resize(static_cast<int>(bytes.size()), 0)) return kResultOutOfMemory;
  m_sendBuffer.CopyIn(bytes.data(), static_cast<int>(bytes.size()));
  m_serving = 0;
  m_client = 1;
  // Assigned after the request was built, so it never reaches one: an
  // owner that wants the line filled sets its own.
  if (m_userAgent.IsEmpty()) m_userAgent = u"Tessil HTTP";
  if (m_http.onRequestText) m_http.onRequestText(this, request);
  return kResultSuccess;
}

int CHTTPSession::BuildRequestHeaders(tCHeaderList* names, tCHeaderList* values,
                                      uint64_t rangeStart) {
  tCString host = m_host;
  // Any port but the default one belongs to the host a server is asked for.
  if (m_port != kDefaultHTTPPort) host = host + u":" + tCString(static_cast<unsigned>(m_port));
  // Accept-Encoding is left empty: the receiving side undoes chunks but no compression.
  const tCString pairs[][2] = {
      {tCString(u"HTTP/") + m_version, tCString()},
      {u"Host:", host},
      {u"User-Agent:", m_userAgent},
      {u"Connection:", u"close"},
      {u"Accept-Encoding:", tCString()},
  };
  for (const auto& pair : pairs) {
    if (const int failed = names->Add(pair[0])) return failed;
    if (const int failed = values->Add(pair[1])) return failed;
  }
  // 500 gives "bytes=500-", everything from that byte on. 0 asks for the whole content and adds no
  // line.
  if (rangeStart) {
    char text[32];
    std::snprintf(text, sizeof text, "bytes=%llu-", static_cast<unsigned long long>(rangeStart));
    tCString value;
    value.AssignNarrow(text);
    if (const int failed = names->Add(u"Range:")) return failed;
    if (const int failed = values->Add(value)) return failed;
  }
  if (m_http.onAddRequestHeaders.function)
    return m_http.onAddRequestHeaders.function(names, values, m_http.onAddRequestHeaders.user);
  return kResultSuccess;
}

int CHTTPSession::OnConnectEvent(int, int, void* user) {
  auto* session = static_cast<CHTTPSession*>(user);
  // Restarts the clock, because from now on CheckTimeLimits applies m_silenceLimit instead of
  // m_connectLimit.
  if (session->GetState() == Connected) session->m_activityTime = platform::MonotonicMilliseconds();
  if (session->GetState() != ConnectFailed) return kResultSuccess;
  session->m_done = 1;
  if (session->m_http.onFailure.function)
    return session->m_http.onFailure.function(session, session->m_http.onFailure.user);
  return kResultSuccess;
}

int CHTTPSession::CheckTimeLimits() {
  if (!m_client || m_done || !IsOpen()) return kResultSuccess;
  // Unsigned 32-bit arithmetic keeps the difference right when the millisecond count wraps. A
  // limit of 0 turns the check off.
  const uint32_t waited = platform::MonotonicMilliseconds() - m_activityTime;
  const uint32_t limit = IsConnected() ? m_silenceLimit : m_connectLimit;
  if (limit == 0 || waited < limit) return kResultSuccess;
  // Set before Close, so that OnCloseEvent, if it runs, leaves the state and the owner's callback
  // to this method.
  m_timedOut = 1;
  if (const int result = Close()) return result;
  ChangeState(ClosedWithError);
  if (m_http.onIncomplete.function)
    return m_http.onIncomplete.function(this, m_http.onIncomplete.user);
  return kResultSuccess;
}

int CHTTPSession::Poll() {
  if (const int result = CTCPSocket::Poll()) return result;
  if (const int result = CheckTimeLimits()) return result;
  // Tested after the socket's turn, in which handlers may have set m_done or queued an answer.
  if (!IsWritable() || m_done || m_sendBuffer.GetSize() == 0) return kResultSuccess;
  int count = m_sendBuffer.GetSize();
  const int result = Send(&count, &m_sendBuffer);
  // A send that would block, or another passing failure: the bytes go at a
  // later poll.
  if (result == kResultNetworkOperationFailed) return kResultSuccess;
  // A lasting failure reaches the owner through onIncomplete; the error code itself is not
  // returned.
  if (result) {
    if (m_http.onIncomplete.function) {
      if (const int answer = m_http.onIncomplete.function(this, m_http.onIncomplete.user))
        return answer;
    }
    m_done = 1;
    return kResultSuccess;
  }
  // Relies on Send to take sent bytes off m_sendBuffer, since SendNextBlock does nothing while
  // some remain.
  return m_serving ? SendNextBlock() : kResultSuccess;
}
