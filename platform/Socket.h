#pragma once
#include <cstdint>

// TCP over IPv4 in the terms the network code is written against: error
// numbers of the classic socket interface (10035 would block, 10054 reset,
// 10061 refused, ...) and network events that are collected rather than
// waited for. Every handle is non-blocking and closed on exec, and nothing
// here ever waits.

namespace platform {

typedef int SocketHandle;
inline constexpr SocketHandle kNoSocket = -1;

inline constexpr int kSocketErrorWouldBlock = 10035;
inline constexpr int kSocketErrorNotConnected = 10057;
inline constexpr int kSocketErrorNoBuffers = 10055;

// The error number of an errno value (0 for 0).
int SocketErrorOf(int errnoValue);

// Each operation answers 0 or an error number.
int OpenStreamSocket(SocketHandle* out);
// Never raises a signal for a connection the peer has closed.
int SendBytes(SocketHandle socket, const void* data, int count, int* sent);
// received 0 at the end of the stream.
int ReceiveBytes(SocketHandle socket, void* buffer, int count, int* received);
int CountWaitingBytes(SocketHandle socket, int* count);
// Both in network byte order.
int GetPeerAddress(SocketHandle socket, uint32_t* address, uint16_t* port);
int GetLocalAddress(SocketHandle socket, uint32_t* address);
int CloseSocketHandle(SocketHandle socket);
int AcceptConnection(SocketHandle listener, SocketHandle* accepted);

}  // namespace platform
