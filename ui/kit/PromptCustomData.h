#pragma once
#include <cstdint>

#include "framework/base/Array.h"
#include "framework/base/BaseObject.h"

// What a requester attaches to a prompt or a popup menu to know its own
// question again when the answer comes: a key of its choosing and a value.
// Nothing in the prompts reads them; two entries may share a key.
struct PromptCustomData : tCBaseObject {
  int32_t key = 0;
  int64_t value = 0;
};

// One kind per request record, so that entries of a string prompt never
// stand in for a yes/no dialog's or a menu's.
struct CTN3StringPromptCustomData : PromptCustomData {};
struct CTN3YesNoCustomData : PromptCustomData {};
struct CTN3MenuCustomData : PromptCustomData {};

// The first entry with the key, or null. The pointer lives until the list
// is filled anew.
template <class Entry>
const Entry* FindCustomData(const tCArray<Entry>& entries, int32_t key) {
  for (int i = 0; i < entries.GetCount(); ++i)
    if (entries[i].key == key) return &entries[i];
  return nullptr;
}
