#include "script/values/ScriptNameOrder.h"

#include <gtest/gtest.h>

#include "script/values/ScriptFuncList.h"
#include "script/values/ScriptVarList.h"

// Both lists order by the same rule, wherever their records keep the name.
TEST(ScriptNameOrder, CodeUnitOrderWithTheEmptyNameFirst) {
  const struct {
    const char16_t* key;
    const char16_t* entry;
    int expected;
  } cases[] = {
      {u"", u"a", -1},      {u"", u"", 0},        {u"a", u"", 1},
      {u"abc", u"abcd", -1}, {u"abcd", u"abc", 1}, {u"B", u"a", -1},
      {u"\u00e9", u"z", 1},  {u"Count", u"count", -1}, {u"count", u"count", 0},
      {u"\uffff", u"\u0100", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareScriptNames(c.key, c.entry), c.expected);

    CScriptVarDef::CVariable keyVariable{tCString(c.key)}, entryVariable{tCString(c.entry)};
    CScriptVarDef::CVariable* key = &keyVariable;
    CScriptVarDef::CVariable* entry = &entryVariable;
    EXPECT_EQ(CompareVariableNames(&key, &entry, nullptr), c.expected);

    CScriptVarDef::CFunction keyFunction{tCString(c.key)}, entryFunction{tCString(c.entry)};
    CScriptVarDef::CFunction* keyRecord = &keyFunction;
    CScriptVarDef::CFunction* entryRecord = &entryFunction;
    EXPECT_EQ(CompareFunctionNames(&keyRecord, &entryRecord, nullptr), c.expected);
  }
}
