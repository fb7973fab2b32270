#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// Servers and clients of the tests, on 127.0.0.1 only, over plain POSIX
// sockets. Every wait is bounded, so a test that goes wrong fails rather
// than hangs.

namespace loopback {

// 127.0.0.1 in network byte order.
uint32_t Address();

// A listening socket on 127.0.0.1 at a port the system picks, as a test
// hands it to a session (the program itself never listens); -1 on failure.
int Listen(uint16_t* port);

// A port on 127.0.0.1 where nothing listens, so a connect there is refused.
uint16_t ClosedPort();

// Up to the empty line that ends a request header, or what came in 5 s.
std::string ReadRequest(int connection);
// Everything up to the peer's close, or what came in 10 s.
std::string ReadToClose(int connection);
bool WriteAll(int connection, std::string_view bytes);
// Closes with a reset rather than an orderly end (a zero linger time).
void CloseWithReset(int connection);

// Connects to the port, sends the bytes and reads the answer up to the
// close; empty when no connection could be made.
std::string Exchange(uint16_t port, std::string_view request);

// Accepts `connections` connections one after another and hands each to
// `serve` on the server's thread, which closes it afterwards unless `serve`
// answered false (it closed it itself).
class Server {
 public:
  explicit Server(std::function<bool(int connection)> serve, int connections = 1);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  uint16_t Port() const { return m_port; }
  // Waits (at most 10 s) until every connection was served.
  bool Finish();
  // The request headers the server read with ReadRequest, in order.
  std::vector<std::string> Requests();
  void AddRequest(std::string request);

 private:
  int m_listener = -1;
  uint16_t m_port = 0;
  std::atomic<bool> m_finished{false};
  std::thread m_thread;
  std::mutex m_mutex;
  std::vector<std::string> m_requests;
};

// Calls step until done answers true or `milliseconds` of wall time have
// passed, pausing 1 ms between calls; false on time-out.
bool RunUntil(const std::function<void()>& step, const std::function<bool()>& done,
              int milliseconds = 10000);

// Bytes 0 to count - 1 of a pattern that repeats only every 251 bytes.
std::string Pattern(size_t count, size_t offset = 0);

}  // namespace loopback
