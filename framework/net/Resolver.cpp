/*
 * Keeps a list of look-ups under way and matches each answer to its request by task number.
 * Resolve lists a request, OnLookupReply removes it and calls back, and CancelFor silences the
 * requests of an owner that no longer wants them.
 */
#include "framework/net/Resolver.h"

#include <new>

#include "framework/base/Result.h"
#include "framework/net/DottedAddress.h"
#include "framework/net/Network.h"

CResolver::~CResolver() {
  for (int i = 0; i < m_pending.GetCount(); ++i) delete m_pending[i];
}

int CResolver::Resolve(CTCPSocket* owner, const tCString& host, LookupCallback callback, int user,
                       int* errorWord) {
  if (IsDottedAddress(host)) return callback(host, ParseDottedAddress(host), user, owner);

  std::unique_ptr<CResolveReq> request(new (std::nothrow) CResolveReq);
  // The reply is shared with the started look-up, so deleting the request does not free it while
  // the look-up still holds it.
  if (request) request->reply.reset(new (std::nothrow) platform::HostLookupReply);
  if (!request || !request->reply) return kResultCreateFailed;
  if (const int error = platform::StartHostLookup(host.ToNarrow(), ResolverReplyMessage,
                                                  request->reply, &request->task)) {
    if (errorWord) *errorWord = error;
    return GetErrFatality(static_cast<uint32_t>(error));
  }
  request->user = user;
  request->owner = owner;
  request->callback = callback;
  if (const int failed = request->host.Assign(host)) return failed;
  // Until the list holds the request, the unique_ptr frees it on failure; the answer then matches
  // no entry and is ignored.
  if (const int failed = m_pending.Add(request.get())) return failed;
  request.release();
  return kResultSuccess;
}

int CResolver::OnLookupReply(const platform::Message* message) {
  int index = 0;
  while (index < m_pending.GetCount() && m_pending[index]->task != message->wParam) ++index;
  if (index == m_pending.GetCount()) return kResultSuccess;
  // Taken out of the list first: the callback may start another look-up.
  std::unique_ptr<CResolveReq> request(m_pending[index]);
  m_pending.RemoveAt(index, 1);
  const uint32_t error = static_cast<uint32_t>(message->lParam) >> 16;
  const uint32_t address = error == 0 ? request->reply->address.load() : 0;
  if (!request->cancelled) request->callback(request->host, address, request->user, request->owner);
  return kResultSuccess;
}

// Cancelled requests are only marked and stay listed until their answer arrives, so the owner
// pointer is compared but no longer passed to a callback.
void CResolver::CancelFor(CTCPSocket* owner) {
  for (int i = 0; i < m_pending.GetCount(); ++i)
    if (m_pending[i]->owner == owner) m_pending[i]->cancelled = 1;
}

CResolver& GetResolver() {
  static CResolver resolver;
  return resolver;
}
