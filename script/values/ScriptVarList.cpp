#include "script/values/ScriptVarList.h"

#include <utility>

#include "script/values/ScriptNameOrder.h"

// The dictionary keeps the names that sort after the key in front of it, so
// the list runs from the last name to the first; nothing reads it in order.
int CompareVariableNames(CScriptVarDef::CVariable* const* key,
                         CScriptVarDef::CVariable* const* entry, void*) {
  return CompareScriptNames((*key)->GetName(), (*entry)->GetName());
}

CScriptVarList::CScriptVarList() { SetCompareFunction(CompareVariableNames, nullptr); }

CScriptVarList::~CScriptVarList() { DeleteAll(); }

CScriptVarList::CScriptVarList(CScriptVarList&& other) noexcept
    : tCDictionary(std::move(other)), reuseOnRedeclaration(other.reuseOnRedeclaration) {}

CScriptVarList& CScriptVarList::operator=(CScriptVarList&& other) noexcept {
  if (this != &other) {
    DeleteAll();
    tCDictionary::operator=(std::move(other));
    reuseOnRedeclaration = other.reuseOnRedeclaration;
  }
  return *this;
}

int CScriptVarList::FindByName(const tCString& name) const {
  // Every statement word is looked up first: an empty list makes no key.
  if (GetCount() == 0) return -1;
  CScriptVarDef::CVariable key(name);
  // A key whose name found no memory would find the wrong variable.
  if (key.GetName().GetLength() != name.GetLength()) return -1;
  CScriptVarDef::CVariable* const keyAddress = &key;
  return FindKey(keyAddress);
}

CScriptVarDef::CVariable* CScriptVarList::Find(const tCString& name) const {
  const int index = FindByName(name);
  return index < 0 ? nullptr : GetItems()[index];
}

void CScriptVarList::DeleteAll() {
  const tCArray<CScriptVarDef::CVariable*>& items = GetItems();
  for (int i = 0; i < items.GetCount(); ++i) delete items[i];
  RemoveAll();
}
