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

  // Records a user function from its head text (the line after the type
  // keyword: the name, spaces or tabs, then "("), with the file position
  // of that "(" as its low and high halves and the line that holds it. 0; 2 when
  // the text is no function head; 5 without memory or when the list
  // refuses the name (the list unchanged).
  int DeclareFunction(int32_t returnType, const tCString& head, uint32_t positionLow,
                      uint32_t positionHigh, int32_t line);
};

int CompareFunctionNames(CScriptVarDef::CFunction* const* key,
                         CScriptVarDef::CFunction* const* entry, void* user);
