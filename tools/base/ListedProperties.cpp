/*
 * Creates a property per entry and hands its pointer to the list.
 */
#include "tools/base/ListedProperties.h"

#include "tools/base/ToolProperty.h"

int AddListedProperties(tCArray<CToolProperty *> *list,
                        std::initializer_list<SListedProperty> entries,
                        void (*describe)(CToolProperty *)) {
  for (const SListedProperty &entry : entries) {
    auto *property = new CToolProperty(entry.id, entry.kind);
    if (describe)
      describe(property);
    // The refused property is freed here; earlier ones stay listed.
    if (list->Add(property) != 0) {
      delete property;
      return 5;
    }
  }
  return 0;
}
