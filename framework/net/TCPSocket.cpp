/*
 * Runs a TCP socket by polling. ConnectTo looks the host up and OnResolved starts the connect;
 * from then on Poll collects events and DispatchHeldEvents passes them to the callbacks in a fixed
 * order, with reading ahead of closing. Create has to come before Connect, because both the handle
 * and the event record are needed. Close is the common end for failed connects, peer closes and
 * destruction, and it also cancels look-ups.
 */
#include "framework/net/TCPSocket.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "framework/base/Result.h"
#include "framework/net/Network.h"
#include "framework/net/Resolver.h"

CTCPSocket::~CTCPSocket() { Close(); }

int CTCPSocket::Failed(int error) {
  m_lastError = error;
  return GetErrFatality(static_cast<uint32_t>(error));
}

CTCPSocket* CTCPSocket::CreateNew() { return new (std::nothrow) CTCPSocket; }

int CTCPSocket::Create(uint16_t defaultPort) {
  m_defaultPort = defaultPort;
  // A handle that is already there is kept, which lets Accept run Init, and so Create, on a socket
  // that has adopted its connection.
  if (m_socket == platform::kNoSocket) {
    if (const int error = platform::OpenStreamSocket(&m_socket)) return Failed(error);
  }
  m_event.reset(new (std::nothrow) platform::SocketEventRecord(m_socket));
  if (!m_event) {
    Close();
    return kResultNetworkFailed;
  }
  m_held = {};
  // Known only once connected; asking the system for the host's name here
  // would block the UI thread.
  m_localAddress = GetLocalIPAddress();
  return kResultSuccess;
}

uint32_t CTCPSocket::GetLocalIPAddress() const {
  uint32_t address = 0;
  if (m_socket == platform::kNoSocket || platform::GetLocalAddress(m_socket, &address)) return 0;
  return address;
}

int CTCPSocket::Connect(uint32_t address, uint16_t port) {
  if (m_socket == platform::kNoSocket || !m_event) return Failed(10038);
  if (const int error = m_event->StartConnect(address, port ? port : m_defaultPort)) {
    m_lastError = error;
    Close();
    return GetErrFatality(static_cast<uint32_t>(error));
  }
  SetState(Connecting);
  m_peerPort = port;
  // Kept as the address asked for; DispatchConnect compares it with the peer the system reports.
  m_peerAddress = address;
  return kResultSuccess;
}

int ForwardLookupResult(tCString host, uint32_t address, int user, CTCPSocket* owner) {
  return owner->OnResolved(host, address, user);
}

int CTCPSocket::ConnectTo(const tCString& host, uint16_t port) {
  // Stored before the look-up, because a dotted numeric host runs OnResolved, which reads the
  // port, before Resolve returns.
  m_peerPort = port ? port : m_defaultPort;
  int error = 0;
  return GetResolver().Resolve(this, host, ForwardLookupResult, 0, &error);
}

int CTCPSocket::OnResolved(const tCString&, uint32_t address, int) {
  if (address) {
    if (const int result = Connect(address, m_peerPort)) return result;
    if (m_callbacks.onHostResolved.function)
      m_callbacks.onHostResolved.function(0, m_callbacks.onHostResolved.user);
    return kResultSuccess;
  }
  // A failed look-up still answers success; the owner learns of it from the state and from
  // onHostNotFound.
  SetState(ConnectFailed);
  if (m_callbacks.onHostNotFound.function)
    m_callbacks.onHostNotFound.function(0, m_callbacks.onHostNotFound.user);
  return kResultSuccess;
}

int CTCPSocket::Poll() {
  if (m_socket == platform::kNoSocket || !m_event) return kResultSuccess;
  platform::SocketEvents taken;
  if (const int error = m_event->Take(&taken)) return Failed(error);
  // The error words are copied only along with their own event, so a later poll does not wipe the
  // error of an event still held.
  if (taken.events & platform::kSocketEventConnect) m_held.connectError = taken.connectError;
  if (taken.events & platform::kSocketEventClose) m_held.closeError = taken.closeError;
  m_held.events |= taken.events;
  return DispatchHeldEvents();
}

