#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Messages.h"

namespace platform {

// Where a look-up leaves its answer. It is shared between the asker and the
// worker, so neither has to outlive the other.
struct HostLookupReply {
  // The first IPv4 address of the host in network byte order; 0 until found.
  std::atomic<uint32_t> address{0};
};

// Looks the name up on a worker thread and then posts `message` to the
// thread that asked, with the task in wParam and, in the high 16 bits of
// lParam, 0 when an address was found or else the look-up error (11001 no
// such host, 11002 try again later, 11003 the look-up failed, 11004 no IPv4
// address). The reply holds the address before the message is posted.
// Answers 0 with the task set, or an error number when no worker takes the
// look-up (nothing is posted then).
int StartHostLookup(const std::string& name, uint32_t message,
                    std::shared_ptr<HostLookupReply> reply, uint64_t* task);

}  // namespace platform
