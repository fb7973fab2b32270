/*
 * Wraps blocking POSIX sockets so that tests can play the other end of a connection. Reads and
 * accepts first poll the socket against a deadline fixed once per call, so a slow trickle of bytes
 * does not extend it. A server runs its serve function on one thread, connection after connection,
 * while the test thread asks for the port, the end and the requests. The two share an atomic
 * finished flag and a request list under a mutex.
 */
#include "tests/framework/net/Loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace loopback {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as waiting forever. Less than a full
// millisecond counts as 0.
int Remaining(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// A hang-up or a socket error also makes poll answer 1, so the caller's recv runs and sees the
// end. A failed poll looks like a time-out.
bool WaitReadable(int socket, Clock::time_point deadline) {
  pollfd watched{socket, POLLIN, 0};
  return poll(&watched, 1, Remaining(deadline)) == 1;
}

// The zeroed address asks for port 0, which lets the system choose; getsockname then tells which
// port it was. On failure *port is left as it was.
int BoundSocket(uint16_t* port) {
  const int made = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = Address();
  socklen_t size = sizeof address;
  if (made < 0 || bind(made, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(made, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    if (made >= 0) close(made);
    return -1;
  }
  *port = ntohs(address.sin_port);
  return made;
}

}  // namespace

uint32_t Address() { return htonl(INADDR_LOOPBACK); }

int Listen(uint16_t* port) {
  const int made = BoundSocket(port);
  if (made >= 0 && listen(made, 8) != 0) {
    close(made);
    return -1;
  }
  return made;
}

// The socket was bound but never listened. Answers 0 when no socket could be bound.
uint16_t ClosedPort() {
  uint16_t port = 0;
  const int made = BoundSocket(&port);
  if (made >= 0) close(made);
  return port;
}

std::string ReadRequest(int connection) {
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  std::string request;
  char piece[4096];
  // Taking single bytes leaves whatever follows the empty line in the socket for a later read.
  while (request.find("\r\n\r\n") == std::string::npos && WaitReadable(connection, deadline)) {
    // One byte at a time past the header would be slow; the header is short.
    const ssize_t got = recv(connection, piece, 1, 0);
    if (got <= 0) break;
    request.append(piece, static_cast<size_t>(got));
  }
  return request;
}

std::string ReadToClose(int connection) {
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  std::string bytes;
  char piece[65536];
  while (WaitReadable(connection, deadline)) {
    const ssize_t got = recv(connection, piece, sizeof piece, 0);
    if (got <= 0) break;
    bytes.append(piece, static_cast<size_t>(got));
  }
  return bytes;
}

bool WriteAll(int connection, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a broken connection into an error instead of a SIGPIPE that
    // would end the test process. send may take just a part, hence the loop.
    const ssize_t wrote = send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (wrote <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(wrote));
  }
  return true;
}

// The descriptor is gone afterwards, so a serve function that calls this must answer false or it
// would be closed twice.
void CloseWithReset(int connection) {
  const linger immediately{1, 0};
  setsockopt(connection, SOL_SOCKET, SO_LINGER, &immediately, sizeof immediately);
  close(connection);
}

std::string Exchange(uint16_t port, std::string_view request) {
  const int connection = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = Address();
  address.sin_port = htons(port);
  std::string answer;
  if (connection >= 0 &&
      connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      WriteAll(connection, request))
    answer = ReadToClose(connection);
  if (connection >= 0) close(connection);
  return answer;
}

Server::Server(std::function<bool(int connection)> serve, int connections) {
  // Listener and port are set before the thread starts, so the thread can read them without a lock
  // and Port() is valid once the constructor returns.
  m_listener = Listen(&m_port);
  m_thread = std::thread([this, serve = std::move(serve), connections] {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    for (int served = 0; served < connections && m_listener >= 0; ++served) {
      if (!WaitReadable(m_listener, deadline)) break;
      const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) break;
      if (serve(connection)) close(connection);
    }
    // Set however the loop ended, a time-out or a failed accept included.
    m_finished = true;
  });
}

Server::~Server() {
  // Wakes a thread that still waits for a connection.
  if (m_listener >= 0) shutdown(m_listener, SHUT_RDWR);
  // The listener is closed after the join, so its number cannot be reused while the thread still
  // polls it. A serve function already running is waited for.
  if (m_thread.joinable()) m_thread.join();
  if (m_listener >= 0) close(m_listener);
}

bool Server::Finish() {
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!m_finished && Remaining(deadline) > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return m_finished;
}

std::vector<std::string> Server::Requests() {
  std::lock_guard lock(m_mutex);
  return m_requests;
}

void Server::AddRequest(std::string request) {
  std::lock_guard lock(m_mutex);
  m_requests.push_back(std::move(request));
}

bool RunUntil(const std::function<void()>& step, const std::function<bool()>& done,
              int milliseconds) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    // step and done run at least once, even with a limit of 0.
    step();
    if (done()) return true;
    if (Remaining(deadline) == 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::string Pattern(size_t count, size_t offset) {
  std::string bytes(count, '\0');
  // The offset yields a slice of the same pattern: Pattern(3, 250) is 250, 0, 1. A shift by 4096
  // bytes shows, since 4096 % 251 is 80.
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>((i + offset) % 251);
  return bytes;
}

}  // namespace loopback
