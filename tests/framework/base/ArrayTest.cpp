/*
 * Checks how tCArray grows, shifts, pads and releases its storage, and how it treats indexes
 * outside its range. The growing operations answer 0 on success and 5 when storage cannot be had,
 * and the tests compare what is left in the array through helpers that copy it into standard
 * vectors. Integers show values and zero padding, while a counting type and tCString show that
 * element lifetimes survive relocation.
 */
#include "framework/base/Array.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "framework/base/WideString.h"
#include "tests/framework/base/AllocationFailure.h"

namespace {

std::vector<int> Contents(const tCArray<int>& array) {
  return {array.GetData(), array.GetData() + array.GetCount()};
}

std::vector<std::u16string> Texts(const tCArray<tCString>& array) {
  std::vector<std::u16string> texts;
  for (int i = 0; i < array.GetCount(); ++i) texts.emplace_back(array[i].View());
  return texts;
}

// Adding one by one leaves spare room: the first Add allocates one element, the second raises the
// capacity to 9. An ASSERT that fails here returns from this helper alone, and the calling test
// goes on.
void Fill(tCArray<int>& array, std::initializer_list<int> values) {
  array.RemoveAll();
  for (int v : values) ASSERT_EQ(array.Add(v), 0);
}

// Builds the array with storage for exactly its elements, so that the next
// growth reallocates.
void FillExact(tCArray<int>& array, std::initializer_list<int> values) {
  array.RemoveAll();
  // Growth from no storage is exact, so one SetSize for three values gives capacity 3, where three
  // Adds would give 9.
  ASSERT_EQ(array.SetSize(static_cast<int>(values.size())), 0);
  int i = 0;
  for (int v : values) array[i++] = v;
}

// Counts live instances, so that every construction is matched by exactly
// one destruction and nothing is destroyed twice or never built.
struct Tracked {
  Tracked() { ++live; }
  // Declaring the copy operations suppresses the implicit moves, so moving a Tracked also lands
  // here and is counted.
  Tracked(const Tracked& other) : value(other.value) { ++live; }
  ~Tracked() { --live; }
  Tracked& operator=(const Tracked& other) {
    value = other.value;
    return *this;
  }
  int value = 0;
  static inline int live = 0;
};

// Runs every operation that relocates elements, with other as a copy.
template <class T>
void CopyInsertAppendMoveRemove(tCArray<T>& array, tCArray<T>& other) {
  ASSERT_EQ(other.Copy(array), 0);
  ASSERT_EQ(array.InsertArrayAt(1, other), 0);
  ASSERT_EQ(array.Append(other), 0);
  // If the array started with six elements it holds 18 by now, so the target 20 is clamped to 17
  // and the first element goes to the very end.
  array.Move(0, 20);
  array.RemoveAt(0, 9);
}

}  // namespace

TEST(Array, GrowthIsExactFirstThenAQuarterWithin8And2048) {
  struct Case {
    int fullCount;
    // From 1 the step is the minimum 8, giving 9; from 40 it is a quarter, 10, giving 50; from
    // 10000 a quarter would be 2500, so the limit applies and gives 12048.
    int capacityAfterAdd;
  } cases[] = {{0, 1}, {1, 9}, {32, 40}, {40, 50}, {10000, 12048}};
  for (const Case& c : cases) {
    tCArray<int> array;
    ASSERT_EQ(array.SetSize(c.fullCount), 0);
    ASSERT_EQ(array.GetCapacity(), c.fullCount);
    ASSERT_EQ(array.Add(1), 0);
    EXPECT_EQ(array.GetCapacity(), c.capacityAfterAdd) << c.fullCount;
    EXPECT_EQ(array.GetCount(), c.fullCount + 1);
  }
}

