#pragma once
#include <cstdint>

class tCStream;

// Copies count bytes from one stream's position to the other's, in pieces
// of the given size: 0, 5 when no piece can be had, or the failing read's
// or write's code.
int CopyStreamBytes(tCStream* from, tCStream* to, int64_t count, int piece);
