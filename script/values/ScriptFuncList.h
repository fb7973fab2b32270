#pragma once
#include "framework/base/Dictionary.h"
#include "script/values/ScriptFunction.h"

// The user functions of one script file, by name. The list owns its
// records: resetting or destroying it deletes them. Moving a list moves that
// ownership; lists are never copied.
class CScriptFuncList : public tCDictionary<CScriptVarDef::CFunction*> {
 public:
  CScriptFuncList();
  ~CScriptFuncList() override;
  CScriptFuncList(CScriptFuncList&& other) noexcept = default;
  // Deletes what this list held before.
  CScriptFuncList& operator=(CScriptFuncList&& other) noexcept;

  // The index of the function of exactly that name, or -1.
  int FindByName(const tCString& name) const;
  void DeleteAll();
};

int CompareFunctionNames(CScriptVarDef::CFunction* const* key,
                         CScriptVarDef::CFunction* const* entry, void* user);
