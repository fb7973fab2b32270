#pragma once
#include <cstdint>

// The process-wide side of networking: start-up and shut-down, and the
// sorting of socket error numbers into the two network result codes.

// 0 when networking is usable. The platform's sockets need no start-up, so
// this cannot fail here; it stays so that owners keep one calling order.
int StartWinsock();
// 0; nothing is held that would need releasing.
int StopWinsock();

// 28 when networking is no longer usable, 27 when only this operation
// failed; 1 for a number outside the table, after a message box that names
// it.
int GetErrFatality(uint32_t code);
