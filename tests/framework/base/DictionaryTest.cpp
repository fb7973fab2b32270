/*
 * Checks that tCDictionary keeps its keys sorted by a caller-supplied comparison and finds them by
 * halving. The comparison must be set before the first key is added, and it receives the user
 * pointer given along with it. AddKey answers 29 for a key already present unless duplicates are
 * allowed, RemoveKey answers 31 for one that is absent, and FindKey gives an index or -1.
 */
#include "framework/base/Dictionary.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "tests/framework/base/AllocationFailure.h"

namespace {

// Counts its calls through the user pointer, so tests see both that the
// owner's pointer arrives and how many comparisons a search takes.
int CompareInts(const int* key, const int* element, void* user) {
  ++*static_cast<int*>(user);
  // The sign is that of the element against the key, positive when the element is larger;
  // reversing it would reverse the sort order. Subtracting the numbers themselves could overflow.
  return (*element > *key) - (*element < *key);
}

int CompareStrings(const tCString* key, const tCString* element, void*) {
  return element->View().compare(key->View());
}

class IntDictionary : public ::testing::Test {
 protected:
  explicit IntDictionary(int allowDuplicates = 0) : dictionary(allowDuplicates) {
    dictionary.SetCompareFunction(CompareInts, &compares);
  }
  std::vector<int> Contents() const {
    const tCArray<int>& items = dictionary.GetItems();
    return {items.GetData(), items.GetData() + items.GetCount()};
  }
  tCDictionary<int> dictionary;
  int compares = 0;
};

class IntDictionaryWithDuplicates : public IntDictionary {
 protected:
  IntDictionaryWithDuplicates() : IntDictionary(1) {}
};

struct RecordingMessageBox : platform::MessageBoxBackend {
  // The backend is installed for the lifetime of this object, so a message is recorded instead of
  // waiting for someone to answer it.
  RecordingMessageBox() { platform::SetMessageBoxBackend(this); }
  ~RecordingMessageBox() override { platform::SetMessageBoxBackend(nullptr); }
  int Show(std::u16string_view text, std::u16string_view caption, uint64_t, uint32_t) override {
    shown.emplace_back(std::u16string(caption) + u": " + std::u16string(text));
    return platform::kMessageBoxAnswerOk;
  }
  std::vector<std::u16string> shown;
};

}  // namespace

// Ascending, descending and strided orders of insertion of a few sizes reach
// each branch of the search: both ends, the middle and the narrowing steps.
TEST_F(IntDictionary, KeepsEntriesSortedAndFindsEachOneWhateverTheOrderOfAdding) {
  for (int n = 1; n <= 17; ++n) {
    for (int stride : {1, -1, 3, 5, 7}) {
      if (std::gcd(stride, n) != 1) continue;  // would not visit every key
      tCDictionary<int> fresh;
      fresh.SetCompareFunction(CompareInts, &compares);
      // Adding n before the second remainder keeps the result at 0 or above, since a stride of -1
      // gives negative remainders. For n = 5 and stride 3 the keys arrive as 0, 6, 2, 8, 4.
      for (int i = 0; i < n; ++i) ASSERT_EQ(fresh.AddKey(2 * ((i * stride % n + n) % n)), 0);
      ASSERT_EQ(fresh.GetCount(), n);
      for (int i = 0; i < n; ++i) {
        EXPECT_EQ(fresh.GetItems()[i], 2 * i) << n << "/" << stride;
        EXPECT_EQ(fresh.FindKey(2 * i), i);
        // Stored keys are even, so odd ones fall between two neighbours or past the last, and -1
        // below falls before the first.
        EXPECT_EQ(fresh.FindKey(2 * i + 1), -1);
        EXPECT_EQ(fresh.AddKey(2 * i), 29);
      }
      EXPECT_EQ(fresh.FindKey(-1), -1);
      EXPECT_EQ(fresh.GetCount(), n);
    }
  }
}

