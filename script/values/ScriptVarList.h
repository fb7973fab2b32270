#pragma once
#include "framework/base/Dictionary.h"
#include "script/values/ScriptVariable.h"

// The variables of one scope, or the global ones, by name. The list owns
// its variables: resetting or destroying it deletes them, removing a key
// does not. Moving a list moves that ownership; lists are never copied.
class CScriptVarList : public tCDictionary<CScriptVarDef::CVariable*> {
 public:
  CScriptVarList();
  ~CScriptVarList() override;
  CScriptVarList(CScriptVarList&& other) noexcept;
  // Deletes what this list held before.
  CScriptVarList& operator=(CScriptVarList&& other) noexcept;

  // The index of the variable of exactly that name, or -1.
  int FindByName(const tCString& name) const;
  // The variable of that name, or null.
  CScriptVarDef::CVariable* Find(const tCString& name) const;
  void DeleteAll();

  // Set in the global list: declaring a name it holds reuses that variable
  // instead of failing.
  int reuseOnRedeclaration = 0;
};

int CompareVariableNames(CScriptVarDef::CVariable* const* key,
                         CScriptVarDef::CVariable* const* entry, void* user);
