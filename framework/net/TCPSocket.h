#pragma once
#include <cstdint>
#include <memory>

#include "framework/base/CmdTarget.h"
#include "framework/base/MemBlock.h"
#include "framework/base/WideString.h"
#include "platform/Socket.h"
#include "platform/SocketEvents.h"

// The state of a socket and of an HTTP session.
enum SocketState {
  Idle = 0,
  Connecting = 1,
  ConnectFailed = 2,
  Connected = 3,
  Closed = 4,
  ClosedWithError = 5,
};

class CTCPSocket;

// An entry of the callback table: a plain function that gets the entry's
// user word as its last argument. A missing function is skipped.
template <class Function>
struct SSocketCallback {
  Function* function = nullptr;
  void* user = nullptr;
};

struct SSocketCallbacks {
  // A connection was accepted into the new socket.
  SSocketCallback<int(CTCPSocket* accepted, void* user)> onAccepted;
  SSocketCallback<int(int zero, int success, void* user)> onConnect;
  SSocketCallback<int(int zero, void* user)> onAcceptReady;
  SSocketCallback<int(int zero, void* user)> onReadable;
  SSocketCallback<int(int zero, void* user)> onWritable;
  // Runs before an open socket is closed; non-zero keeps it open.
  SSocketCallback<int(int zero, void* user)> onClose;
  SSocketCallback<int(int zero, void* user)> onHostResolved;
  SSocketCallback<int(int zero, void* user)> onHostNotFound;
  SSocketCallback<int(int count, void* user)> onSent;
  SSocketCallback<int(int count, void* user)> onReceived;
};

// A non-blocking TCP stream socket over IPv4. Nothing happens until the
// owner calls Poll from its periodic step, which collects the socket's
// network events and hands each to its callback. Host names are looked up by
// the resolver without blocking. UI thread only; nothing is locked.
//
// Every operation answers a framework result code; socket failures keep
// their error number as the last error and answer GetErrFatality of it.
class CTCPSocket : public tCCmdTarget {
 public:
  CTCPSocket() = default;
  ~CTCPSocket() override;
  CTCPSocket(const CTCPSocket&) = delete;
  CTCPSocket& operator=(const CTCPSocket&) = delete;

  // Collects the recorded events and dispatches them: connect, read (also
  // while bytes wait from an earlier receive), write, close, accept. A
  // callback's non-zero result ends the pass with that code; the events not
  // yet dispatched wait for the next pass.
  virtual int Poll();
  virtual void SetState(int state) { m_state = state; }
  // A new, unconnected object of the same class; null when out of memory.
  virtual CTCPSocket* CreateNew();
  // The resolver's answer for ConnectTo: connects to a found address, else
  // reports the failed look-up.
  virtual int OnResolved(const tCString& host, uint32_t address, int user);

  // Stores the default port (the port of a connect to port 0), makes the
  // socket when there is none and its event record.
  int Create(uint16_t defaultPort);
  // Address in network byte order; port 0 means the default port.
  int Connect(uint32_t address, uint16_t port);
  // Looks the host up; the connect follows in OnResolved.
  int ConnectTo(const tCString& host, uint16_t port);
  // Receives at most *count bytes into the block; *count becomes the number
  // received (0 on error).
  int Receive(int* count, CMemBlockT<char>* block);
  // Sends the block's first *count bytes; *count becomes the number sent,
  // and the block keeps what was not sent, so the next send goes on there.
  int Send(int* count, CMemBlockT<char>* block);
  // Runs onClose, closes the socket and its event record and cancels its
  // pending look-ups.
  int Close();
  // The peer address and port (network order) from the connection.
  int UpdatePeer();
  // Installs six callbacks with this socket as user word, then Create.
  int Init(decltype(SSocketCallbacks::onAccepted.function) onAccepted,
           decltype(SSocketCallbacks::onAcceptReady.function) onAcceptReady,
           decltype(SSocketCallbacks::onConnect.function) onConnect,
           decltype(SSocketCallbacks::onReadable.function) onReadable,
           decltype(SSocketCallbacks::onWritable.function) onWritable,
           decltype(SSocketCallbacks::onClose.function) onClose, uint16_t defaultPort);
  // Accepts one waiting connection into a socket made by CreateNew.
  int Accept();
  // Takes over an open handle (an accepted connection, or a listening socket
  // that a test made: the program itself never listens). Create then
  // watches it.
  void AdoptHandle(platform::SocketHandle handle) { m_socket = handle; }

  // The local address of the connection (network order), 0 when unknown.
  uint32_t GetLocalIPAddress() const;

  SSocketCallbacks& Callbacks() { return m_callbacks; }
  int GetState() const { return m_state; }
  int IsWritable() const { return m_writable; }
  int IsConnected() const { return m_connected; }
  int IsReadable() const { return m_readable; }
  int IsOpen() const { return m_socket != platform::kNoSocket; }
  int HasDataPending() const { return m_dataPending; }
  int IsClosePending() const { return m_closePending; }
  int HasCloseError() const { return m_closeError; }
  int GetLastError() const { return m_lastError; }
  uint32_t GetLocalAddress() const { return m_localAddress; }
  uint32_t GetPeerAddress() const { return m_peerAddress; }
  uint16_t GetPeerPort() const { return m_peerPort; }
  uint16_t GetDefaultPort() const { return m_defaultPort; }
  int64_t GetBytesSent() const { return m_bytesSent; }
  int64_t GetBytesReceived() const { return m_bytesReceived; }

 private:
  // A socket failure: the error is kept and sorted.
  int Failed(int error);
  // Steps 3 to 7 of a pass over the held events.
  int DispatchHeldEvents();
  int DispatchConnect();
  int DispatchClose();

  int m_writable = 0;
  int m_connected = 0;
  int m_readable = 0;
  uint32_t m_localAddress = 0;
  uint32_t m_peerAddress = 0;
  uint16_t m_peerPort = 0;
  int m_state = Idle;
  platform::SocketHandle m_socket = platform::kNoSocket;
  int m_lastError = 0;
  uint16_t m_defaultPort = 0;
  int64_t m_bytesSent = 0;
  int64_t m_bytesReceived = 0;
  int m_dataPending = 0;
  int m_closePending = 0;
  int m_closeError = 0;
  SSocketCallbacks m_callbacks;
  std::unique_ptr<platform::SocketEventRecord> m_event;
  // Events taken from the record and not yet dispatched.
  platform::SocketEvents m_held;
};

// The resolver callback of ConnectTo: hands the answer to the owner.
int ForwardLookupResult(tCString host, uint32_t address, int user, CTCPSocket* owner);
