#include "framework/base/MemHooks.h"

#include <cstdlib>
#include <new>

#include "platform/Memory.h"

namespace {

void* DefaultAllocate(size_t bytes) { return std::malloc(bytes ? bytes : 1); }
void* DefaultAllocateZeroed(size_t bytes) { return std::calloc(bytes ? bytes : 1, 1); }
void DefaultFree(void* block) { std::free(block); }
void* DefaultReallocate(void* block, size_t bytes) { return std::realloc(block, bytes ? bytes : 1); }
uint64_t DefaultAvailableMemory() { return platform::AvailableMemory(); }

}  // namespace

tCMemHooks DefaultMemHooks() {
  return {DefaultAllocate, DefaultAllocateZeroed, DefaultFree, DefaultReallocate,
          DefaultAvailableMemory};
}

// Constant-initialised, so allocations made by other static constructors
// already find the hooks in place.
constinit tCMemHooks gMemHooks = {DefaultAllocate, DefaultAllocateZeroed, DefaultFree,
                                  DefaultReallocate, DefaultAvailableMemory};

namespace {

template <class Hook>
void StoreMemHook(Hook& hook, Hook value) {
  std::atomic_ref<Hook>(hook).store(value, std::memory_order_release);
}

}  // namespace

void SetMemHooks(const tCMemHooks& hooks) {
  StoreMemHook(gMemHooks.allocate, hooks.allocate);
  StoreMemHook(gMemHooks.allocateZeroed, hooks.allocateZeroed);
  StoreMemHook(gMemHooks.free, hooks.free);
  StoreMemHook(gMemHooks.reallocate, hooks.reallocate);
  StoreMemHook(gMemHooks.availableMemory, hooks.availableMemory);
}

// The global operators route through the hooks. Plain new must never return
// null (the standard library and the tests rely on that), so it throws; code
// that wants a null result on failure uses the nothrow forms.
void* operator new(size_t bytes) {
  if (void* p = MemAllocate(bytes)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t bytes) { return operator new(bytes); }
void* operator new(size_t bytes, const std::nothrow_t&) noexcept { return MemAllocate(bytes); }
void* operator new[](size_t bytes, const std::nothrow_t&) noexcept { return MemAllocate(bytes); }
void operator delete(void* block) noexcept { MemFree(block); }
void operator delete[](void* block) noexcept { MemFree(block); }
void operator delete(void* block, size_t) noexcept { MemFree(block); }
void operator delete[](void* block, size_t) noexcept { MemFree(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { MemFree(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { MemFree(block); }
