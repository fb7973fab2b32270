/*
 * Checks two steps in reading a script declaration, each against a table of texts and expected
 * outcomes. StripInitialiserEquals edits the text it is given, so both its result and what remains
 * are compared. DeclareFunction works on a CScriptFuncList, whose count and items show what was
 * stored.
 */
#include "script/interpreter/ScriptInitialiser.h"

#include <gtest/gtest.h>

#include "script/values/ScriptFuncList.h"
#include "tests/framework/base/WideStringPrinter.h"

TEST(StripInitialiserEquals, TrimsAndTakesOneLeadingEquals) {
  const struct {
    const char16_t* text;
    int result;
    const char16_t* rest;
  } cases[] = {
      {u"=  5", 0, u"5"},  {u"5", 0, u"5"}, {u" \t= 5 \r\n", 0, u"5"}, {u"==5", 0, u"=5"},
      {u"   ", 6, u""},    {u"= ", 6, u""},  {u"", 6, u""},
  };
  for (const auto& c : cases) {
    tCString text(c.text);
    EXPECT_EQ(StripInitialiserEquals(text), c.result) << tCString(c.text).ToNarrow();
    EXPECT_EQ(text, c.rest) << tCString(c.text).ToNarrow();
  }
}

TEST(DeclareFunction, DeclaresANameFollowedBySpacesOrTabsAndABracket) {
  const struct {
    const char16_t* head;
    int result;
    const char16_t* name;
  } cases[] = {
      {u"draw (int x)", 0, u"draw"}, {u"draw \t (", 0, u"draw"}, {u"(x)", 0, u""},
      {u"draw\n(", 2, nullptr},       {u"draw = 5", 2, nullptr},  {u"draw", 2, nullptr},
      {u"draw ", 2, nullptr},
  };
  for (const auto& c : cases) {
    CScriptFuncList functions;
    EXPECT_EQ(functions.DeclareFunction(kScriptVarInt, c.head, 0, 0, 1), c.result)
        << tCString(c.head).ToNarrow();
    // A null name marks a head that must be refused and leave the list empty; the empty name of
    // `(x)` still counts as a declaration.
    EXPECT_EQ(functions.GetCount(), c.name ? 1 : 0);
    if (c.name) {
      EXPECT_EQ(functions.GetItems()[0]->name, c.name);
    }
  }
}

TEST(DeclareFunction, KeepsThePositionAndLineAndRefusesATakenName) {
  CScriptFuncList functions;
  ASSERT_EQ(functions.DeclareFunction(kScriptVarReal, u"f(real x)", 0x89ABCDEFu, 0x12u, 40), 0);
  EXPECT_EQ(functions.DeclareFunction(kScriptVarInt, u"f()", 7, 0, 41), 5);
  ASSERT_EQ(functions.GetCount(), 1);
  const CScriptVarDef::CFunction& function = *functions.GetItems()[0];
  // The position is joined from two halves, 0x12 shifted up 32 bits over 0x89ABCDEF. The low half
  // has its top bit set, so a sign extension would show.
  EXPECT_EQ(function.position, 0x1289ABCDEFll);
  EXPECT_EQ(function.line, 40);
  EXPECT_EQ(function.returnType, kScriptVarReal);
}
