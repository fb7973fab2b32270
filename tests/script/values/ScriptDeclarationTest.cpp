#include "script/values/ScriptDeclaration.h"

#include <gtest/gtest.h>

#include "script/values/ScriptScopeStack.h"
#include "tests/script/values/ScriptValueTesting.h"

TEST(ScriptDeclaration, GlobalNamesGoToTheGlobalListUnderTheirWholeName) {
  const struct {
    const char16_t* text;
    const char16_t* name;
    bool global;
  } cases[] = {
      {u"global_count", u"global_count", true},
      {u"global_", u"global_", true},
      {u"global_x = 2", u"global_x", true},
      {u"Global_x", u"Global_x", false},
      {u"globalx", u"globalx", false},
      {u"global", u"global", false},
      {u"count", u"count", false},
  };
  for (const auto& c : cases) {
    CScriptVarList current, globals;
    ScriptScopeStack scopes;
    CScriptFuncList functions;
    tCString text(c.text);
    ASSERT_EQ(DeclareScriptVariable(current, kScriptVarInt, text, nullptr, scopes, globals, functions), 0)
        << tCString(c.name).ToNarrow();
    EXPECT_EQ(globals.Find(c.name) != nullptr, c.global) << tCString(c.name).ToNarrow();
    EXPECT_EQ(current.Find(c.name) != nullptr, !c.global) << tCString(c.name).ToNarrow();
    EXPECT_EQ(current.GetCount() + globals.GetCount(), 1);
  }
}

TEST(ScriptDeclaration, ARedeclaredGlobalIsReusedAndARedeclaredLocalRefused) {
  CScriptVarList current, globals;
  globals.reuseOnRedeclaration = 1;
  ScriptScopeStack scopes;
  CScriptFuncList functions;
  auto declare = [&](const char16_t* name, int value) {
    tCString text(name);
    const auto initial = Make(Int(value));
    return DeclareScriptVariable(current, kScriptVarInt, text, initial.get(), scopes, globals, functions);
  };
  ASSERT_EQ(declare(u"global_n", 3), 0);
  ASSERT_EQ(declare(u"n", 3), 0);
  const CScriptVarDef::CVariable* global = globals.Find(u"global_n");
  EXPECT_EQ(declare(u"global_n", 9), 0);
  EXPECT_EQ(declare(u"n", 9), 5);
  EXPECT_EQ(globals.GetCount(), 1);
  EXPECT_EQ(globals.Find(u"global_n"), global);
  EXPECT_EQ(Describe(global), "int 9");
  EXPECT_EQ(Describe(current.Find(u"n")), "int 3");
}
