// Reads arbitrary bytes as the answer to a request, handed over in receives
// of a size the first byte picks, in sessions that do and do not run to the
// close, then closes the connection orderly or with an error.
#include <cstddef>
#include <cstdint>

#include "framework/net/HTTPSession.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t options = size > 0 ? data[0] : 0;
  const auto* bytes = reinterpret_cast<const char*>(data + (size > 0 ? 1 : 0));
  const size_t count = size > 0 ? size - 1 : 0;

  CHTTPSession session;
  session.SetEndsAtClose(options & 1);
  FUZZ_CHECK(session.StartRequest(u"/", u"", u"", (options & 2) ? 10 : 0) == 0);
  const size_t piece = 1 + static_cast<size_t>(options >> 3) * 97;
  for (size_t at = 0; at < count; at += piece) {
    const int length = static_cast<int>(count - at < piece ? count - at : piece);
    CMemBlockT<char> block;
    FUZZ_CHECK(block.Resize(length, 0));
    block.CopyIn(bytes + at, length);
    session.HandleReceivedBytes(&block, length);
  }
  session.SetState((options & 4) ? ClosedWithError : Closed);
  CHTTPSession::OnCloseEvent(0, &session);
  FUZZ_CHECK(session.IsDone());
  // Every body byte counted went to memory, and no more.
  FUZZ_CHECK(session.GetContent().GetDataSize() == static_cast<int64_t>(session.GetReceived()));
  return 0;
}
