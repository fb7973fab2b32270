#pragma once
#include <cstdint>

// The movable memory blocks the host hands filters as handles and buffer
// identities: zero-filled blocks, each an entry {master pointer, size, lock
// count} of a process-wide table. A handle is the address of its entry's
// master pointer, so a filter that dereferences it finds the block. Every
// call first looks the identity up: one the table never handed out is
// found in no entry and is ignored, never dereferenced.
namespace filter_handles {

// A new zero-filled block; null for a negative size or when memory runs out.
char** New(int64_t size);
// Nothing for null or an unknown identity.
void Free(const void* handle);
// 0 for null, an unknown identity or an empty block.
int64_t Size(const void* handle);
// Locking gives the master pointer (null for an unknown identity); one
// unlock clears every lock.
char* Lock(const void* handle);
void Unlock(const void* handle);
int LockCount(const void* handle);
// 0, or -40 when the block is locked (its master pointer must not move
// under a filter that holds it), unknown, or cannot be resized; null
// answers 0 and changes nothing. The grown part is zero-filled.
int16_t SetSize(const void* handle, int64_t size);
bool IsKnown(const void* handle);
// The number of blocks handed out and not yet freed.
int Count();

}  // namespace filter_handles