TEST(Array, GrowingFarPastTheStepAddsTheStepBehindTheNeededCount) {
  tCArray<int> array;
  ASSERT_EQ(array.SetSize(5), 0);
  // One step from 5 would reach just 13, so the capacity becomes the needed 100 plus the step 8.
  ASSERT_EQ(array.SetSize(100), 0);
  EXPECT_EQ(array.GetCapacity(), 108);

  tCArray<int> fixedStep(3);
  ASSERT_EQ(fixedStep.SetSize(1), 0);
  ASSERT_EQ(fixedStep.Add(2), 0);
  EXPECT_EQ(fixedStep.GetCapacity(), 4);
}

TEST(Array, ElementsComingIntoUseAreZeroAndShrinkingKeepsTheStorage) {
  tCArray<int> array;
  Fill(array, {7, 7, 7});
  const int capacity = array.GetCapacity();
  // The two dropped sevens may still lie in the kept storage, so growing again has to clear them:
  // the result is 7, 0, 0.
  ASSERT_EQ(array.SetSize(1), 0);
  ASSERT_EQ(array.SetSize(3), 0);
  EXPECT_EQ(Contents(array), (std::vector<int>{7, 0, 0}));
  EXPECT_EQ(array.GetCapacity(), capacity);

  // Emptied by removal, the storage stays: the same count changes nothing.
  array.RemoveAt(0, 3);
  ASSERT_EQ(array.SetSize(0), 0);
  EXPECT_EQ(array.GetCapacity(), capacity);

  // Going from a non-zero count to 0 through SetSize does release the storage, unlike the removal
  // above.
  ASSERT_EQ(array.SetSize(2), 0);
  ASSERT_EQ(array.SetSize(0), 0);
  EXPECT_EQ(array.GetData(), nullptr);
  EXPECT_EQ(array.GetCapacity(), 0);
}

TEST(Array, InsertAtShiftsUpOrPadsWithZeros) {
  tCArray<int> array;
  Fill(array, {1, 2, 3});
  ASSERT_EQ(array.InsertAt(1, 9), 0);
  EXPECT_EQ(Contents(array), (std::vector<int>{1, 9, 2, 3}));
  ASSERT_EQ(array.InsertAt(-4, 8), 0);
  EXPECT_EQ(Contents(array), (std::vector<int>{8, 1, 9, 2, 3}));

  Fill(array, {1, 2});
  ASSERT_EQ(array.InsertAt(5, 6), 0);
  EXPECT_EQ(Contents(array), (std::vector<int>{1, 2, 0, 0, 0, 6}));
}

// An index past the end pads even when nothing is inserted: index 5 with an empty source turns {1,
// 2} into five elements. An index equal to the count is a plain append.
TEST(Array, InsertArrayAt) {
  struct Case {
    int index;
    std::vector<int> inserted;
    std::vector<int> expected;
  } cases[] = {
      {5, {}, {1, 2, 0, 0, 0}}, {1, {}, {1, 2}},           {1, {7, 8}, {1, 7, 8, 2}},
      {0, {7}, {7, 1, 2}},      {2, {7, 8}, {1, 2, 7, 8}}, {3, {7}, {1, 2, 0, 7}},
  };
  for (const Case& c : cases) {
    tCArray<int> array, other;
    Fill(array, {1, 2});
    for (int v : c.inserted) other.Add(v);
    ASSERT_EQ(array.InsertArrayAt(c.index, other), 0);
    EXPECT_EQ(Contents(array), c.expected) << c.index;
  }
}

TEST(Array, RemoveAtClipsTheCountAndIgnoresIndexesOutside) {
  struct Case {
    int index, count;
    std::vector<int> expected;
  } cases[] = {
      {1, 100, {1}},      {3, 1, {1, 2, 3}}, {-1, 1, {1, 2, 3}},
      {0, -1, {1, 2, 3}}, {1, 1, {1, 3}},    {0, 2, {3}},
  };
  for (const Case& c : cases) {
    tCArray<int> array;
    Fill(array, {1, 2, 3});
    const int capacity = array.GetCapacity();
    array.RemoveAt(c.index, c.count);
    EXPECT_EQ(Contents(array), c.expected) << c.index << "," << c.count;
    EXPECT_EQ(array.GetCapacity(), capacity);
  }
}

