#pragma once
#include <initializer_list>

#include "framework/base/Array.h"

class CToolProperty;

// One property a tool offers, as its list names it.
struct SListedProperty {
  int id;
  int kind;
};

// Appends a new property for every entry, in order: 0, or 5 when the list
// cannot take one. describe, when given, fills a property in before it goes
// into the list.
int AddListedProperties(tCArray<CToolProperty *> *list,
                        std::initializer_list<SListedProperty> entries,
                        void (*describe)(CToolProperty *) = nullptr);
