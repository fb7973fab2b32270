#include "framework/base/Sorting.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

template <size_t kSize>
void SwapFixed(unsigned char* a, unsigned char* b, size_t) {
  unsigned char held[kSize];
  std::memcpy(held, a, kSize);
  std::memcpy(a, b, kSize);
  std::memcpy(b, held, kSize);
}

void SwapBytes(unsigned char* a, unsigned char* b, size_t size) { std::swap_ranges(a, a + size, b); }

struct SortJob {
  unsigned char* base;
  size_t size;
  void (*swap)(unsigned char*, unsigned char*, size_t);
  SortCompare compare;
  void* context;
  int userValue;

  unsigned char* At(int index) const { return base + static_cast<size_t>(index) * size; }
  void Swap(int i, int j) const {
    if (i != j) swap(At(i), At(j), size);
  }

  // Sorts [first, last]. Each partition's two sides are disjoint, so the
  // order in which they are sorted does not change the result; the smaller
  // side is sorted by recursion and the larger one by the loop, which keeps
  // the stack shallow even when every element is equal (the pivot then lands
  // at the end of its range each time).
  void Sort(int first, int last) const {
    while (first < last) {
      Swap(first + (last - first) / 2, first);  // the middle, (first + last) / 2
      int i = first;
      for (int p = first + 1; p <= last; ++p) {
        if (compare(At(p), At(first), context, userValue) <= 0) Swap(++i, p);
      }
      Swap(first, i);
      if (i - first < last - i) {
        Sort(first, i - 1);
        first = i + 1;
      } else {
        Sort(i + 1, last);
        last = i - 1;
      }
    }
  }
};

}  // namespace

void SortArray(void* base, int count, int elementSize, SortCompare compare, void* context,
               int userValue) {
  if (!base || !compare || count < 2 || elementSize < 1) return;
  const size_t size = static_cast<size_t>(elementSize);
  auto swap = size == 4 ? SwapFixed<4> : size == 8 ? SwapFixed<8> : SwapBytes;
  SortJob{static_cast<unsigned char*>(base), size, swap, compare, context, userValue}.Sort(0, count - 1);
}

void SortPointerArray(void* base, int count, SortCompare compare, void* context, int userValue) {
  SortArray(base, count, static_cast<int>(sizeof(void*)), compare, context, userValue);
}
