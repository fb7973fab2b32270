#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "script/values/ScriptIntVariable.h"
#include "script/values/ScriptVarList.h"
#include "tests/framework/base/WideStringPrinter.h"

// How often the variable of each name was deleted.
using Deletions = std::map<std::string, int>;

// An int variable that counts its deletions by name, to show that every
// variable has exactly one owner.
class CountedVariable : public CScriptVarDef::CIntVariable {
 public:
  CountedVariable(Deletions& deletions, const char16_t* name, int32_t value = 0)
      : CIntVariable(value), m_deletions(deletions) {
    SetName(name);
  }
  ~CountedVariable() override { ++m_deletions[GetName().ToNarrow()]; }

 private:
  Deletions& m_deletions;
};

// Lists a counted variable.
inline void Declare(CScriptVarList& list, Deletions& deletions, const char16_t* name,
                    int32_t value = 0) {
  ASSERT_EQ(list.AddKey(new CountedVariable(deletions, name, value)), 0);
}