int CTCPSocket::DispatchHeldEvents() {
  using platform::kSocketEventAccept, platform::kSocketEventClose, platform::kSocketEventConnect,
      platform::kSocketEventRead, platform::kSocketEventWrite;
  // Each event leaves the held set as it is dispatched, so a pass that a
  // callback ends keeps the rest for the next one. A socket closed on the
  // way has no events left to dispatch.
  if (m_held.events & kSocketEventConnect) {
    if (const int result = DispatchConnect()) return result;
  }
  // Bytes left over by the last Receive count as readable without a new event. With 10000 bytes
  // waiting and one receive of 4096 per pass, three passes read 4096, 4096 and 1808.
  if (m_dataPending || (m_held.events & kSocketEventRead)) {
    m_held.events &= ~kSocketEventRead;
    m_readable = 1;
    if (m_callbacks.onReadable.function) {
      if (const int result = m_callbacks.onReadable.function(0, m_callbacks.onReadable.user))
        return result;
    }
  }
  if (m_held.events & kSocketEventWrite) {
    m_held.events &= ~kSocketEventWrite;
    m_writable = 1;
    if (m_callbacks.onWritable.function) {
      if (const int result = m_callbacks.onWritable.function(0, m_callbacks.onWritable.user))
        return result;
    }
  }
  // Comes after reading, so that the handler can fetch the peer's last bytes before Close gives up
  // the handle.
  if (m_closePending || (m_held.events & kSocketEventClose)) {
    if (const int result = DispatchClose()) return result;
  }
  if (m_held.events & kSocketEventAccept) {
    m_held.events &= ~kSocketEventAccept;
    if (m_callbacks.onAcceptReady.function)
      m_callbacks.onAcceptReady.function(0, m_callbacks.onAcceptReady.user);
  }
  return kResultSuccess;
}

int CTCPSocket::DispatchConnect() {
  m_held.events &= ~platform::kSocketEventConnect;
  const int error = m_held.connectError;
  // Saved first, because UpdatePeer overwrites m_peerAddress. With no peer it becomes 0, so the
  // comparison below fails even when the event carried no error.
  const uint32_t wanted = m_peerAddress;
  if (const int result = UpdatePeer()) return result;
  const int success = error == 0 && m_peerAddress == wanted ? 1 : 0;
  if (success) {
    SetState(Connected);
    m_connected = 1;
    m_localAddress = GetLocalIPAddress();
  } else {
    // Set after UpdatePeer, which clears m_lastError when there is no peer.
    m_lastError = error;
    SetState(ConnectFailed);
    m_connected = 0;
    // Runs onClose before onConnect reports the failure, and drops the remaining held events.
    if (const int result = Close()) return result;
  }
  if (m_callbacks.onConnect.function)
    return m_callbacks.onConnect.function(0, success, m_callbacks.onConnect.user);
  return kResultSuccess;
}

int CTCPSocket::DispatchClose() {
  m_held.events &= ~platform::kSocketEventClose;
  if (!m_closePending && m_held.closeError) m_lastError = m_held.closeError;
  // A close put off by an earlier pass keeps the verdict stored then, as its event has already
  // left the held set.
  const int withError = m_closePending ? m_closeError : (m_held.closeError ? 1 : 0);
  if (m_dataPending) {
    // The bytes still waiting are read by the following passes, then the
    // close is carried out; an orderly close waits for them too.
    m_closeError = withError;
    m_closePending = 1;
    return kResultSuccess;
  }
  // The state changes before Close, so onClose already sees how the connection ended.
  SetState(withError ? ClosedWithError : Closed);
  m_connected = 0;
  return Close();
}

int CTCPSocket::Receive(int* count, CMemBlockT<char>* block) {
  // Cleared before the read, so that it is set again only when this call leaves bytes behind. On
  // entry *count is the most to read, capped by the block's size; afterwards it is the number
  // received.
  m_dataPending = 0;
  const int wanted = static_cast<int>(std::min<int64_t>(*count, block->GetSize()));
  if (m_socket == platform::kNoSocket) {
    *count = 0;
    return Failed(10038);
  }
  if (const int error = platform::ReceiveBytes(m_socket, block->GetBuffer(), wanted, count))
    return Failed(error);
  int waiting = 0;
  if (platform::CountWaitingBytes(m_socket, &waiting) == 0 && waiting > 0) m_dataPending = 1;
  m_bytesReceived += *count;
  if (m_callbacks.onReceived.function)
    return m_callbacks.onReceived.function(*count, m_callbacks.onReceived.user);
  return kResultSuccess;
}

