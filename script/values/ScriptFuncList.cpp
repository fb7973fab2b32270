#include "script/values/ScriptFuncList.h"

#include <utility>

#include "script/values/ScriptNameOrder.h"

int CompareFunctionNames(CScriptVarDef::CFunction* const* key,
                         CScriptVarDef::CFunction* const* entry, void*) {
  return CompareScriptNames((*key)->name, (*entry)->name);
}

CScriptFuncList::CScriptFuncList() { SetCompareFunction(CompareFunctionNames, nullptr); }

CScriptFuncList::~CScriptFuncList() { DeleteAll(); }

CScriptFuncList& CScriptFuncList::operator=(CScriptFuncList&& other) noexcept {
  if (this != &other) {
    DeleteAll();
    tCDictionary::operator=(std::move(other));
  }
  return *this;
}

int CScriptFuncList::FindByName(const tCString& name) const {
  // Every statement word is looked up first: an empty list makes no key.
  if (GetCount() == 0) return -1;
  CScriptVarDef::CFunction key(name);
  // A key whose name found no memory would find the wrong function.
  if (key.name.GetLength() != name.GetLength()) return -1;
  CScriptVarDef::CFunction* const keyAddress = &key;
  return FindKey(keyAddress);
}

void CScriptFuncList::DeleteAll() {
  const tCArray<CScriptVarDef::CFunction*>& items = GetItems();
  for (int i = 0; i < items.GetCount(); ++i) delete items[i];
  RemoveAll();
}
