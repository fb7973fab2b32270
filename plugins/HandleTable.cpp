/*
 * Keeps the table of memory blocks behind the handles and buffers of the host callbacks. New
 * allocates block and entry and hands out the address of the entry's master pointer; the other
 * calls look that address up through Find before touching anything. The table has no lock of its
 * own, so callers must not use it from several threads at once.
 */
#include "plugins/HandleTable.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>

#include "plugins/PIFilter.h"

namespace filter_handles {

namespace {

struct SEntry {
  char* master = nullptr;
  int64_t size = 0;
  int locks = 0;
};

// Entries are held by pointer because a handle is an address inside one: it must stay put when the
// map rehashes.
std::unordered_map<const void*, std::unique_ptr<SEntry>>& Table() {
  static std::unordered_map<const void*, std::unique_ptr<SEntry>> table;
  return table;
}

SEntry* Find(const void* handle) {
  if (!handle) return nullptr;
  auto& table = Table();
  const auto found = table.find(handle);
  return found == table.end() ? nullptr : found->second.get();
}

}  // namespace

char** New(int64_t size) {
  if (size < 0 || static_cast<uint64_t>(size) > SIZE_MAX) return nullptr;
  auto entry = std::unique_ptr<SEntry>(new (std::nothrow) SEntry());
  if (!entry) return nullptr;
  // At least one byte, so that an empty block still has a master pointer.
  entry->master = static_cast<char*>(std::calloc(static_cast<size_t>(size ? size : 1), 1));
  if (!entry->master) return nullptr;
  entry->size = size;
  char** handle = &entry->master;
  try {
    Table().emplace(handle, std::move(entry));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return handle;
}

void Free(const void* handle) {
  SEntry* entry = Find(handle);
  if (!entry) return;
  std::free(entry->master);
  Table().erase(handle);
}

int64_t Size(const void* handle) {
  const SEntry* entry = Find(handle);
  return entry && entry->master ? entry->size : 0;
}

char* Lock(const void* handle) {
  SEntry* entry = Find(handle);
  if (!entry) return nullptr;
  ++entry->locks;
  return entry->master;
}

void Unlock(const void* handle) {
  if (SEntry* entry = Find(handle)) entry->locks = 0;
}

int LockCount(const void* handle) {
  const SEntry* entry = Find(handle);
  return entry ? entry->locks : 0;
}

int16_t SetSize(const void* handle, int64_t size) {
  if (!handle) return noErr;
  SEntry* entry = Find(handle);
  if (!entry || entry->locks > 0 || size < 0 || static_cast<uint64_t>(size) > SIZE_MAX)
    return hostFailure;
  // At least one byte is asked for, since realloc with 0 may free the block. On failure the old
  // block and its entry stay as they were.
  auto* grown = static_cast<char*>(std::realloc(entry->master, static_cast<size_t>(size ? size : 1)));
  if (!grown) return hostFailure;
  // Growing from 10 to 16 bytes clears bytes 10 to 15; shrinking clears nothing.
  if (size > entry->size) std::memset(grown + entry->size, 0, static_cast<size_t>(size - entry->size));
  entry->master = grown;
  entry->size = size;
  return noErr;
}

bool IsKnown(const void* handle) { return Find(handle) != nullptr; }

int Count() { return static_cast<int>(Table().size()); }

}  // namespace filter_handles
