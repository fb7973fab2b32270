#pragma once
#include <string_view>

#include "update/TNUHTTPSession.h"

// A session that took a request and is fed the answer's bytes as receives
// would bring them, without a connection.
class FedSession {
 public:
  FedSession() { session.StartRequest(u"/q", u"", u"", 0); }

  int Feed(std::string_view bytes) {
    CMemBlockT<char> block;
    block.Resize(static_cast<int>(bytes.size()) + 2, 1);
    block.CopyIn(bytes.data(), static_cast<int>(bytes.size()));
    return session.HandleReceivedBytes(&block, static_cast<int>(bytes.size()));
  }

  CTNUHTTPSession session;
};
