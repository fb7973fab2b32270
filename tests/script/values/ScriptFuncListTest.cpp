#include "script/values/ScriptFuncList.h"

#include <gtest/gtest.h>

#include <utility>

#include "tests/framework/base/WideStringPrinter.h"

using CScriptVarDef::CFunction;

TEST(ScriptFuncList, FindsFunctionsByExactNameAndRefusesASecondOfOneName) {
  CScriptFuncList list;
  EXPECT_EQ(list.FindByName(u"Paint"), -1);
  ASSERT_EQ(list.AddKey(new CFunction(u"Paint", kScriptVarInt, 1234, 40)), 0);
  ASSERT_EQ(list.AddKey(new CFunction(u"paint", kScriptVarNone, 99, 7)), 0);
  ASSERT_EQ(list.AddKey(new CFunction(u"", kScriptVarReal, 5, 1)), 0);

  const int index = list.FindByName(u"Paint");
  ASSERT_GE(index, 0);
  const CFunction& paint = *list.GetItems()[index];
  EXPECT_EQ(paint.name, u"Paint");
  EXPECT_EQ(paint.returnType, kScriptVarInt);
  EXPECT_EQ(paint.position, 1234);
  EXPECT_EQ(paint.line, 40);
  EXPECT_GE(list.FindByName(u""), 0);
  EXPECT_EQ(list.FindByName(u"PAINT"), -1);

  CFunction twin(u"paint");
  CFunction* const twinAddress = &twin;
  EXPECT_EQ(list.AddKey(twinAddress), 29);
  EXPECT_EQ(list.GetCount(), 3);
}

// Records left in a list are freed by it; a leak would show at exit.
TEST(ScriptFuncList, DeletingAllAndMovingKeepOneOwner) {
  CScriptFuncList list;
  ASSERT_EQ(list.AddKey(new CFunction(u"a", kScriptVarNone, 0, 0)), 0);
  list.DeleteAll();
  EXPECT_EQ(list.GetCount(), 0);
  ASSERT_EQ(list.AddKey(new CFunction(u"b", kScriptVarNone, 0, 0)), 0);

  CScriptFuncList moved(std::move(list));
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_GE(moved.FindByName(u"b"), 0);
  CScriptFuncList other;
  ASSERT_EQ(other.AddKey(new CFunction(u"c", kScriptVarNone, 0, 0)), 0);
  other = std::move(moved);
  EXPECT_EQ(other.FindByName(u"c"), -1);
  EXPECT_GE(other.FindByName(u"b"), 0);
}