// The second index is where the element ends up once it has been taken out: moving 0 to 2 turns
// {1, 2, 3} into {2, 3, 1}. Clamping makes -3 to 9 the same move.
TEST(Array, MoveClampsBothIndexes) {
  struct Case {
    int from, to;
    std::vector<int> expected;
  } cases[] = {
      {0, 2, {2, 3, 1}},  {2, 0, {3, 1, 2}}, {5, 0, {3, 1, 2}},
      {-3, 9, {2, 3, 1}}, {1, 1, {1, 2, 3}}, {1, 2, {1, 3, 2}},
  };
  for (const Case& c : cases) {
    tCArray<int> array;
    Fill(array, {1, 2, 3});
    array.Move(c.from, c.to);
    EXPECT_EQ(Contents(array), c.expected) << c.from << "->" << c.to;
  }
}

TEST(Array, AccessClampsTheIndexToTheNearestEnd) {
  tCArray<int> array;
  Fill(array, {10, 11, 12});
  EXPECT_EQ(array[7], 12);
  EXPECT_EQ(array[-1], 10);
  EXPECT_EQ(array[1], 11);
}

TEST(Array, CopyAndAppend) {
  tCArray<int> array, other;
  Fill(array, {1, 2, 3});
  Fill(other, {4, 5});
  ASSERT_EQ(array.Append(other), 0);
  EXPECT_EQ(Contents(array), (std::vector<int>{1, 2, 3, 4, 5}));
  ASSERT_EQ(array.Copy(other), 0);
  EXPECT_EQ(Contents(array), (std::vector<int>{4, 5}));

  tCArray<int> empty;
  ASSERT_EQ(array.Append(empty), 0);
  EXPECT_EQ(array.GetCount(), 2);
  ASSERT_EQ(array.Copy(empty), 0);
  EXPECT_EQ(array.GetData(), nullptr);
}

// Each of these reads from the array it grows; the storage moves under it.
TEST(Array, OperationsWithTheArrayItselfAsSourceSurviveReallocation) {
  tCArray<int> array;
  FillExact(array, {1, 2, 3});
  ASSERT_EQ(array.Append(array), 0);
  EXPECT_EQ(Contents(array), (std::vector<int>{1, 2, 3, 1, 2, 3}));

  FillExact(array, {1, 2});
  ASSERT_EQ(array.InsertArrayAt(1, array), 0);
  EXPECT_EQ(Contents(array), (std::vector<int>{1, 1, 2, 2}));

  tCArray<int> exact;
  FillExact(exact, {5, 6});
  // The arguments refer to elements of the array itself. Add moves to larger storage and gives {5,
  // 6, 6}; the insert at 0 shifts its own source and gives {6, 5, 6, 6}; the last one pads indexes
  // 4 and 5 before storing 5 at 6.
  ASSERT_EQ(exact.Add(exact[1]), 0);
  ASSERT_EQ(exact.InsertAt(0, exact[2]), 0);
  ASSERT_EQ(exact.InsertAt(6, exact[1]), 0);
  EXPECT_EQ(Contents(exact), (std::vector<int>{6, 5, 6, 6, 0, 0, 5}));
}

TEST(Array, MovedFromArrayIsEmpty) {
  tCArray<int> source;
  Fill(source, {1, 2});
  // If the source kept its pointer, both destructors would release the same storage.
  tCArray<int> target(std::move(source));
  EXPECT_EQ(Contents(target), (std::vector<int>{1, 2}));
  EXPECT_EQ(source.GetData(), nullptr);
  tCArray<int> assigned;
  assigned = std::move(target);
  EXPECT_EQ(Contents(assigned), (std::vector<int>{1, 2}));
  EXPECT_EQ(target.GetCount(), 0);
}

