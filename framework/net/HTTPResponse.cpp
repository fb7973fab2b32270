// The receiving side of the client session: the answer's header, the body
// by length, chunked or to the close, and the end of the transfer.
#include <algorithm>
#include <new>
#include <string_view>

#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "framework/net/DownloadFile.h"
#include "framework/net/HTTPNumbers.h"
#include "framework/net/HTTPSession.h"
#include "framework/net/HeaderLines.h"
#include "platform/Clock.h"

namespace {

constexpr int kReceiveSize = 64000;
// Longer headers, chunk-size lines and trailers are not taken as HTTP.
constexpr int64_t kHeaderLimit = 64 * 1024;
constexpr int64_t kChunkLineLimit = 4096;

// The bytes from the buffer's position to its end, as a view into the buffer itself. A later write
// can invalidate it, so callers take a new view after each change. The position is cut to the data
// size, which keeps the length from going negative.
std::string_view UnreadBytes(tCMemFile& buffer) {
  const int64_t position = std::min(buffer.GetPosition(), buffer.GetDataSize());
  return {reinterpret_cast<const char*>(buffer.GetData()) + position,
          static_cast<size_t>(buffer.GetDataSize() - position)};
}

void Consume(tCMemFile& buffer, int64_t count) { buffer.SetPosition(buffer.GetPosition() + count); }

// A safe name that can stand as a file's name in the folder.
bool IsUsableFileName(const tCString& name) {
  if (name.IsEmpty() || name == u"." || name == u"..") return false;
  return std::none_of(name.View().begin(), name.View().end(),
                      [](tChar c) { return c < 0x20 || c == 0x7F; });
}

}  // namespace

int CHTTPSession::OnReadableEvent(int, void* user) {
  auto* session = static_cast<CHTTPSession*>(user);
  CMemBlockT<char> block;
  if (!block.Resize(kReceiveSize + 2, 1)) return kResultOutOfMemory;
  // Goes into Receive as the room offered and comes back as the number of bytes received. The
  // block lives only for this call, so what is still needed later must be copied.
  int count = kReceiveSize;
  if (const int result = session->Receive(&count, &block)) return result;
  return session->HandleReceivedBytes(&block, count);
}

// Offers new bytes to onRawData first: kResultHandled means the owner took them, another non-zero
// answer is an error, and 0 lets them go on. They are then appended to m_receiveBuffer, and the
// role and stage decide which parser continues.
int CHTTPSession::HandleReceivedBytes(CMemBlockT<char>* block, int count) {
  m_activityTime = platform::MonotonicMilliseconds();
  if (m_http.onRawData.function) {
    const int taken = m_http.onRawData.function(this, block, count, m_http.onRawData.user);
    if (taken == kResultHandled) return kResultSuccess;
    if (taken) return taken;
  }
  // Whatever follows the end of a transfer is not looked at.
  if (m_done) return kResultSuccess;
  if (count > 0) {
    // The buffer's single position marks the first unread byte. Appending moves it, so it is put
    // back even when the write fails.
    const int64_t position = m_receiveBuffer.GetPosition();
    m_receiveBuffer.SeekToEnd();
    const int written = m_receiveBuffer.Write(block->GetBuffer(), count);
    m_receiveBuffer.SetPosition(position);
    if (written) return written;
  }
  if (!m_client) return ParseRequest();
  if (m_bodyStarted) return ProcessBuffered();
  return ParseResponseHeader();
}

// Ends a transfer that fails before body bytes are processed. If onFailure is set, its answer
// replaces code, so an owner answering 0 turns the error into a normal return.
int CHTTPSession::FailTransfer(int code) {
  m_done = 1;
  DiscardDownload();
  if (m_http.onFailure.function) return m_http.onFailure.function(this, m_http.onFailure.user);
  return code;
}

// Ends a transfer within its body. The owner is not called from here: m_bodyFailed keeps
// IsBodyComplete at 0 and makes OnCloseEvent set ClosedWithError.
int CHTTPSession::FailBody(int code) {
  m_done = 1;
  m_bodyFailed = 1;
  DiscardDownload();
  return code;
}

