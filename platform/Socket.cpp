/*
 * Wraps the system's socket calls so that each answers 0 or an error number of the classic socket
 * interface, with results handed back through pointers. A failed call leaves its reason in errno,
 * which LastError translates through one table, so nothing that changes errno may run between the
 * two. Opened and accepted sockets are both made non-blocking, so a call that would have to wait
 * comes back with kSocketErrorWouldBlock. No state is kept between calls.
 */
#include "platform/Socket.h"

#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

// The error number of each errno value that has one.
constexpr struct {
  // Several errno values may share one number, so the mapping cannot be reversed: EACCES and EPERM
  // both give 10013.
  int errnoValue;
  int error;
} kSocketErrors[] = {
    {EINTR, 10004},
    {EBADF, 10038},
    {EACCES, 10013},
    {EPERM, 10013},
    {EFAULT, 10014},
    {EINVAL, 10022},
    {EMFILE, 10024},
    {ENFILE, 10024},
    {EAGAIN, kSocketErrorWouldBlock},
    {EINPROGRESS, kSocketErrorWouldBlock},
    {EALREADY, 10037},
    {ENOTSOCK, 10038},
    {EDESTADDRREQ, 10039},
    {EMSGSIZE, 10040},
    {EPROTOTYPE, 10041},
    {ENOPROTOOPT, 10042},
    {EPROTONOSUPPORT, 10043},
    {ESOCKTNOSUPPORT, 10044},
    {EOPNOTSUPP, 10045},
    {EPFNOSUPPORT, 10046},
    {EAFNOSUPPORT, 10047},
    {EADDRINUSE, 10048},
    {EADDRNOTAVAIL, 10049},
    {ENETDOWN, 10050},
    {ENETUNREACH, 10051},
    {ENETRESET, 10052},
    {ECONNABORTED, 10053},
    {ECONNRESET, 10054},
    // A send after the peer reset the connection.
    {EPIPE, 10054},
    {ENOBUFS, kSocketErrorNoBuffers},
    {ENOMEM, kSocketErrorNoBuffers},
    {EISCONN, 10056},
    {ENOTCONN, kSocketErrorNotConnected},
    {ESHUTDOWN, 10058},
    {ETIMEDOUT, 10060},
    {ECONNREFUSED, 10061},
    {ELOOP, 10062},
    {ENAMETOOLONG, 10063},
    {EHOSTDOWN, 10064},
    {EHOSTUNREACH, 10065},
};

}  // namespace

int SocketErrorOf(int errnoValue) {
  for (const auto& known : kSocketErrors)
    if (known.errnoValue == errnoValue) return known.error;
  // 0 stays 0; anything else keeps its own small number, which no sorting
  // table holds, so it is never taken for another error.
  return errnoValue;
}

namespace {

int LastError() { return SocketErrorOf(errno); }

}  // namespace

int OpenStreamSocket(SocketHandle* out) {
  *out = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
  // The comma expression stores kNoSocket first and then yields the error; a plain assignment
  // leaves errno as socket set it.
  return *out < 0 ? (*out = kNoSocket, LastError()) : 0;
}

int SendBytes(SocketHandle socket, const void* data, int count, int* sent) {
  *sent = 0;
  for (;;) {
    // MSG_NOSIGNAL makes a broken connection answer EPIPE, reported as 10054, where SIGPIPE would
    // by default end the process. Fewer bytes than count may be taken, so the caller has to go on
    // from *sent.
    const ssize_t wrote = send(socket, data, static_cast<size_t>(count), MSG_NOSIGNAL);
    if (wrote >= 0) {
      *sent = static_cast<int>(wrote);
      return 0;
    }
    if (errno != EINTR) return LastError();
  }
}

int ReceiveBytes(SocketHandle socket, void* buffer, int count, int* received) {
  *received = 0;
  for (;;) {
    const ssize_t got = recv(socket, buffer, static_cast<size_t>(count), 0);
    if (got >= 0) {
      *received = static_cast<int>(got);
      return 0;
    }
    if (errno != EINTR) return LastError();
  }
}

int CountWaitingBytes(SocketHandle socket, int* count) {
  *count = 0;
  // FIONREAD counts the bytes without taking them. It gives 0 at the end of the stream too, so the
  // count alone cannot tell a closed connection from an idle one.
  return ioctl(socket, FIONREAD, count) == 0 ? 0 : LastError();
}

int GetPeerAddress(SocketHandle socket, uint32_t* address, uint16_t* port) {
  sockaddr_in peer{};
  socklen_t size = sizeof peer;
  if (getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &size) != 0) return LastError();
  *address = peer.sin_addr.s_addr;
  *port = peer.sin_port;
  return 0;
}

int GetLocalAddress(SocketHandle socket, uint32_t* address) {
  sockaddr_in local{};
  socklen_t size = sizeof local;
  // A socket not yet bound succeeds here with address 0.
  if (getsockname(socket, reinterpret_cast<sockaddr*>(&local), &size) != 0) return LastError();
  *address = local.sin_addr.s_addr;
  return 0;
}

int CloseSocketHandle(SocketHandle socket) {
  // The handle is gone after close whatever it answers, EINTR included.
  return close(socket) == 0 || errno == EINTR ? 0 : LastError();
}

int AcceptConnection(SocketHandle listener, SocketHandle* accepted) {
  // accept4 sets both flags itself because on Linux an accepted socket does not inherit them from
  // its listener.
  for (;;) {
    *accepted = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (*accepted >= 0) return 0;
    if (errno != EINTR) {
      *accepted = kNoSocket;
      return LastError();
    }
  }
}

}  // namespace platform
