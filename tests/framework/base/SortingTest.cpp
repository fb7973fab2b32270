/*
 * Pins down what the two array sorts do, beyond giving sorted output: the exact order of ties, the
 * number of comparisons and what reaches the comparator. A comparator gets two element addresses,
 * a context pointer and an int, the last two handed on from the caller. The tests count through
 * the context and read the final order from one-letter ids.
 */
#include "framework/base/Sorting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Keyed {
  int key;
  char id;
};

struct Calls {
  int count = 0;
  int userValue = 0;
};

int CompareKeys(const void* first, const void* second, void* context, int userValue) {
  auto* calls = static_cast<Calls*>(context);
  ++calls->count;
  calls->userValue = userValue;
  // Just the sign matters to the order; the keys used here are far too small for the difference to
  // overflow.
  return static_cast<const Keyed*>(first)->key - static_cast<const Keyed*>(second)->key;
}

std::string Ids(const std::vector<Keyed>& items) {
  std::string ids;
  for (const Keyed& k : items) ids += k.id;
  return ids;
}

}  // namespace

TEST(SortArray, LeavesTiesInTheOrderOfItsPartitionPasses) {
  // Traced by hand: pivot c (the middle), then b, then d.
  std::vector<Keyed> items = {{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {0, 'e'}};
  Calls calls;
  SortArray(items.data(), 5, sizeof(Keyed), CompareKeys, &calls, 77);
  EXPECT_EQ(Ids(items), "edbac");
  // Five elements cost 4 comparisons against c, which ends last. The four before it cost 3 against
  // b, the pair e and d costs 1, and a, alone in its range, costs none.
  EXPECT_EQ(calls.count, 4 + 3 + 1);
  EXPECT_EQ(calls.userValue, 77);
}

TEST(SortArray, EqualElementsAreAllKeptAndEachRangeComparesAllButItsPivot) {
  std::vector<Keyed> items = {{3, 'a'}, {3, 'b'}, {3, 'c'}, {3, 'd'}};
  Calls calls;
  SortArray(items.data(), 4, sizeof(Keyed), CompareKeys, &calls, 0);
  EXPECT_EQ(Ids(items), "dcab");
  // With equal keys a pivot ends at one edge of its range, so the ranges shrink by a single
  // element: 4, 3 and 2 elements take 3, 2 and 1 comparisons.
  EXPECT_EQ(calls.count, 3 + 2 + 1);
}

TEST(SortArray, SortsElementsOfAnySize) {
  // Seven-byte records: swapped a word and three bytes at a time.
  struct Record {
    unsigned char key;
    char text[6];
  };
  static_assert(sizeof(Record) == 7);
  std::vector<Record> records = {{9, "nine"}, {1, "one"}, {5, "five"}, {3, "three"}, {7, "seven"}};
  auto byKey = [](const void* a, const void* b, void*, int) {
    return static_cast<const Record*>(a)->key - static_cast<const Record*>(b)->key;
  };
  SortArray(records.data(), 5, sizeof(Record), byKey, nullptr, 0);
  std::string order;
  for (const Record& r : records) order += std::string(r.text) + " ";
  EXPECT_EQ(order, "one three five seven nine ");
}

// A negative count is accepted like 0 and 1: the sort returns before it calls the comparator.
TEST(SortArray, CountBelowTwoComparesNothing) {
  Keyed one = {1, 'a'};
  Calls calls;
  SortArray(&one, 1, sizeof(Keyed), CompareKeys, &calls, 0);
  SortArray(&one, 0, sizeof(Keyed), CompareKeys, &calls, 0);
  SortArray(&one, -3, sizeof(Keyed), CompareKeys, &calls, 0);
  EXPECT_EQ(calls.count, 0);
}

TEST(SortPointerArray, SortsWholePointers) {
  Keyed items[] = {{4, 'd'}, {2, 'b'}, {3, 'c'}, {1, 'a'}, {5, 'e'}};
  std::vector<Keyed*> pointers = {&items[0], &items[1], &items[2], &items[3], &items[4]};
  auto byPointee = [](const void* a, const void* b, void*, int descending) {
    // The comparator gets the addresses of the array's slots, not the pointers in them, hence the
    // extra dereference.
    const int difference =
        (*static_cast<Keyed* const*>(a))->key - (*static_cast<Keyed* const*>(b))->key;
    return descending ? -difference : difference;
  };
  SortPointerArray(pointers.data(), 5, byPointee, nullptr, 1);
  std::string ids;
  for (Keyed* k : pointers) ids += k->id;
  EXPECT_EQ(ids, "edcba");
}
