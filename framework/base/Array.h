#pragma once
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <utility>

#include "framework/base/MemHooks.h"
#include "framework/base/Result.h"

// The framework's growable array. Elements are relocated as raw bytes when
// the storage grows or a gap opens or closes, so T must not depend on its own
// address (strings, points, records and pointers do not). An element is
// constructed in place when it comes into use and destroyed in place when it
// leaves; new numbers are zero. Growing operations return kResultSuccess, or
// kResultOutOfMemory with the array unchanged; out-of-range indexes are clipped.
template <class T>
class tCArray {
 public:
  tCArray() = default;
  // A fixed grow step in place of the automatic one.
  explicit tCArray(int growStep) : m_growStep(growStep) {}
  ~tCArray() { RemoveAll(); }

  // Copies must be asked for with Copy, which can report a failure.
  tCArray(const tCArray&) = delete;
  tCArray& operator=(const tCArray&) = delete;
  tCArray(tCArray&& other) noexcept
      : m_data(std::exchange(other.m_data, nullptr)),
        m_count(std::exchange(other.m_count, 0)),
        m_capacity(std::exchange(other.m_capacity, 0)),
        m_growStep(other.m_growStep) {}
  tCArray& operator=(tCArray&& other) noexcept {
    if (this != &other) {
      RemoveAll();
      m_data = std::exchange(other.m_data, nullptr);
      m_count = std::exchange(other.m_count, 0);
      m_capacity = std::exchange(other.m_capacity, 0);
      m_growStep = other.m_growStep;
    }
    return *this;
  }

  int GetCount() const { return m_count; }
  int GetCapacity() const { return m_capacity; }
  T* GetData() { return m_data; }
  const T* GetData() const { return m_data; }

  // The index is clamped into 0..count-1: past either end reads the nearest
  // end element. The array must not be empty.
  T& operator[](int index) { return m_data[ClampIndex(index)]; }
  const T& operator[](int index) const { return m_data[ClampIndex(index)]; }

  // The same count changes nothing, so an emptied array keeps its storage.
  tCResult SetSize(int n) {
    if (n == m_count) return kResultSuccess;
    if (n <= 0) {
      RemoveAll();
      return kResultSuccess;
    }
    if (Reserve(n) != kResultSuccess) return kResultOutOfMemory;
    if (n > m_count)
      std::uninitialized_value_construct_n(m_data + m_count, n - m_count);
    else
      std::destroy_n(m_data + n, m_count - n);
    m_count = n;
    return kResultSuccess;
  }

  tCResult Add(const T& value) {
    // The argument may be one of our own elements, which growing would move.
    const int own = IndexOf(&value);
    if (SetSize64(int64_t{m_count} + 1) != kResultSuccess) return kResultOutOfMemory;
    m_data[m_count - 1] = own >= 0 ? m_data[own] : value;
    return kResultSuccess;
  }

  tCResult InsertAt(int index, const T& value) {
    index = std::max(index, 0);
    const int own = IndexOf(&value);
    if (index >= m_count) {
      if (SetSize64(int64_t{index} + 1) != kResultSuccess) return kResultOutOfMemory;
      m_data[index] = own >= 0 ? m_data[own] : value;
      return kResultSuccess;
    }
    if (Reserve(int64_t{m_count} + 1) != kResultSuccess) return kResultOutOfMemory;
    OpenGap(index, 1);
    ConstructAssigned(index, own < 0 ? value : m_data[own < index ? own : own + 1]);
    return kResultSuccess;
  }

  tCResult InsertArrayAt(int index, const tCArray& other) {
    if (&other == this) {
      // Opening the gap would shift the very elements being copied.
      tCArray copy;
      if (copy.Copy(other) != kResultSuccess) return kResultOutOfMemory;
      return InsertArrayAt(index, copy);
    }
    index = std::max(index, 0);
    const int added = other.m_count;
    if (index >= m_count) {
      if (SetSize64(int64_t{index} + added) != kResultSuccess) return kResultOutOfMemory;
      std::copy_n(other.m_data, added, m_data + index);
      return kResultSuccess;
    }
    if (added == 0) return kResultSuccess;
    if (Reserve(int64_t{m_count} + added) != kResultSuccess) return kResultOutOfMemory;
    OpenGap(index, added);
    for (int i = 0; i < added; ++i) ConstructAssigned(index + i, other.m_data[i]);
    return kResultSuccess;
  }

