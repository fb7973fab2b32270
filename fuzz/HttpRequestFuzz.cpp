// Reads arbitrary bytes as a request to the serving role, handed over in
// receives of a size the first byte picks, and sends the whole answer. A
// path that reaches the owner never leads out of the folder it is served
// from.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/net/HTTPSession.h"
#include "fuzz/FuzzInput.h"

namespace {

std::string gResolved;
bool gWasResolved = false;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t options = size > 0 ? data[0] : 0;
  const auto* bytes = reinterpret_cast<const char*>(data + (size > 0 ? 1 : 0));
  const size_t count = size > 0 ? size - 1 : 0;
  gWasResolved = false;

  CHTTPSession session;
  SHTTPCallbacks& http = session.HTTPCallbacks();
  http.onResolvePath = {[](tCString path, void*, CHTTPSession*, tCFile**, int*, int*, int*) {
                          gResolved = path.ToNarrow();
                          gWasResolved = true;
                          return 0;
                        },
                        nullptr};
  http.onProvideContent = {[](tCMemFile* content, int*, void*) {
                             const std::string served(150000, 'c');
                             return content->Write(served.data(), static_cast<int>(served.size()));
                           },
                           nullptr};
  FUZZ_CHECK(session.BeginRequest(0, u"", u"", u"", u"", 0) == 0);
  const size_t piece = 1 + static_cast<size_t>(options) * 67;
  for (size_t at = 0; at < count; at += piece) {
    const int length = static_cast<int>(count - at < piece ? count - at : piece);
    CMemBlockT<char> block;
    FUZZ_CHECK(block.Resize(length, 0));
    block.CopyIn(bytes + at, length);
    session.HandleReceivedBytes(&block, length);
  }
  for (int sent = 0; sent < 8 && !session.IsDone(); ++sent) {
    session.GetSendBuffer().Resize(0, 0);
    session.SendNextBlock();
  }
  if (gWasResolved) {
    FUZZ_CHECK(gResolved.empty() || gResolved[0] != '/');
    FUZZ_CHECK(gResolved.find("..") == std::string::npos);
    FUZZ_CHECK(gResolved.find('\\') == std::string::npos);
    FUZZ_CHECK(gResolved.find('\0') == std::string::npos);
  }
  return 0;
}
