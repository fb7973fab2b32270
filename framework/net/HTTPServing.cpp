// The serving role of the session: one GET on an accepted connection,
// answered from a file or from the content stream, whole or as one range.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "framework/base/Result.h"
#include "framework/net/HTTPNumbers.h"
#include "framework/net/HTTPSession.h"
#include "framework/net/HeaderLines.h"
#include "framework/net/PercentCoding.h"

namespace {

constexpr int kBlockSize = 64000;
constexpr int64_t kRequestLimit = 16 * 1024;

// 24 characters hold the 20 digits of the largest 64-bit value and the terminator.
tCString DecimalText(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(value));
  tCString result;
  result.AssignNarrow(text);
  return result;
}

// A path that could leave the folder it is served from, or name another
// file than it shows.
bool IsRefusedPath(std::string_view path) {
  // Expects the decoded path without its leading slash, so a "/" at the start is a second one.
  // ".." is refused anywhere, even inside a name such as "a..b".
  return path.starts_with('/') || path.find("..") != std::string_view::npos ||
         path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos;
}

}  // namespace

// Goes by what follows the last dot, in any case: "a.TXT" is text, while "a.html.gz", "a." and "a"
// are not. An empty name, as a request for "/" yields, counts as text.
int IsTextFileName(const tCString& name) {
  if (name.IsEmpty()) return 1;
  const size_t dot = name.View().rfind(u'.');
  if (dot == std::u16string_view::npos || dot + 1 == name.View().size()) return 0;
  tCString extension = name.Tail(static_cast<int>(dot) + 1);
  extension.MakeUpper();
  return extension == u"HTML" || extension == u"HTM" || extension == u"TXT" ? 1 : 0;
}

int CHTTPSession::OnAcceptReadyEvent(int, void* user) {
  return static_cast<CHTTPSession*>(user)->Accept();
}

int CHTTPSession::OnAcceptedEvent(CTCPSocket* accepted, void* user) {
  auto* listener = static_cast<CHTTPSession*>(user);
  // Made by the listener's CreateNew, so of the listener's class.
  auto* session = static_cast<CHTTPSession*>(accepted);
  // Without an owner to take it the connection is refused.
  if (!listener->m_http.onAcceptSession.function) return kResultNetworkFailed;
  // The new session works with the listener's callbacks. m_client 0 makes HandleReceivedBytes
  // treat its incoming bytes as a request.
  session->m_http = listener->m_http;
  session->m_headersDone = 0;
  session->m_serving = 1;
  session->m_client = 0;
  if (session->m_http.onRequestStarted.function) {
    if (const int result = session->m_http.onRequestStarted.function(
            session, session->m_http.onRequestStarted.user))
      return result;
  }
  // Last: from here on the owner holds the session.
  return listener->m_http.onAcceptSession.function(listener, session,
                                                   listener->m_http.onAcceptSession.user);
}

