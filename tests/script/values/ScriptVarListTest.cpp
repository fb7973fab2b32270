#include "script/values/ScriptVarList.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "tests/script/values/ScriptOwnershipTesting.h"

namespace {

const char16_t* const kNames[] = {u"count", u"", u"Count", u"\u00e9", u"z", u"B", u"a", u"abcd", u"abc"};

}  // namespace

TEST(ScriptVarList, FindsEveryVariableByItsExactName) {
  Deletions deletions;
  CScriptVarList list;
  EXPECT_EQ(list.FindByName(u"count"), -1);
  EXPECT_EQ(list.reuseOnRedeclaration, 0);
  for (const char16_t* name : kNames) ASSERT_EQ(list.AddKey(new CountedVariable(deletions, name)), 0);

  for (const char16_t* name : kNames) {
    const int index = list.FindByName(name);
    ASSERT_GE(index, 0);
    EXPECT_EQ(list.GetItems()[index]->GetName(), name);
    EXPECT_EQ(list.Find(name), list.GetItems()[index]);
  }
  EXPECT_EQ(list.FindByName(u"COUNT"), -1);
  EXPECT_EQ(list.FindByName(u"ab"), -1);
  EXPECT_EQ(list.Find(u"counts"), nullptr);

  CountedVariable twin(deletions, u"abc");
  CScriptVarDef::CVariable* const twinAddress = &twin;
  EXPECT_EQ(list.AddKey(twinAddress), 29);
  EXPECT_EQ(list.GetCount(), 9);
  EXPECT_TRUE(deletions.empty());
}

TEST(ScriptVarList, RemovingDoesNotDeleteResettingAndDestroyingDo) {
  Deletions deletions;
  CountedVariable kept(deletions, u"kept");
  {
    CScriptVarList list;
    CScriptVarDef::CVariable* const keptAddress = &kept;
    ASSERT_EQ(list.AddKey(keptAddress), 0);
    ASSERT_EQ(list.AddKey(new CountedVariable(deletions, u"a")), 0);
    EXPECT_EQ(list.RemoveKey(keptAddress), 0);
    EXPECT_EQ(list.RemoveKey(keptAddress), 31);
    list.DeleteAll();
    EXPECT_EQ(deletions, (Deletions{{"a", 1}}));
    EXPECT_EQ(list.GetCount(), 0);

    ASSERT_EQ(list.AddKey(new CountedVariable(deletions, u"b")), 0);
  }
  EXPECT_EQ(deletions, (Deletions{{"a", 1}, {"b", 1}}));
}

// Moving hands the variables over; the list moved into deletes its own.
TEST(ScriptVarList, MovingHandsTheVariablesOver) {
  Deletions deletions;
  CScriptVarList source;
  source.reuseOnRedeclaration = 1;
  ASSERT_EQ(source.AddKey(new CountedVariable(deletions, u"moved")), 0);

  CScriptVarList target(std::move(source));
  EXPECT_EQ(source.GetCount(), 0);
  ASSERT_NE(target.Find(u"moved"), nullptr);
  EXPECT_EQ(target.reuseOnRedeclaration, 1);

  CScriptVarList other;
  ASSERT_EQ(other.AddKey(new CountedVariable(deletions, u"replaced")), 0);
  other = std::move(target);
  EXPECT_EQ(deletions, (Deletions{{"replaced", 1}}));
  EXPECT_NE(other.Find(u"moved"), nullptr);
  EXPECT_EQ(other.reuseOnRedeclaration, 1);
  ASSERT_EQ(source.AddKey(new CountedVariable(deletions, u"again")), 0);
  EXPECT_NE(source.Find(u"again"), nullptr);
}
