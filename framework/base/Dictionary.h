#pragma once
#include "framework/base/Array.h"
#include "framework/base/BaseObject.h"
#include "framework/base/ShowMessage.h"
#include "framework/base/WideString.h"

// An array kept in ascending order of a compare function that the owner
// sets, searched by halving. The compare function answers how the element
// sorts against the key: negative when the element comes before it, 0 when
// equal, positive when after. Keys are elements themselves, so the owner can
// compare on any part of its records.
template <class T>
class tCDictionary : public tCBaseObject {
 public:
  typedef int (*CompareFunction)(const T* key, const T* element, void* user);

  // The program forbids duplicates everywhere; allowing them inserts a new
  // entry beside an equal one.
  explicit tCDictionary(int allowDuplicates = 0) : m_allowDuplicates(allowDuplicates) {}

  virtual void SetCompareFunction(CompareFunction compare, void* user) {
    m_compare = compare;
    m_user = user;
  }

  // Out of memory when the array cannot grow, a duplicate key when an equal
  // entry exists and duplicates are forbidden, a bad parameter without a
  // compare function (after telling so: that is a programming error).
  tCResult AddKey(const T& key) {
    if (!m_compare) {
      ShowMessage(u"tCDictionary::AddKey() called without a valid key return function set",
                  u"Message");
      return kResultBadParameter;
    }
    const Place place = Locate(key);
    if (place.found >= 0 && !m_allowDuplicates) return kResultDuplicateKey;
    return m_items.InsertAt(place.insertAt, key);
  }

  // The index of an entry equal to the key, or -1.
  int FindKey(const T& key) const { return m_compare ? Locate(key).found : -1; }

  // Key not found when no entry equals it.
  virtual tCResult RemoveKey(const T& key) {
    const int index = FindKey(key);
    if (index < 0) return kResultKeyNotFound;
    m_items.RemoveAt(index, 1);
    return kResultSuccess;
  }

  // Empties the dictionary without deleting what the entries point to.
  void RemoveAll() { m_items.RemoveAll(); }

  int GetCount() const { return m_items.GetCount(); }
  // Read-only: changing an entry could break the order.
  const tCArray<T>& GetItems() const { return m_items; }

 private:
  // Where a key stands: the index of an equal entry (-1 for none) and the
  // index at which the key is inserted to keep the order.
  struct Place {
    int found;
    int insertAt;
  };

  int Compare(const T& key, int index) const { return m_compare(&key, &m_items[index], m_user); }

  // The ends are tested first, since entries are mostly added in order.
  Place Locate(const T& key) const {
    const int n = m_items.GetCount();
    if (n == 0) return {-1, 0};
    int c = Compare(key, 0);
    if (n == 1) return {c == 0 ? 0 : -1, c > 0 ? 0 : 1};
    if (c >= 0) return {c == 0 ? 0 : -1, 0};
    c = Compare(key, n - 1);
    if (c <= 0) return {c == 0 ? n - 1 : -1, n};

    // Here the first element sorts before the key and the last after it.
    // The bounds use >= and <= so that even an inconsistent compare function
    // cannot keep the search from ending.
    int low = 0;
    int high = n - 1;
    int middle = n / 2;
    for (;;) {
      c = Compare(key, middle);
      if (c == 0) return {middle, middle};
      if (c < 0) {
        if (middle + 1 >= high) return {-1, high};
        low = middle;
      } else {
        if (middle <= low + 1) return {-1, middle};
        high = middle;
      }
      middle = low + (high - low) / 2;
    }
  }

  tCArray<T> m_items;
  CompareFunction m_compare = nullptr;
  void* m_user = nullptr;
  int m_allowDuplicates;
};