// Waits for the blank line, so a header split over several receives is parsed once and from its
// start. Nothing is consumed until the header is accepted; the bytes behind it then go straight to
// ProcessBuffered.
int CHTTPSession::ParseResponseHeader() {
  const std::string_view bytes = UnreadBytes(m_receiveBuffer);
  const size_t end = bytes.find("\r\n\r\n");
  if (end == std::string_view::npos)
    return static_cast<int64_t>(bytes.size()) > kHeaderLimit ? FailTransfer(kResultReadWriteFailed)
                                                             : kResultSuccess;
  if (static_cast<int64_t>(end) + 4 > kHeaderLimit) return FailTransfer(kResultReadWriteFailed);
  tCString text;
  if (text.AssignNarrowBytes(bytes.data(), static_cast<int>(end + 4)))
    return FailTransfer(kResultOutOfMemory);
  tCString statusLine;
  tCHeaderList names;
  tCHeaderList values;
  if (const int result = SplitHeaderLines(text, &statusLine, &names, &values))
    return FailTransfer(result);
  if (statusLine.Left(4) != u"HTTP") return FailTransfer(kResultFailure);

  tCString version;
  tCString rest;
  statusLine.SplitAtSeparator(version, rest, u" ", 0);
  tCString code = rest;
  tCString reason;
  // "HTTP/1.1 200 OK" gives the code 200 and the reason OK. "HTTP/1.1 200" has no second space, so
  // all of rest stays the code.
  if (rest.View().find(u' ') != std::u16string_view::npos)
    rest.SplitAtSeparator(code, reason, u" ", 0);
  // An answer without a code counts as 404 and so takes the failure path below.
  m_status = code.IsEmpty() ? 404 : code.ToInt();

  // Any other status, a redirect or 204 included, ends the transfer without a body. onFailure runs
  // before the headers are stored, and a non-zero answer from it leaves them unstored.
  if (m_status != 200 && m_status != 206) {
    ChangeState(ClosedWithError);
    m_done = 1;
    if (m_http.onFailure.function) {
      if (const int result = m_http.onFailure.function(this, m_http.onFailure.user)) return result;
    }
    for (int i = 0; i < names.GetCount(); ++i) OnResponseHeader(names[i], values[i]);
    return kResultSuccess;
  }
  for (int i = 0; i < names.GetCount(); ++i) {
    if (const int result = OnResponseHeader(names[i], values[i])) return FailTransfer(result);
  }
  m_headersDone = 1;
  // A non-zero answer ends the transfer here, before PrepareBody can open a file.
  if (m_http.onHeadersReceived.function &&
      m_http.onHeadersReceived.function(&names, &values, m_http.onHeadersReceived.user)) {
    m_done = 1;
    return kResultSuccess;
  }
  if (const int result = PrepareBody()) return FailTransfer(result);
  // Set only after PrepareBody succeeded. From now on HandleReceivedBytes passes new bytes to
  // ProcessBuffered instead of this method.
  m_bodyStarted = 1;
  if (m_http.onBodyStart.function) {
    if (const int result = m_http.onBodyStart.function(this, m_http.onBodyStart.user))
      return FailTransfer(result);
  }
  Consume(m_receiveBuffer, static_cast<int64_t>(end) + 4);
  // Needed even when no body bytes came with the header: a body of length 0 is already complete,
  // and no further receive may come to finish it.
  return ProcessBuffered();
}

// Stores the header lines that shape the body and ignores other names. The comparisons are with
// upper-case names, so the list must hold them that way. A non-zero result means a malformed
// length or range.
int CHTTPSession::OnResponseHeader(const tCString& name, const tCString& value) {
  if (name == u"CONTENT-TYPE") {
    m_contentType = value;
  } else if (name == u"CONTENT-LENGTH") {
    uint64_t length = 0;
    if (!ParseDecimalCount(value.View(), &length)) return kResultReadWriteFailed;
    // m_lengthKnown is 1 for a length from this line and 2 for one from Content-Range, whose total
    // is that of the whole content. A Content-Length that comes after either must not replace
    // m_total.
    if (!m_lengthKnown) {
      m_total = length;
      m_lengthKnown = 1;
    }
  } else if (name == u"CONTENT-RANGE") {
    tCString unit;
    tCString rest;
    value.SplitAtSeparator(unit, rest, u" ", 0);
    unit.MakeUpper();
    if (unit != u"BYTES") {
      // Takes "bytes=0-99/100" as well as the usual "bytes 0-99/100".
      value.SplitAtSeparator(unit, rest, u"=", 0);
      unit.MakeUpper();
    }
    if (unit != u"BYTES") {
      m_rangeStart = m_rangeEnd = 0;
      m_total = 0;
      return kResultSuccess;
    }
    const std::u16string_view range = rest.View();
    const size_t dash = range.find(u'-');
    const size_t slash = range.find(u'/');
    uint64_t first = 0;
    uint64_t last = 0;
    uint64_t length = 0;
    // "500-999/1000" gives first 500, last 999 and length 1000. Both ends are inclusive, so last
    // must stay below length. A "*" in place of a number counts as malformed.
    if (dash == std::u16string_view::npos || slash == std::u16string_view::npos || slash < dash ||
        !ParseDecimalCount(range.substr(0, dash), &first) ||
        !ParseDecimalCount(range.substr(dash + 1, slash - dash - 1), &last) ||
        !ParseDecimalCount(range.substr(slash + 1), &length) || first > last || last >= length)
      return kResultReadWriteFailed;
    m_rangeStart = static_cast<int64_t>(first);
    m_rangeEnd = static_cast<int64_t>(last);
    m_total = length;
    m_lengthKnown = 2;
  } else if (name == u"TRANSFER-ENCODING") {
    tCString coding = value;
    coding.MakeUpper();
    if (coding == u"CHUNKED") m_chunked = 1;
  }
  return kResultSuccess;
}