// Runs at each receive until the whole header is there, looking from the buffer's start because
// nothing is consumed. Where it sets m_done, no answer goes out, since Poll sends nothing after
// that.
int CHTTPSession::ParseRequest() {
  // One request per connection.
  if (m_headersDone) return kResultSuccess;
  const auto* data = reinterpret_cast<const char*>(m_receiveBuffer.GetData());
  const std::string_view bytes(data, static_cast<size_t>(m_receiveBuffer.GetDataSize()));
  // Bare line feeds are accepted when no CRLF blank line is found. length includes the blank line
  // itself.
  size_t length = bytes.find("\r\n\r\n");
  if (length != std::string_view::npos) {
    length += 4;
  } else if ((length = bytes.find("\n\n")) != std::string_view::npos) {
    length += 2;
  }
  // Up to 16384 bytes may wait for the blank line. More without one is refused below, as is a
  // complete header longer than that.
  if (length == std::string_view::npos && static_cast<int64_t>(bytes.size()) <= kRequestLimit)
    return kResultSuccess;
  // Set before the checks, so bytes that arrive after a refusal are not parsed again.
  m_headersDone = 1;
  if (length == std::string_view::npos || static_cast<int64_t>(length) > kRequestLimit) {
    m_done = 1;
    return kResultReadWriteFailed;
  }
  tCString text;
  if (text.AssignNarrowBytes(bytes.data(), static_cast<int>(length))) return kResultOutOfMemory;

  if (m_http.onRequestReceived.function) {
    int stop = 0;
    if (const int result =
            m_http.onRequestReceived.function(text, this, &stop, m_http.onRequestReceived.user))
      return result;
    if (stop) {
      m_done = 1;
      return kResultSuccess;
    }
  }
  tCString requestLine;
  tCHeaderList names;
  tCHeaderList values;
  if (const int result = SplitHeaderLines(text, &requestLine, &names, &values)) {
    m_done = 1;
    return result;
  }
  // "GET", the target and the version, the target starting with "/".
  const std::u16string_view line = requestLine.View();
  // The last space separates the version, so spaces within the target stay in the path. In "GET
  // /a.txt HTTP/1.1" it is at index 10, and the 5 characters from index 5 on give "a.txt". A value
  // below 4 means there is only the space after GET.
  const size_t versionAt = line.rfind(u' ');
  if (!line.starts_with(u"GET /") || versionAt < 4 ||
      !line.substr(versionAt + 1).starts_with(u"HTTP/")) {
    m_done = 1;
    return kResultFailure;
  }
  // Decoded before IsRefusedPath looks at it, so that "%2e%2e" is seen as "..".
  const std::string path =
      PercentDecode(requestLine.Mid(5, static_cast<int>(versionAt) - 5).ToNarrow());
  if (IsRefusedPath(path)) {
    m_done = 1;
    return kResultSuccess;
  }
  // Unlike SetName this keeps "/" in the name, so onResolvePath can receive a path with folders.
  if (m_safeName.AssignNarrowBytes(path.data(), static_cast<int>(path.size())))
    return kResultOutOfMemory;
  m_name = m_safeName;
  // Must come before StartResponse, because ServeRange reads the range stored here. The results
  // can be ignored: OnRequestHeader answers success on every path and records a bad range in
  // m_rangeAsked.
  for (int i = 0; i < names.GetCount(); ++i) OnRequestHeader(names[i], values[i]);
  if (m_http.onHeadersReceived.function)
    m_http.onHeadersReceived.function(&names, &values, m_http.onHeadersReceived.user);
  return StartResponse();
}

int CHTTPSession::OnRequestHeader(const tCString& name, const tCString& value) {
  if (name == u"USER-AGENT") {
    m_userAgent = value;
  } else if (name == u"RANGE") {
    tCString unit;
    tCString rest;
    value.SplitAtSeparator(unit, rest, u"=", 0);
    unit.Trim(u" \t");
    unit.MakeUpper();
    // A range in another unit is passed over, as if this line were not there.
    if (unit != u"BYTES") return kResultSuccess;
    // One range: "first-last", "first-" or the last n bytes as "-n".
    const std::u16string_view range = rest.View();
    const size_t dash = range.find(u'-');
    uint64_t first = 0;
    uint64_t last = 0;
    const std::u16string_view firstText =
        dash == std::u16string_view::npos ? range : range.substr(0, dash);
    const std::u16string_view lastText =
        dash == std::u16string_view::npos ? std::u16string_view() : range.substr(dash + 1);
    const bool hasFirst = firstText.find_first_not_of(u" \t") != std::u16string_view::npos;
    const bool hasLast = lastText.find_first_not_of(u" \t") != std::u16string_view::npos;
    // Stays in force unless all checks below pass. "0-9,20-29" fails at the comma and "9-0" by its
    // order; ServeRange then answers with 416.
    m_rangeAsked = kRangeUnusable;
    if (dash == std::u16string_view::npos || (!hasFirst && !hasLast) ||
        (hasFirst && !ParseDecimalCount(firstText, &first)) ||
        (hasLast && !ParseDecimalCount(lastText, &last)) || (hasFirst && hasLast && first > last))
      return kResultSuccess;
    m_rangeAsked = kRangeGiven;
    // -1 stands for an absent number and cannot clash with a parsed one, which is below 2^63.
    // "500-" gives 500 and -1; "-200" gives -1 and 200, where 200 is a count and not a position.
    m_rangeStart = hasFirst ? static_cast<int64_t>(first) : -1;
    m_rangeEnd = hasLast ? static_cast<int64_t>(last) : -1;
  }
  return kResultSuccess;
}