TEST(Array, FailedGrowthReturns5AndLeavesTheArrayUnchanged) {
  tCArray<int> other;
  Fill(other, {8, 9});
  // Each call needs room for more than the three elements the array can hold, so it has to
  // allocate, and it must do so before it shifts or pads anything.
  const std::function<int(tCArray<int>&)> growers[] = {
      [](tCArray<int>& a) { return a.SetSize(40); },
      [](tCArray<int>& a) { return a.Add(4); },
      [](tCArray<int>& a) { return a.InsertAt(0, 4); },
      [](tCArray<int>& a) { return a.InsertAt(20, 4); },
      [&](tCArray<int>& a) { return a.InsertArrayAt(1, other); },
      [&](tCArray<int>& a) { return a.InsertArrayAt(9, other); },
      [&](tCArray<int>& a) { return a.Append(other); },
      [](tCArray<int>& a) { return a.InsertArrayAt(0, a); },
  };
  for (const auto& grow : growers) {
    tCArray<int> array;
    FillExact(array, {1, 2, 3});
    const int* data = array.GetData();
    int result;
    {
      // The failure lasts for this block, so the checks below, which build vectors, can allocate
      // again.
      AllocationFailure failure;
      result = grow(array);
    }
    EXPECT_EQ(result, 5);
    EXPECT_EQ(array.GetData(), data);
    EXPECT_EQ(array.GetCapacity(), 3);
    EXPECT_EQ(Contents(array), (std::vector<int>{1, 2, 3}));
  }
}

TEST(Array, OperationsWithinTheCapacityDoNotAllocate) {
  tCArray<int> array;
  Fill(array, {1, 2});  // capacity 9
  tCArray<int> other;
  Fill(other, {3});
  // Allocations fail from here to the end of the test. The count goes 2, 3, 4, 5, 6, then 4 after
  // the removal, and a size of 9 still just fits.
  AllocationFailure failure;
  EXPECT_EQ(array.Add(4), 0);
  EXPECT_EQ(array.InsertAt(0, 5), 0);
  EXPECT_EQ(array.InsertArrayAt(1, other), 0);
  EXPECT_EQ(array.Append(other), 0);
  array.RemoveAt(0, 2);
  EXPECT_EQ(array.SetSize(9), 0);
}

TEST(Array, EveryElementIsConstructedAndDestroyedExactlyOnce) {
  {
    tCArray<Tracked> array;
    Tracked item;
    for (int i = 0; i < 20; ++i) {
      item.value = i;
      ASSERT_EQ(array.Add(item), 0);
    }
    ASSERT_EQ(array.InsertAt(3, item), 0);
    ASSERT_EQ(array.InsertAt(30, item), 0);
    tCArray<Tracked> other;
    CopyInsertAppendMoveRemove(array, other);
    ASSERT_EQ(array.SetSize(4), 0);
    // The 1 is item itself. At this point array holds 4 elements and other 31, so live must be 36.
    EXPECT_EQ(Tracked::live, 1 + array.GetCount() + other.GetCount());
  }
  EXPECT_EQ(Tracked::live, 0);
}

// Strings own heap buffers: relocating them as bytes must neither lose nor
// duplicate one (the sanitizer reports leaks and double frees).
TEST(Array, StringsArePaddedEmptyRelocatedAndFreed) {
  tCArray<tCString> array;
  ASSERT_EQ(array.Add(u"one"), 0);
  ASSERT_EQ(array.Add(u"two"), 0);
  ASSERT_EQ(array.InsertAt(5, u"x"), 0);
  EXPECT_EQ(Texts(array), (std::vector<std::u16string>{u"one", u"two", u"", u"", u"", u"x"}));
  EXPECT_EQ(array[3].GetBuffer(), nullptr);

  tCArray<tCString> other;
  CopyInsertAppendMoveRemove(array, other);
  EXPECT_EQ(Texts(array),
            (std::vector<std::u16string>{u"", u"x", u"one", u"two", u"", u"", u"", u"x", u"one"}));
  ASSERT_EQ(array.SetSize(2), 0);
  EXPECT_EQ(Texts(array), (std::vector<std::u16string>{u"", u"x"}));
}
