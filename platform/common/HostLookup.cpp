/*
 * Resolves a host name to an IPv4 address as a queued work item and reports back by thread
 * message. StartHostLookup hands a heap-allocated request to the queue; RunLookup takes it over,
 * writes the address into the shared reply and posts the task number with the outcome to the
 * thread that started the lookup.
 */
#include "platform/HostLookup.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <new>

#include "platform/MessageQueue.h"
#include "platform/Socket.h"
#include "platform/ThreadPool.h"

namespace platform {

namespace {

struct Lookup {
  std::string name;
  uint32_t message;
  ThreadId thread;
  uint64_t task;
  std::shared_ptr<HostLookupReply> reply;
};

int LookupErrorOf(int code) {
  switch (code) {
    case 0:
      return 0;
    case EAI_NONAME:
      return 11001;
    case EAI_AGAIN:
      return 11002;
    case EAI_NODATA:
    case EAI_ADDRFAMILY:
      return 11004;
    case EAI_MEMORY:
      return kSocketErrorNoBuffers;
    case EAI_SYSTEM:
      // EAI_SYSTEM leaves the cause in errno, so no other call may come between getaddrinfo and
      // this translation.
      return SocketErrorOf(errno);
    default:
      return 11003;
  }
}

int RunLookup(void* context) {
  std::unique_ptr<Lookup> lookup(static_cast<Lookup*>(context));
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  int error = LookupErrorOf(getaddrinfo(lookup->name.c_str(), nullptr, &hints, &found));
  if (found) {
    const addrinfo* first = found;
    if (first->ai_family == AF_INET && first->ai_addrlen >= sizeof(sockaddr_in)) {
      lookup->reply->address =
          reinterpret_cast<const sockaddr_in*>(first->ai_addr)->sin_addr.s_addr;
      error = 0;
    } else {
      error = 11004;
    }
    freeaddrinfo(found);
  }
  // The error travels in the upper 16 bits: 11001 arrives as 0x2AF90000, success as 0. The reply
  // is filled in before this post, so the receiver finds the address ready.
  PostThreadMessage(lookup->thread, lookup->message, static_cast<uintptr_t>(lookup->task),
                    static_cast<intptr_t>(static_cast<uint32_t>(error) << 16));
  return 0;
}

}  // namespace

int StartHostLookup(const std::string& name, uint32_t message,
                    std::shared_ptr<HostLookupReply> reply, uint64_t* task) {
  static std::atomic<uint64_t> lastTask{0};
  auto* lookup =
      new (std::nothrow) Lookup{name, message, CurrentThreadId(), ++lastTask, std::move(reply)};
  if (!lookup) return kSocketErrorNoBuffers;
  *task = lookup->task;
  // Once queued, the request belongs to RunLookup and may already be freed, hence the task number
  // is copied out beforehand.
  if (QueueWorkItem(RunLookup, lookup)) return 0;
  delete lookup;
  return kSocketErrorNoBuffers;
}

}  // namespace platform