// Asks the owner through onResolvePath what to send, settles its size and type, and lets
// ServeRange queue the header. Without that callback nothing is served.
int CHTTPSession::StartResponse() {
  int isText = IsTextFileName(m_safeName);
  m_name = m_safeName;
  if (!m_http.onResolvePath.function) {
    m_done = 1;
    return kResultSuccess;
  }
  tCFile* file = nullptr;
  int refuse = 0;
  int spare = 0;
  const int resolved = m_http.onResolvePath.function(m_safeName, m_http.onResolvePath.user, this,
                                                     &file, &isText, &refuse, &spare);
  if (resolved || refuse) {
    // A file handed over along with a refusal is the session's to delete, just as an accepted one
    // is later freed by DiscardDownload.
    delete file;
    m_done = 1;
    return resolved;
  }
  m_downloadFile = file;
  uint64_t size = 0;
  if (file) {
    // A negative length counts as empty; the cast would otherwise make it a huge size.
    size = static_cast<uint64_t>(std::max<int64_t>(file->GetLength(), 0));
  } else {
    // Without a file the body comes from m_content. The owner may fill it and set binary, which
    // overrides the guess made from the name.
    int binary = isText ? 0 : 1;
    if (m_http.onProvideContent.function) {
      if (const int result =
              m_http.onProvideContent.function(&m_content, &binary, m_http.onProvideContent.user))
        return result;
    }
    isText = binary ? 0 : 1;
    m_content.SeekToStart();
    size = static_cast<uint64_t>(m_content.GetLength());
  }
  m_contentLength = size;
  m_bodyStarted = 1;
  if (m_http.onBodyStart.function) {
    if (const int result = m_http.onBodyStart.function(this, m_http.onBodyStart.user))
      return result;
  }
  m_total = size;
  return ServeRange(size, isText);
}

// Turns the requested range into inclusive positions, queues the header and moves the source to
// first. A first of -1 marks a range that cannot be met. Empty content without a range gives 0 and
// -1, which becomes an ordinary answer of length 0.
int CHTTPSession::ServeRange(uint64_t size, int isText) {
  const auto length = static_cast<int64_t>(size);
  int64_t first = 0;
  int64_t last = length - 1;
  if (m_rangeAsked == kRangeUnusable) {
    first = -1;
  } else if (m_rangeAsked == kRangeGiven && m_rangeStart < 0) {
    // Here m_rangeEnd is the number of final bytes: of 1000, "-200" starts at 800 and "-2000" at
    // 0. A count of 0, or empty content, cannot be met.
    first = m_rangeEnd > 0 && length > 0 ? length - std::min(m_rangeEnd, length) : -1;
  } else if (m_rangeAsked == kRangeGiven) {
    // Of 1000 bytes, "900-1200" becomes 900-999, while "1000-" starts past the end and gives -1.
    first = m_rangeStart < length ? m_rangeStart : -1;
    if (m_rangeEnd >= 0) last = std::min(m_rangeEnd, last);
  }
  tCHeaderList names;
  tCHeaderList values;
  if (const int result = BuildResponseHeaders(&names, &values, isText, size, first, last))
    return result;
  tCString header;
  if (const int result = JoinHeaderLines(names, values, &header)) return result;
  const std::string bytes = header.ToNarrow();
  // Only the header is queued; SendNextBlock adds content once the buffer is empty again.
  if (!m_sendBuffer.Resize(static_cast<int>(bytes.size()), 0)) return kResultOutOfMemory;
  m_sendBuffer.CopyIn(bytes.data(), static_cast<int>(bytes.size()));
  if (first < 0) {
    // Nothing of the content goes out after a refused range.
    m_received = m_serveEnd = 0;
    return kResultSuccess;
  }
  m_rangeStart = first;
  m_rangeEnd = last;
  m_received = static_cast<uint64_t>(first);
  // Exclusive, so 900-999 ends at 1000, and m_received reaching this value means that nothing is
  // left.
  m_serveEnd = static_cast<uint64_t>(last + 1);
  return m_downloadFile ? m_downloadFile->SetPosition(first) : m_content.SetPosition(first);
}