int CHTTPSession::PrepareBody() {
  // Read before a chunked coding clears m_lengthKnown below; afterwards the range could no longer
  // be recognized.
  const bool hasRange = m_status == 206 && m_lengthKnown == 2;
  const bool toFile = !m_safeName.IsEmpty();
  // A part of the content belongs in a file only where it continues what
  // the file holds (the range asked for) or is all of it.
  const bool continues = m_askedStart > 0 && static_cast<uint64_t>(m_rangeStart) == m_askedStart;
  // For example 0-999/1000, where 999 + 1 equals the total.
  const bool whole = m_rangeStart == 0 && static_cast<uint64_t>(m_rangeEnd) + 1 == m_total;
  if (toFile && hasRange && !continues && !whole) return kResultReadWriteFailed;
  m_resuming = toFile && hasRange && m_askedStart > 0;
  m_received = m_resuming ? m_askedStart : 0;
  // In a chunked body the coding itself marks the end, so an announced length must not decide it.
  if (m_chunked) m_lengthKnown = 0;
  // m_bodyEnd is exclusive and counts from the same origin as m_received. Continuing at 500 with
  // 500-999/1000 starts at 500 and ends at 500 + 499 + 1 = 1000.
  if (hasRange)
    m_bodyEnd = m_received + static_cast<uint64_t>(m_rangeEnd - m_rangeStart) + 1;
  else
    m_bodyEnd = m_total;
  return toFile ? OpenDownloadFile() : kResultSuccess;
}

// Lets the owner supply the file first and otherwise makes a CDownloadFile in m_folder. An owner's
// file is held in m_downloadFile alone, so it is written and deleted by the session but not
// committed; m_stagedFile marks the file that still has to take its target's place.
int CHTTPSession::OpenDownloadFile() {
  if (m_http.onOpenFile.function) {
    if (const int result = m_http.onOpenFile.function(this, m_folder, &m_safeName, m_total,
                                                      &m_downloadFile, m_http.onOpenFile.user))
      return result;
    if (m_downloadFile) {
      if (!m_resuming) return kResultSuccess;
      // The new bytes are appended, so a file of another length would end up with a gap or an
      // overlap.
      if (static_cast<uint64_t>(m_downloadFile->GetLength()) != m_askedStart)
        return kResultReadWriteFailed;
      return m_downloadFile->SeekToEnd();
    }
  }
  // Tested after onOpenFile, which receives m_safeName by pointer and may have changed it.
  if (!IsUsableFileName(m_safeName) || m_folder.IsEmpty()) return kResultReadWriteFailed;
  tCString target = m_folder;
  if (!target.View().ends_with(u'/')) target += u"/";
  target += m_safeName;
  auto* file = new (std::nothrow) CDownloadFile;
  if (!file) return kResultOutOfMemory;
  if (const int result = file->Begin(target, m_resuming ? m_askedStart : 0)) {
    delete file;
    return result;
  }
  m_downloadFile = m_stagedFile = file;
  return kResultSuccess;
}

// Both pointers can name the same object, so only one is deleted and both are cleared, which makes
// a second call harmless. Deleting an uncommitted CDownloadFile also removes its temporary file.
void CHTTPSession::DiscardDownload() {
  delete m_downloadFile;
  m_downloadFile = nullptr;
  m_stagedFile = nullptr;
}

