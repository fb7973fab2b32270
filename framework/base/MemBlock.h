#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "framework/base/BaseObject.h"
#include "framework/base/MemHooks.h"

// A raw growable heap block of plain elements: no element is constructed or
// destroyed, only bytes are kept, copied or cleared. Its count is 64-bit, so
// that a memory stream can hold a painting file past 2 GB.
template <class T>
class CMemBlockT : public tCBaseObject {
 public:
  CMemBlockT() = default;
  ~CMemBlockT() override { MemFree(m_buffer); }
  CMemBlockT(const CMemBlockT&) = delete;
  CMemBlockT& operator=(const CMemBlockT&) = delete;

  // Returns 1 on success and 0 on failure (a flag, not a result code); on
  // failure the old buffer and size stay. Contents up to the smaller size
  // survive; with zero-fill the whole block is cleared, even when its size
  // did not change.
  virtual int Resize(int64_t count, int zeroFill) {
    if (count < 0 || static_cast<uint64_t>(count) > PTRDIFF_MAX / sizeof(T)) return 0;
    if (count == 0) {
      MemFree(m_buffer);
      m_buffer = nullptr;
      m_size = 0;
      return 1;
    }
    if (count != m_size || !m_buffer) {
      const size_t bytes = static_cast<size_t>(count) * sizeof(T);
      void* block = m_buffer ? MemReallocate(m_buffer, bytes) : MemAllocate(bytes);
      if (!block) return 0;
      m_buffer = static_cast<T*>(block);
      m_size = count;
    }
    if (zeroFill) std::memset(static_cast<void*>(m_buffer), 0, SizeInBytes());
    return 1;
  }

  // Copies as many of the source bytes as the block holds to its start.
  void CopyIn(const void* source, int byteCount) {
    const size_t bytes = std::min(static_cast<size_t>(std::max(byteCount, 0)), SizeInBytes());
    if (bytes) std::memcpy(static_cast<void*>(m_buffer), source, bytes);
  }

  int64_t GetSize() const { return m_size; }
  T* GetBuffer() { return m_buffer; }
  const T* GetBuffer() const { return m_buffer; }

 protected:
  size_t SizeInBytes() const { return static_cast<size_t>(m_size) * sizeof(T); }

  int64_t m_size = 0;
  T* m_buffer = nullptr;
};

// The byte block that is handed between objects (memory streams, plug-in
// image buffers, byte run-length images).
class CMemBlock : public CMemBlockT<unsigned char> {};

// A byte block over memory that its creator owns, such as locked clipboard
// memory: it never frees or resizes that memory.
class tCOSMemBlock : public CMemBlock {
 public:
  tCOSMemBlock(unsigned char* buffer, int size) {
    m_buffer = buffer;
    m_size = size;
  }
  // The base destructor frees whatever buffer it finds.
  ~tCOSMemBlock() override { m_buffer = nullptr; }

  int Resize(int64_t, int) override { return 0; }
};
