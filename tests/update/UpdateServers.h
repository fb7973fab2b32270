#pragma once
#include <atomic>
#include <string>

#include "tests/framework/net/Loopback.h"

// Update servers of the tests on 127.0.0.1. Their threads touch the flags
// below only while serving a connection, which a test opens after the
// server was made.

// Reads the request, then writes the answer and closes.
class AnsweringServer : public loopback::Server {
 public:
  explicit AnsweringServer(std::string answer)
      : loopback::Server([this, answer](int connection) {
          AddRequest(loopback::ReadRequest(connection));
          loopback::WriteAll(connection, answer);
          return true;
        }) {}
};

// Reads each request and never answers: it waits for the client to close
// the connection.
class SilentServer : public loopback::Server {
 public:
  explicit SilentServer(int connections = 1)
      : loopback::Server(
            [this](int connection) {
              AddRequest(loopback::ReadRequest(connection));
              loopback::ReadToClose(connection);
              closed = true;
              return true;
            },
            connections) {}

  // Set once the client closed a connection.
  std::atomic<bool> closed{false};
};

// Reads the request and writes the answer only once released.
class HeldServer : public loopback::Server {
 public:
  explicit HeldServer(std::string answer)
      : loopback::Server([this, answer](int connection) {
          AddRequest(loopback::ReadRequest(connection));
          loopback::RunUntil([] {}, [this] { return released.load(); });
          loopback::WriteAll(connection, answer);
          return true;
        }) {}

  std::atomic<bool> released{false};
};