// Works through the buffer until no step gets further. A chunk step handles a single stage, so one
// receive can need many turns, while a plain body needs one.
int CHTTPSession::ProcessBuffered() {
  for (;;) {
    const size_t before = UnreadBytes(m_receiveBuffer).size();
    const ChunkStage stage = m_chunkStage;
    if (const int result = ProcessBody()) return result;
    if (m_done || !m_chunked) break;
    const size_t left = UnreadBytes(m_receiveBuffer).size();
    // No byte consumed and no new stage means that the next step waits for data still to be
    // received.
    if (left == 0 || (left == before && stage == m_chunkStage)) break;
  }
  // The bytes still to be worked on move to the buffer's start.
  const std::string unread(UnreadBytes(m_receiveBuffer));
  // unread is a copy because rewriting the buffer would change the bytes under a view. Dropping
  // finished bytes keeps the buffer from growing with the download.
  m_receiveBuffer.Reset();
  if (const int written = m_receiveBuffer.Write(unread.data(), static_cast<int>(unread.size())))
    return FailBody(written);
  m_receiveBuffer.SeekToStart();

  // A known length ends the download here, without waiting for the close, unless m_endsAtClose
  // leaves that to OnCloseEvent. A body of unknown length is also finished there.
  const bool complete = m_chunked ? m_chunkStage == kChunkDone
                                  : m_lengthKnown && !m_endsAtClose && m_received >= m_bodyEnd;
  if (complete && !m_finished && !m_bodyFailed) return FinishDownload();
  return kResultSuccess;
}

int CHTTPSession::ProcessBody() {
  const std::string_view bytes = UnreadBytes(m_receiveBuffer);
  if (bytes.empty()) return kResultSuccess;
  if (m_chunked) return ProcessChunkStep();
  // With 900 of 1000 bytes received, a block of 300 delivers 100 and drops 200. The comparison
  // below keeps the unsigned subtraction from wrapping.
  uint64_t count = bytes.size();
  // Bytes past the announced end belong to nothing.
  if (m_lengthKnown && !m_endsAtClose)
    count = std::min(count, m_bodyEnd > m_received ? m_bodyEnd - m_received : 0);
  if (count) {
    if (const int result = DeliverBody(bytes.data(), static_cast<int>(count)))
      return FailBody(result);
  }
  Consume(m_receiveBuffer, static_cast<int64_t>(bytes.size()));
  m_received += count;
  return m_lengthKnown ? ReportProgress(m_received, m_bodyEnd) : kResultSuccess;
}

// Takes one stage of the chunked coding from the buffer. A stage that lacks data consumes nothing
// and keeps its place, which ProcessBuffered notices. m_received counts chunk data only, not the
// lines around it.
int CHTTPSession::ProcessChunkStep() {
  const std::string_view bytes = UnreadBytes(m_receiveBuffer);
  switch (m_chunkStage) {
    case kChunkSizeLine: {
      const size_t end = bytes.find("\r\n");
      // A line split between receives waits for the rest.
      if (end == std::string_view::npos)
        return static_cast<int64_t>(bytes.size()) > kChunkLineLimit
                   ? FailBody(kResultReadWriteFailed)
                   : kResultSuccess;
      uint64_t size = 0;
      if (!ParseChunkSize(bytes.substr(0, end), &size)) return FailBody(kResultReadWriteFailed);
      Consume(m_receiveBuffer, static_cast<int64_t>(end) + 2);
      m_chunkLeft = size;
      // A size line of "1A" leaves 26 bytes to deliver. Size 0 marks the last chunk, which the
      // trailer follows instead of data.
      m_chunkStage = size ? kChunkData : kChunkTrailer;
      return kResultSuccess;
    }
    case kChunkData: {
      // A chunk may span receives: with 10 of 26 bytes here, m_chunkLeft drops to 16 and the stage
      // stays.
      const uint64_t count = std::min<uint64_t>(m_chunkLeft, bytes.size());
      if (const int result = DeliverBody(bytes.data(), static_cast<int>(count)))
        return FailBody(result);
      Consume(m_receiveBuffer, static_cast<int64_t>(count));
      m_received += count;
      m_chunkLeft -= count;
      if (m_chunkLeft == 0) m_chunkStage = kChunkDataEnd;
      return kResultSuccess;
    }
    case kChunkDataEnd:
      // The line end after the data can be split between receives too.
      if (bytes.size() < 2) return kResultSuccess;
      if (bytes.substr(0, 2) != "\r\n") return FailBody(kResultReadWriteFailed);
      Consume(m_receiveBuffer, 2);
      m_chunkStage = kChunkSizeLine;
      return kResultSuccess;
    case kChunkTrailer: {
      // The last chunk ends with an empty line, after trailer lines if any.
      size_t end = bytes.starts_with("\r\n") ? 0 : bytes.find("\r\n\r\n");
      if (end == std::string_view::npos)
        return static_cast<int64_t>(bytes.size()) > kHeaderLimit ? FailBody(kResultReadWriteFailed)
                                                                 : kResultSuccess;
      // An immediate empty line is 2 bytes. Otherwise end is where the last trailer line stops,
      // and its line end and the empty line take 4 more.
      Consume(m_receiveBuffer, static_cast<int64_t>(end == 0 ? 2 : end + 4));
      m_chunkStage = kChunkDone;
      return kResultSuccess;
    }
    case kChunkDone:
      Consume(m_receiveBuffer, static_cast<int64_t>(bytes.size()));
      return kResultSuccess;
  }
  return kResultSuccess;
}