TEST_F(IntDictionary, FindsByHalvingAndRemovesOnlyPresentKeys) {
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(dictionary.AddKey(i), 0);
  // The thousand additions have compared as well, so the count starts afresh for this one search.
  compares = 0;
  EXPECT_EQ(dictionary.FindKey(377), 377);
  EXPECT_LE(compares, 13);  // both ends, then at most ten halvings

  EXPECT_EQ(dictionary.RemoveKey(377), 0);
  EXPECT_EQ(dictionary.FindKey(377), -1);
  // Removal closes the gap, so 378 now stands where 377 was.
  EXPECT_EQ(dictionary.FindKey(378), 377);
  EXPECT_EQ(dictionary.RemoveKey(377), 31);
  EXPECT_EQ(dictionary.GetCount(), 999);
}

TEST_F(IntDictionary, EmptyDictionaryFindsNothing) {
  EXPECT_EQ(dictionary.FindKey(1), -1);
  EXPECT_EQ(dictionary.RemoveKey(1), 31);
}

TEST_F(IntDictionary, RemoveAllEmptiesAndStaysUsable) {
  for (int key : {3, 1, 2}) ASSERT_EQ(dictionary.AddKey(key), 0);
  dictionary.RemoveAll();
  EXPECT_EQ(dictionary.GetCount(), 0);
  EXPECT_EQ(dictionary.FindKey(1), -1);
  ASSERT_EQ(dictionary.AddKey(1), 0);
  EXPECT_EQ(Contents(), (std::vector<int>{1}));
}

TEST_F(IntDictionary, FailedGrowthReturns5AndAddsNothing) {
  ASSERT_EQ(dictionary.AddKey(4), 0);  // storage for exactly one entry
  int result;
  {
    AllocationFailure failure;
    // The key 2 belongs before 4, so a failure that came after shifting would show up in the
    // contents.
    result = dictionary.AddKey(2);
  }
  EXPECT_EQ(result, 5);
  EXPECT_EQ(Contents(), (std::vector<int>{4}));
}

TEST_F(IntDictionaryWithDuplicates, PlacesEqualEntriesBesideEachOther) {
  for (int key : {5, 5, 1, 5, 9, 1, 9, 5, 3, 5}) ASSERT_EQ(dictionary.AddKey(key), 0);
  EXPECT_EQ(Contents(), (std::vector<int>{1, 1, 3, 5, 5, 5, 5, 5, 9, 9}));
  // The search may land on any of the five equal entries, so the value is checked and not the
  // index. RemoveKey then takes out one of them, leaving nine of ten.
  EXPECT_EQ(dictionary.GetItems()[dictionary.FindKey(5)], 5);
  EXPECT_EQ(dictionary.RemoveKey(5), 0);
  EXPECT_EQ(dictionary.GetCount(), 9);
}

TEST(Dictionary, StringsAreKeptInOrdinalOrderWithoutDuplicates) {
  tCDictionary<tCString> dictionary;
  dictionary.SetCompareFunction(CompareStrings, nullptr);
  for (const char16_t* text : {u"b", u"a", u"c"}) ASSERT_EQ(dictionary.AddKey(text), 0);
  std::vector<std::u16string> held;
  for (int i = 0; i < dictionary.GetCount(); ++i)
    held.emplace_back(dictionary.GetItems()[i].View());
  EXPECT_EQ(held, (std::vector<std::u16string>{u"a", u"b", u"c"}));
  EXPECT_EQ(dictionary.AddKey(u"b"), 29);
  EXPECT_EQ(dictionary.GetCount(), 3);
  EXPECT_EQ(dictionary.RemoveKey(u"d"), 31);
  EXPECT_EQ(dictionary.RemoveKey(u"a"), 0);
  EXPECT_EQ(dictionary.FindKey(u"c"), 1);
}

TEST(Dictionary, AddingWithoutACompareFunctionTellsSoAndAddsNothing) {
  // Declared before the dictionary, so the recorder is still installed when the dictionary is
  // destroyed.
  RecordingMessageBox box;
  tCDictionary<int> dictionary;
  EXPECT_EQ(dictionary.AddKey(1), 6);
  EXPECT_EQ(dictionary.GetCount(), 0);
  EXPECT_EQ(box.shown, (std::vector<std::u16string>{
                           u"Message: tCDictionary::AddKey() called without a valid key return "
                           u"function set"}));
  // Searching and removing without a comparison give the usual answers for an absent key, as
  // nothing is stored.
  EXPECT_EQ(dictionary.FindKey(1), -1);
  EXPECT_EQ(dictionary.RemoveKey(1), 31);
}
