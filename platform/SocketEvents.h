#pragma once
#include <cstdint>

#include "platform/Socket.h"

namespace platform {

// Network event bits.
inline constexpr uint32_t kSocketEventRead = 0x01;
inline constexpr uint32_t kSocketEventWrite = 0x02;
inline constexpr uint32_t kSocketEventAccept = 0x08;
inline constexpr uint32_t kSocketEventConnect = 0x10;
inline constexpr uint32_t kSocketEventClose = 0x20;

struct SocketEvents {
  uint32_t events = 0;
  // Error numbers that came with the connect and the close events.
  int connectError = 0;
  int closeError = 0;
};

// Stands for a socket's event object: it looks at the socket without waiting
// and turns what it finds into events. Connect and close come once each;
// write comes once a connection is made and once more after every send that
// would have blocked; read comes while bytes wait; accept while a listening
// socket has a connection waiting.
class SocketEventRecord {
 public:
  // Finds out what the socket already is: listening, connected or neither.
  explicit SocketEventRecord(SocketHandle socket);

  // Address in network byte order, port in host order. 0 when the connect
  // is under way: its outcome, a refusal by the peer too, comes as the
  // connect event. Otherwise the socket's own error number.
  int StartConnect(uint32_t address, uint16_t port);
  void NoteSendBlocked();
  // The events found since the last call; 0 or an error number.
  int Take(SocketEvents* out);

 private:
  SocketHandle m_socket;
  bool m_listening = false;
  bool m_connecting = false;
  // A connect that failed at once, still to be reported as the event.
  int m_connectError = 0;
  bool m_connected = false;
  bool m_writeDue = false;
  bool m_closeReported = false;
};

}  // namespace platform