  void RemoveAt(int index, int count) {
    if (index < 0 || index >= m_count || count <= 0) return;
    count = std::min(count, m_count - index);
    std::destroy_n(m_data + index, count);
    RelocateBytes(index, index + count, m_count - index - count);
    m_count -= count;
  }

  void RemoveAll() {
    std::destroy_n(m_data, m_count);
    MemFree(m_data);
    m_data = nullptr;
    m_count = 0;
    m_capacity = 0;
  }

  tCResult Copy(const tCArray& other) {
    if (&other == this) return kResultSuccess;
    if (SetSize(other.m_count) != kResultSuccess) return kResultOutOfMemory;
    std::copy_n(other.m_data, other.m_count, m_data);
    return kResultSuccess;
  }

  tCResult Append(const tCArray& other) {
    // Read the count first: appending an array to itself doubles it.
    const int added = other.m_count;
    if (added == 0) return kResultSuccess;
    const int start = m_count;
    if (SetSize64(int64_t{start} + added) != kResultSuccess) return kResultOutOfMemory;
    std::copy_n(other.m_data, added, m_data + start);
    return kResultSuccess;
  }

  // Takes the element at from out and puts it at to; the elements between
  // shift one place towards from.
  void Move(int from, int to) {
    if (m_count == 0) return;
    from = ClampIndex(from);
    to = ClampIndex(to);
    if (from == to) return;
    alignas(T) unsigned char held[sizeof(T)];
    std::memcpy(held, static_cast<void*>(m_data + from), sizeof(T));
    if (from < to)
      RelocateBytes(from, from + 1, to - from);
    else
      RelocateBytes(to + 1, to, from - to);
    std::memcpy(static_cast<void*>(m_data + to), held, sizeof(T));
  }

 private:
  int ClampIndex(int index) const { return std::clamp(index, 0, m_count - 1); }

  // The index of an element of ours, -1 for any other address. The standard
  // comparators give a total order even over unrelated pointers.
  int IndexOf(const T* element) const {
    const bool ours =
        std::less_equal<>()(m_data, element) && std::less<>()(element, m_data + m_count);
    return ours ? static_cast<int>(element - m_data) : -1;
  }

  // Counts reached by adding to an index or count may not fit an int.
  tCResult SetSize64(int64_t n) {
    return n > INT_MAX ? kResultOutOfMemory : SetSize(static_cast<int>(n));
  }

  // Makes room for at least n elements. The first allocation is exact; later
  // ones add the grow step, by default a quarter of the count within 8..2048,
  // so that long arrays do not reallocate on every add.
  tCResult Reserve(int64_t n) {
    if (n <= m_capacity) return kResultSuccess;
    int64_t capacity = n;
    if (m_data) {
      const int64_t step = m_growStep != -1 ? m_growStep : std::clamp(m_count / 4, 8, 2048);
      capacity = m_count + step;
      if (capacity < n) capacity = n + step;
    }
    if (capacity > INT_MAX) return kResultOutOfMemory;
    void* grown = MemReallocate(m_data, static_cast<size_t>(capacity) * sizeof(T));
    if (!grown) return kResultOutOfMemory;
    m_data = static_cast<T*>(grown);
    m_capacity = static_cast<int>(capacity);
    return kResultSuccess;
  }

  // Moves the elements from index up by gap places; the capacity must suffice.
  // The gap is left as raw storage for the caller to construct into.
  void OpenGap(int index, int gap) {
    RelocateBytes(index + gap, index, m_count - index);
    m_count += gap;
  }

  // Fills a slot of the gap. Construction followed by assignment, as for
  // every other new element: element types copy through their assignment.
  void ConstructAssigned(int index, const T& value) {
    ::new (static_cast<void*>(m_data + index)) T();
    m_data[index] = value;
  }

  void RelocateBytes(int to, int from, int count) {
    std::memmove(static_cast<void*>(m_data + to), static_cast<const void*>(m_data + from),
                 static_cast<size_t>(count) * sizeof(T));
  }

  T* m_data = nullptr;
  int m_count = 0;
  int m_capacity = 0;
  int m_growStep = -1;  // -1: the automatic step; every array of the program uses it
};