int CTCPSocket::Send(int* count, CMemBlockT<char>* block) {
  const int wanted = static_cast<int>(std::min<int64_t>(*count, block->GetSize()));
  *count = 0;
  if (m_socket == platform::kNoSocket) return Failed(10038);
  if (const int error = platform::SendBytes(m_socket, block->GetBuffer(), wanted, count)) {
    if (error == platform::kSocketErrorWouldBlock) {
      // The block keeps all its bytes here, so the same send can be repeated once the socket is
      // writable again; the result is still an error code.
      m_writable = 0;
      if (m_event) m_event->NoteSendBlocked();
    }
    return Failed(error);
  }
  m_bytesSent += *count;
  // What the stack did not take stays at the block's start.
  const int64_t left = block->GetSize() - *count;
  // If 300 of 1000 bytes were taken, the other 700 move to the front and the block shrinks to 700,
  // ready for the next call. Source and target overlap then, hence memmove.
  if (left > 0) std::memmove(block->GetBuffer(), block->GetBuffer() + *count, left);
  block->Resize(left, 0);
  if (m_callbacks.onSent.function)
    return m_callbacks.onSent.function(*count, m_callbacks.onSent.user);
  return kResultSuccess;
}

int CTCPSocket::Close() {
  m_connected = 0;
  m_dataPending = 0;
  m_closePending = 0;
  m_closeError = 0;
  if (m_socket != platform::kNoSocket) {
    // The handle is still open during the callback, and a non-zero answer ends Close before it is
    // released. A second Close finds no handle and does not call back again.
    if (m_callbacks.onClose.function) {
      if (const int result = m_callbacks.onClose.function(0, m_callbacks.onClose.user))
        return result;
    }
    if (const int error = platform::CloseSocketHandle(m_socket)) return Failed(error);
    m_socket = platform::kNoSocket;
  }
  m_event.reset();
  m_held = {};
  // Reached without a handle too, so a look-up still under way cannot call back into a socket that
  // is being destroyed.
  GetResolver().CancelFor(this);
  return kResultSuccess;
}

int CTCPSocket::UpdatePeer() {
  uint32_t address = 0;
  uint16_t port = 0;
  const int error = m_socket == platform::kNoSocket
                        ? platform::kSocketErrorNotConnected
                        : platform::GetPeerAddress(m_socket, &address, &port);
  // Having no peer is not a failure here: the address and port become 0 and the caller judges by
  // them.
  if (error == platform::kSocketErrorNotConnected) {
    m_peerAddress = 0;
    m_peerPort = 0;
    m_lastError = 0;
    return kResultSuccess;
  }
  if (error) return Failed(error);
  m_peerAddress = address;
  m_peerPort = port;
  return kResultSuccess;
}

int CTCPSocket::Init(decltype(SSocketCallbacks::onAccepted.function) onAccepted,
                     decltype(SSocketCallbacks::onAcceptReady.function) onAcceptReady,
                     decltype(SSocketCallbacks::onConnect.function) onConnect,
                     decltype(SSocketCallbacks::onReadable.function) onReadable,
                     decltype(SSocketCallbacks::onWritable.function) onWritable,
                     decltype(SSocketCallbacks::onClose.function) onClose, uint16_t defaultPort) {
  // Each callback gets this socket as its user word, so functions shared with a listening socket
  // still act on the right one.
  m_callbacks.onAccepted = {onAccepted, this};
  m_callbacks.onAcceptReady = {onAcceptReady, this};
  m_callbacks.onConnect = {onConnect, this};
  m_callbacks.onReadable = {onReadable, this};
  m_callbacks.onWritable = {onWritable, this};
  m_callbacks.onClose = {onClose, this};
  return Create(defaultPort);
}

int CTCPSocket::Accept() {
  platform::SocketHandle handle = platform::kNoSocket;
  if (const int error = platform::AcceptConnection(m_socket, &handle)) return Failed(error);
  // CreateNew is virtual, so a derived listening class gets accepted sockets of its own type.
  std::unique_ptr<CTCPSocket> accepted(CreateNew());
  if (!accepted) {
    // No object owns the handle yet, so it has to be closed here.
    platform::CloseSocketHandle(handle);
    return kResultOutOfMemory;
  }
  accepted->AdoptHandle(handle);
  if (const int result = accepted->UpdatePeer()) return result;
  if (!m_callbacks.onAccepted.function) return kResultNetworkFailed;
  // A socket its owner refused is closed again.
  if (const int result =
          m_callbacks.onAccepted.function(accepted.get(), m_callbacks.onAccepted.user))
    return result;
  // Once onAccepted agrees, the socket is no longer deleted here, even if Init fails.
  CTCPSocket* taken = accepted.release();
  if (const int result =
          taken->Init(m_callbacks.onAccepted.function, m_callbacks.onAcceptReady.function,
                      m_callbacks.onConnect.function, m_callbacks.onReadable.function,
                      m_callbacks.onWritable.function, m_callbacks.onClose.function, m_defaultPort))
    return result;
  // Set by hand after Init, since DispatchConnect, which otherwise does this, is not run for an
  // accepted connection; onConnect is not called either.
  taken->m_connected = 1;
  taken->SetState(Connected);
  return kResultSuccess;
}