int CHTTPSession::BuildResponseHeaders(tCHeaderList* names, tCHeaderList* values, int isText,
                                       uint64_t total, int64_t rangeStart, int64_t rangeEnd) {
  const tCString totalText = DecimalText(total);
  tCString status = u"HTTP/1.1 200 OK";
  tCString length = totalText;
  tCString range;
  // A negative start gives 416, the whole content 200 and anything less 206, so "bytes=0-999" of
  // 1000 gets a plain 200. For 200-299 of 1000 the length is 100 and the range reads "bytes
  // 200-299/1000".
  if (rangeStart < 0) {
    status = u"HTTP/1.1 416 Range Not Satisfiable";
    length = u"0";
    range = tCString(u"bytes */") + totalText;
  } else if (rangeStart != 0 || rangeEnd != static_cast<int64_t>(total) - 1) {
    status = u"HTTP/1.1 206 Partial Content";
    length = DecimalText(static_cast<uint64_t>(rangeEnd - rangeStart + 1));
    range = tCString(u"bytes ") + DecimalText(static_cast<uint64_t>(rangeStart)) + u"-" +
            DecimalText(static_cast<uint64_t>(rangeEnd)) + u"/" + totalText;
  }
  // The lists run in parallel, so a name without a value gets an empty one. The status line is
  // such a name and has to come first.
  const tCString pairs[][2] = {
      {status, tCString()},
      {u"Server:", u"Tessil HTTP"},
      {u"Content-type:", isText ? u"text/html" : u"application/binary"},
      {u"Content-length:", length},
  };
  for (const auto& pair : pairs) {
    if (const int failed = names->Add(pair[0])) return failed;
    if (const int failed = values->Add(pair[1])) return failed;
  }
  if (!range.IsEmpty()) {
    if (const int failed = names->Add(u"Content-range:")) return failed;
    if (const int failed = values->Add(range)) return failed;
  }
  // Called last, so the owner gets the lists with all standard lines in place.
  if (m_http.onAddResponseHeaders.function)
    return m_http.onAddResponseHeaders.function(names, values, m_http.onAddResponseHeaders.user);
  return kResultSuccess;
}

// Refills the send buffer for Poll. Once the body has started, a successful call leaves bytes
// queued or m_done set; Poll passes over an empty buffer, so with neither the transfer would stand
// still.
int CHTTPSession::SendNextBlock() {
  if (!m_bodyStarted || m_sendBuffer.GetSize() > 0 || m_done) return kResultSuccess;
  if (m_received >= m_serveEnd) {
    m_done = 1;
    return kResultSuccess;
  }
  const int wanted = static_cast<int>(std::min<uint64_t>(kBlockSize, m_serveEnd - m_received));
  if (!m_sendBuffer.Resize(wanted, 0)) return kResultOutOfMemory;
  int got = 0;
  if (m_downloadFile) {
    // Read returns a result and no count, so the amount is how far the position moved. A failed
    // read leaves got at 0.
    const int64_t before = m_downloadFile->GetPosition();
    if (m_downloadFile->Read(m_sendBuffer.GetBuffer(), wanted) == kResultSuccess)
      got = static_cast<int>(m_downloadFile->GetPosition() - before);
  } else {
    m_content.ReadCounted(m_sendBuffer.GetBuffer(), wanted, &got);
  }
  if (got <= 0) {
    // The content ended before the length that was announced.
    m_sendBuffer.Resize(0, 0);
    m_done = 1;
    return kResultReadWriteFailed;
  }
  // Cut to what was read, or a short read would send bytes that were never filled in.
  m_sendBuffer.Resize(got, 0);
  m_received += static_cast<uint64_t>(got);
  return ReportProgress(m_received, m_total);
}
