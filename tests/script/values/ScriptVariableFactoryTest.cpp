#include "script/values/ScriptVariableFactory.h"

#include <gtest/gtest.h>

#include <memory>

#include "script/values/ScriptFuncList.h"
#include "script/values/ScriptScopeStack.h"
#include "tests/framework/base/AllocationFailure.h"
#include "tests/framework/base/RecordingMessageBox.h"
#include "tests/script/values/ScriptValueTesting.h"

using CScriptVarDef::CFileVariable;
using CScriptVarDef::CVariable;

namespace {

class ScriptVariableFactory : public ::testing::Test {
 protected:
  int Create(int type, tCString& text, const CVariable* initial = nullptr) {
    return CreateScriptVariable(list, type, text, initial, context);
  }
  int Create(int type, const char16_t* text, const CVariable* initial = nullptr) {
    tCString declaration(text);
    return Create(type, declaration, initial);
  }
  std::string Value(const char16_t* name) const { return Describe(list.Find(name)); }

  CScriptVarList list;
  CScriptVarList globals;
  ScriptScopeStack scopes;
  CScriptFuncList functions;
  ScriptEvalContext context{&list, &scopes, &globals, &functions};
};

}  // namespace

TEST_F(ScriptVariableFactory, CutsTheNameAtTheFirstDelimiterAndTheWhiteSpaceAfterIt) {
  const struct {
    const char16_t* text;
    const char16_t* name;
    const char16_t* rest;
  } cases[] = {
      {u"count", u"count", u""},
      {u"count[3]", u"count", u"[3]"},
      {u"size \t\r\n, next", u"size", u", next"},
      {u"(x", u"", u"(x"},
      {u"ns.x", u"ns", u".x"},
  };
  for (const auto& c : cases) {
    CScriptVarList fresh;
    tCString text(c.text);
    ASSERT_EQ(CreateScriptVariable(fresh, kScriptVarInt, text, nullptr, context), 0) << tCString(c.name).ToNarrow();
    EXPECT_EQ(text, c.rest);
    EXPECT_EQ(Describe(fresh.Find(c.name)), "int 0");
    EXPECT_EQ(fresh.GetCount(), 1);
  }
}

TEST_F(ScriptVariableFactory, EachTypeStartsWithItsOwnValue) {
  ASSERT_EQ(Create(kScriptVarReal, u"r"), 0);
  ASSERT_EQ(Create(kScriptVarInt, u"i"), 0);
  ASSERT_EQ(Create(kScriptVarString, u"s"), 0);
  ASSERT_EQ(Create(kScriptVarFlag, u"f"), 0);
  ASSERT_EQ(Create(kScriptVarFile, u"file"), 0);
  EXPECT_EQ(Value(u"r"), "real 0");
  EXPECT_EQ(Value(u"i"), "int 0");
  EXPECT_EQ(Value(u"s"), "string \"\"");
  EXPECT_EQ(Value(u"f"), "flag false");
  const auto* file = static_cast<const CFileVariable*>(list.Find(u"file"));
  ASSERT_NE(file, nullptr);
  EXPECT_NE(file->GetFile(), nullptr);
  EXPECT_NE(file->GetReference(), nullptr);
  EXPECT_TRUE(file->OwnsFile());
  EXPECT_EQ(list.GetCount(), 5);
}

TEST_F(ScriptVariableFactory, EachArrayKindStartsEmptyWithItsOwnCode) {
  for (int type : {kScriptVarRealArray, kScriptVarIntArray, kScriptVarStringArray,
                   kScriptVarFlagArray}) {
    list.DeleteAll();
    ASSERT_EQ(Create(type, u"a"), 0) << type;
    CScriptVarDef::CVariable* array = list.Find(u"a");
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->GetType(), type);
    CScriptVarDef::CVariable* size = nullptr;
    tCString call(u"GetSize()");
    EXPECT_EQ(array->CallMethod(&size, call, context), 0);
    EXPECT_EQ(Describe(size), "int 0");
    delete size;
  }
}

TEST_F(ScriptVariableFactory, TypesNoScriptCanHoldAreRefused) {
  for (int type : {-1, 0, 5, 11}) {
    tCString text(u"x = 1");
    EXPECT_EQ(Create(type, text), 6) << type;
    EXPECT_EQ(list.GetCount(), 0);
  }
}