// Reports thousandths, and only when the value changes, so many small receives do not each call
// the owner. 1 of 3 bytes gives 333.
int CHTTPSession::ReportProgress(uint64_t position, uint64_t total) {
  if (!m_http.onProgress.function || total == 0) return kResultSuccess;
  // 128 bits, because a position near 2^63 times 1000 would overflow 64.
  const int perMille =
      static_cast<int>(static_cast<unsigned __int128>(std::min(position, total)) * 1000 / total);
  if (perMille == m_lastProgress) return kResultSuccess;
  if (const int result = m_http.onProgress.function(this, perMille, m_http.onProgress.user))
    return result;
  m_lastProgress = perMille;
  return kResultSuccess;
}

int CHTTPSession::DeliverBody(const char* bytes, int count) {
  if (m_http.onBodyData.function)
    return m_http.onBodyData.function(this, bytes, count, m_http.onBodyData.user);
  if (m_downloadFile) return m_downloadFile->Write(bytes, count);
  return m_content.Write(bytes, count);
}

int CHTTPSession::IsBodyComplete() const {
  if (m_bodyFailed || !m_bodyStarted) return 0;
  if (m_chunked) return m_chunkStage == kChunkDone;
  if (m_lengthKnown) return m_received >= m_bodyEnd;
  // A body that runs to the close is whole only after an orderly close by
  // the peer, not after a reset or a close of the owner's.
  return GetState() == Closed;
}

// Commits, releases the file and then tells the owner, so that during onDownloadFinished a staged
// file already has its target name or is gone. A failed Commit reaches the owner as complete 0,
// and m_finished prevents a second report.
int CHTTPSession::FinishDownload() {
  int complete = IsBodyComplete();
  int result = kResultSuccess;
  if (m_stagedFile && complete) {
    result = m_stagedFile->Commit();
    if (result) complete = 0;
  }
  DiscardDownload();
  m_done = 1;
  if (m_client && m_http.onDownloadFinished.function && !m_finished) {
    if (const int answer = m_http.onDownloadFinished.function(this, m_folder, m_safeName, complete,
                                                              static_cast<uint32_t>(m_received),
                                                              m_http.onDownloadFinished.user))
      ReportError(answer, u"Download finished callback failed.");
  }
  m_finished = 1;
  return result;
}

int CHTTPSession::OnCloseEvent(int, void* user) {
  auto* session = static_cast<CHTTPSession*>(user);
  session->m_done = 1;
  // After a timeout CheckTimeLimits sets the state and calls the owner itself, and a serving
  // session has no download to judge.
  if (session->m_timedOut || !session->m_client) {
    session->DiscardDownload();
    return kResultSuccess;
  }
  // A close before an accepted header counts as a failed connection, even if the socket was
  // connected.
  if (!session->m_headersDone) {
    session->DiscardDownload();
    session->ChangeState(ConnectFailed);
    return kResultSuccess;
  }
  if (session->m_bodyFailed) {
    session->ChangeState(ClosedWithError);
    return kResultSuccess;
  }
  // Nothing is left to judge: the body never started, or FinishDownload already ran when the end
  // was reached.
  if (!session->m_bodyStarted || session->m_finished) {
    session->ChangeState(Closed);
    return kResultSuccess;
  }
  if (!session->IsBodyComplete()) {
    session->DiscardDownload();
    session->ChangeState(ClosedWithError);
    if (session->m_http.onIncomplete.function)
      return session->m_http.onIncomplete.function(session, session->m_http.onIncomplete.user);
    return kResultSuccess;
  }
  // With m_endsAtClose the owner hears of the finished download before the change of state,
  // otherwise after it.
  if (session->m_endsAtClose) {
    session->FinishDownload();
    session->ChangeState(Closed);
  } else {
    session->ChangeState(Closed);
    session->FinishDownload();
  }
  return kResultSuccess;
}
