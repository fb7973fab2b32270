/*
 * Turns the momentary state of one socket into events by polling it with a zero timeout. The
 * constructor asks the system what the socket is, StartConnect marks a connect as under way and
 * NoteSendBlocked requests another write event. Take combines these flags with what poll sees and
 * clears or sets them as it reports, so a caller that drops a connect, write or close event does
 * not get it again from the next call. The flags have no lock.
 */
#include "platform/SocketEvents.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace platform {

namespace {

int PendingErrorOf(SocketHandle socket) {
  int error = 0;
  socklen_t size = sizeof error;
  // Reading SO_ERROR also clears it, so a pending error can be fetched just once.
  if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
  return SocketErrorOf(error);
}

// What the other side or the way to it answered: reported as the connect
// event, as for a connect that fails later.
bool IsPeerRefusal(int error) {
  switch (error) {
    case 10051:  // network unreachable
    case 10054:  // reset
    case 10060:  // timed out
    case 10061:  // refused
    case 10064:  // host down
    case 10065:  // host unreachable
      return true;
    default:
      return false;
  }
}

}  // namespace

SocketEventRecord::SocketEventRecord(SocketHandle socket) : m_socket(socket) {
  int listening = 0;
  socklen_t size = sizeof listening;
  m_listening =
      getsockopt(socket, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && listening != 0;
  uint32_t address = 0;
  uint16_t port = 0;
  // getpeername fails without a peer, which makes it the test for a connection. A socket that
  // arrives connected, such as an accepted one, gets a write event without a connect event before
  // it.
  m_connected = !m_listening && GetPeerAddress(socket, &address, &port) == 0;
  m_writeDue = m_connected;
}

int SocketEventRecord::StartConnect(uint32_t address, uint16_t port) {
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_addr.s_addr = address;
  target.sin_port = htons(port);
  m_connectError = 0;
  if (connect(m_socket, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
    // An interrupted connect goes on by itself.
    if (errno != EINPROGRESS && errno != EINTR) {
      const int error = SocketErrorOf(errno);
      // A refusal such as 10061 is kept for Take to report, while 10022 goes straight back and
      // leaves the connection flags as they were.
      if (!IsPeerRefusal(error)) return error;
      m_connectError = error;
    }
  }
  m_connecting = true;
  m_connected = false;
  m_closeReported = false;
  return 0;
}

void SocketEventRecord::NoteSendBlocked() { m_writeDue = true; }

int SocketEventRecord::Take(SocketEvents* out) {
  *out = {};
  pollfd watched{m_socket, POLLIN | POLLOUT | POLLRDHUP, 0};
  const int ready = poll(&watched, 1, 0);
  if (ready < 0) return errno == EINTR ? 0 : SocketErrorOf(errno);
  if (watched.revents & POLLNVAL) return SocketErrorOf(EBADF);
  const short seen = watched.revents;

  if (m_listening) {
    if (seen & POLLIN) out->events |= kSocketEventAccept;
    return 0;
  }
  if (m_connecting) {
    if (!m_connectError && !(seen & (POLLOUT | POLLERR | POLLHUP))) return 0;
    m_connecting = false;
    out->events |= kSocketEventConnect;
    out->connectError = m_connectError ? m_connectError : PendingErrorOf(m_socket);
    // After a failed connect the record is neither connecting nor connected, so Take reports
    // nothing more until StartConnect is called again.
    if (out->connectError) return 0;
    m_connected = true;
    m_writeDue = true;
  }
  if (!m_connected) return 0;

  int waiting = 0;
  // POLLIN is also set at the end of the stream, so the byte count decides whether there is
  // something to read.
  if (CountWaitingBytes(m_socket, &waiting) == 0 && waiting > 0) out->events |= kSocketEventRead;
  if (m_writeDue && (seen & POLLOUT)) {
    m_writeDue = false;
    out->events |= kSocketEventWrite;
  }
  // Close does not wait for the data to be read: with 200 bytes waiting, no write due and the peer
  // shut down, one call gives 0x01 | 0x20 = 0x21.
  if (!m_closeReported && (seen & (POLLRDHUP | POLLHUP | POLLERR))) {
    m_closeReported = true;
    out->events |= kSocketEventClose;
    out->closeError = PendingErrorOf(m_socket);
  }
  return 0;
}

}  // namespace platform