TEST_F(ScriptVariableFactory, TakesTheInitialValueOrStaysWithItsStartingValue) {
  const Operand three = Int(3), half = Real(0.5), word = Str(u"w");
  EXPECT_EQ(Create(kScriptVarReal, u"r", Make(three).get()), 0);
  EXPECT_EQ(Create(kScriptVarString, u"s", Make(half).get()), 0);
  EXPECT_EQ(Create(kScriptVarInt, u"i", Make(word).get()), 6);
  EXPECT_EQ(Create(kScriptVarFlag, u"f", Make(File()).get()), 6);
  EXPECT_EQ(Value(u"r"), "real 3");
  EXPECT_EQ(Value(u"s"), "string \"0.5\"");
  EXPECT_EQ(Value(u"i"), "int 0");
  EXPECT_EQ(Value(u"f"), "flag false");
}

TEST_F(ScriptVariableFactory, AFileVariableSharesTheFileItIsDeclaredWith) {
  CFileVariable declared;
  ASSERT_EQ(declared.CreateFileObjects(), 0);
  ASSERT_EQ(Create(kScriptVarFile, u"alias", &declared), 0);
  const auto* alias = static_cast<const CFileVariable*>(list.Find(u"alias"));
  ASSERT_NE(alias, nullptr);
  EXPECT_EQ(alias->GetFile(), declared.GetFile());
  EXPECT_EQ(alias->GetReference(), declared.GetReference());
  EXPECT_FALSE(alias->OwnsFile());

  const std::unique_ptr<CVariable> number = Make(Int(1));
  EXPECT_EQ(Create(kScriptVarFile, u"own", number.get()), 6);
  const auto* own = static_cast<const CFileVariable*>(list.Find(u"own"));
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own->GetFile(), nullptr);
  EXPECT_NE(own->GetFile(), declared.GetFile());
  EXPECT_TRUE(own->OwnsFile());
}

// The initialiser gets the text from the "=" on; the variable stays listed
// when it fails.
TEST_F(ScriptVariableFactory, AnInitialiserIsHandedTheTextFromItsEquals) {
  RecordingMessageBox box;
  tCString text(u"f = other");
  EXPECT_EQ(Create(kScriptVarFile, text), 6);
  EXPECT_EQ(text, u"= other");
  ASSERT_EQ(box.boxes.size(), 1u);
  EXPECT_EQ(box.boxes[0].text, u"Bad parameter has been passed.\nCannot copy a file variable");
  EXPECT_NE(list.Find(u"f"), nullptr);
}

TEST_F(ScriptVariableFactory, AScopeRefusesARedeclaredNameAndKeepsTheFirst) {
  ASSERT_EQ(Create(kScriptVarInt, u"n", Make(Int(3)).get()), 0);
  CVariable* first = list.Find(u"n");
  EXPECT_EQ(Create(kScriptVarInt, u"n", Make(Int(9)).get()), 5);
  EXPECT_EQ(Create(kScriptVarString, u"n"), 5);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.Find(u"n"), first);
  EXPECT_EQ(Value(u"n"), "int 3");
}

TEST_F(ScriptVariableFactory, AReusingListGivesItsVariableTheNewValue) {
  list.reuseOnRedeclaration = 1;
  ASSERT_EQ(Create(kScriptVarInt, u"n", Make(Int(3)).get()), 0);
  CVariable* first = list.Find(u"n");
  EXPECT_EQ(Create(kScriptVarInt, u"n", Make(Int(9)).get()), 0);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.Find(u"n"), first);
  EXPECT_EQ(Value(u"n"), "int 9");
  EXPECT_EQ(Create(kScriptVarReal, u"n"), 0);
  EXPECT_EQ(Value(u"n"), "int 9");
}

// Each allocation failing in turn: the declaration succeeds whole, or fails
// with 5 (24 for a file's objects) and lists nothing.
TEST_F(ScriptVariableFactory, WithoutMemoryNothingIsListed) {
  for (int type : {kScriptVarReal, kScriptVarInt, kScriptVarString, kScriptVarFlag, kScriptVarFile}) {
    for (int allowed = 0;; ++allowed) {
      CScriptVarList fresh;
      tCString text(u"name[2]");
      int result;
      {
        AllocationFailure failing(allowed);
        result = CreateScriptVariable(fresh, type, text, nullptr, context);
      }
      if (result == 0) {
        EXPECT_NE(fresh.Find(u"name"), nullptr);
        EXPECT_EQ(text, u"[2]");
        break;
      }
      EXPECT_TRUE(result == 5 || (result == 24 && type == kScriptVarFile)) << type << ": " << result;
      EXPECT_EQ(fresh.GetCount(), 0) << type << " with " << allowed << " allocations";
    }
  }
}
