#pragma once
#include <cstdint>
#include <memory>

#include "framework/base/Array.h"
#include "framework/base/BaseObject.h"
#include "framework/base/WideString.h"
#include "platform/HostLookup.h"
#include "platform/Messages.h"

class CTCPSocket;

// Called once per look-up with the host as asked, its first IPv4 address in
// network byte order (0 when it could not be resolved), the user word and
// the owner.
typedef int (*LookupCallback)(tCString host, uint32_t address, int user, CTCPSocket* owner);

// The answer of a look-up: task in wParam, the look-up error (0 found) in
// the high 16 bits of lParam. The message loop hands it to the resolver
// after dispatching it.
inline constexpr uint32_t ResolverReplyMessage = platform::kMessageApp + 1;

// One look-up waiting for its answer.
class CResolveReq : public tCBaseObject {
 public:
  ~CResolveReq() override = default;

  uint64_t task = 0;
  std::shared_ptr<platform::HostLookupReply> reply;
  int user = 0;
  CTCPSocket* owner = nullptr;
  LookupCallback callback = nullptr;
  int cancelled = 0;
  tCString host;
};

// Turns host names into IPv4 addresses without blocking the UI thread: a
// dotted numeric text is answered at once, any other name is looked up on a
// worker whose answer arrives as ResolverReplyMessage. Nothing is cached.
class CResolver : public tCBaseObject {
 public:
  CResolver() = default;
  ~CResolver() override;
  CResolver(const CResolver&) = delete;
  CResolver& operator=(const CResolver&) = delete;

  // 0 when the look-up is under way; a numeric host calls the callback at
  // once and answers its result. 24 when no request could be made, 5 when
  // it could not be listed, or the sorted code of the error left in
  // *errorWord when the look-up could not start.
  int Resolve(CTCPSocket* owner, const tCString& host, LookupCallback callback, int user,
              int* errorWord);
  // Hands one answer to its request's callback unless it was cancelled, and
  // forgets the request; always 0.
  int OnLookupReply(const platform::Message* message);
  // The owner's pending look-ups end without a callback.
  void CancelFor(CTCPSocket* owner);

  int GetPendingCount() const { return m_pending.GetCount(); }

 private:
  tCArray<CResolveReq*> m_pending;
};

// The process's one resolver.
CResolver& GetResolver();
