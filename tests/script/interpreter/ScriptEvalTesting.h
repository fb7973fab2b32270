#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/Result.h"
#include "script/interpreter/ScriptEvalContext.h"
#include "script/interpreter/ScriptExpression.h"
#include "script/interpreter/ScriptText.h"
#include "script/recorder/ScriptManager.h"
#include "script/values/ScalarOperands.h"
#include "script/values/ScriptFuncList.h"
#include "script/values/ScriptScopeStack.h"
#include "script/values/ScriptVarList.h"
#include "tests/framework/base/RecordingMessageBox.h"
#include "tests/script/values/ScriptValueTesting.h"

// A list-like kind of variable, standing in for the arrays: its elements
// are ints, each taken out as a row of its own. Methods: "Size()" gives the
// count, "First()" the first element, "Grow()" appends a 0 to the receiver
// and gives the new count, "Nothing()" gives no value, "Fail()" refuses.
// Assigned from text, it keeps the text.
class ProbeRow : public CScriptVarDef::CVariable {
 public:
  explicit ProbeRow(std::vector<int32_t> elements)
      : CVariable(kScriptVarIntArray), elements(std::move(elements)) {}

  CVariable* Clone() const override { return new ProbeRow(*this); }

  int GetElement(CVariable** result, int index) override {
    if (index < 0 || index >= static_cast<int>(elements.size())) return kResultBadParameter;
    *result = new ProbeRow({elements[index]});
    return kResultSuccess;
  }

  int CallMethod(CVariable** result, tCString& text, const ScriptEvalContext&) override {
    const std::u16string_view call = text.View();
    const size_t end = call.find(u')');
    if (end == std::u16string_view::npos) return kResultBadParameter;
    const std::u16string name(call.substr(0, end + 1));
    ConsumeScriptText(text, static_cast<int>(end + 1));
    if (name == u"Size()") *result = CScriptVarDef::NewIntResult(Count());
    if (name == u"First()") *result = CScriptVarDef::NewIntResult(elements.at(0));
    if (name == u"Grow()") {
      elements.push_back(0);
      *result = CScriptVarDef::NewIntResult(Count());
    }
    if (name == u"Nothing()") return kResultSuccess;
    return *result ? kResultSuccess : kResultBadParameter;
  }

  // Keeps the text of a brace list handed over, taking all of it.
  int AssignFromText(tCString& text, const ScriptEvalContext&) override {
    assigned = text.View();
    text.Empty();
    return kResultSuccess;
  }

  int32_t Count() const { return static_cast<int32_t>(elements.size()); }

  std::vector<int32_t> elements;
  std::u16string assigned;

 private:
  ProbeRow(const ProbeRow&) = default;
};

// Names the variable and lists it, which then owns it.
inline void AddNamed(CScriptVarList& list, const char16_t* name, CScriptVarDef::CVariable* v) {
  v->SetName(name);
  ASSERT_EQ(list.AddKey(v), 0);
}

// An evaluation as the tests see it: the code, the value ("int 3", "none")
// and the text left behind.
struct Evaluated {
  int result;
  std::string value;
  std::u16string rest;
};

// The lists of a running script, with a few variables to read: r (real
// 2.5), i (int 7), s (string "ab"), f (flag true), row (a probe row 10, 20,
// 30) and global_g (int 100), and a function "twice" returning an int and
// one "act" returning nothing; the application's script manager is set.
class ScriptEvalFixture : public ::testing::Test {
 protected:
  ScriptEvalFixture() {
    AddNamed(current, u"r", Make(Real(2.5)).release());
    AddNamed(current, u"i", Make(Int(7)).release());
    AddNamed(current, u"s", Make(Str(u"ab")).release());
    AddNamed(current, u"f", Make(Flag(true)).release());
    AddNamed(current, u"row", new ProbeRow({10, 20, 30}));
    AddNamed(globals, u"global_g", Make(Int(100)).release());
    EXPECT_EQ(functions.DeclareFunction(kScriptVarInt, u"twice(int x)", 0, 0, 1), 0);
    EXPECT_EQ(functions.DeclareFunction(kScriptVarNone, u"act()", 0, 0, 2), 0);
    SetApplicationScriptManager(&manager);
  }
  ~ScriptEvalFixture() override { SetApplicationScriptManager(nullptr); }

  Evaluated Evaluate(const char16_t* text) {
    tCString remaining(text);
    CScriptVarDef::CVariable* value = nullptr;
    const int result = EvaluateExpression(&value, remaining, context);
    std::unique_ptr<CScriptVarDef::CVariable> owned(value);
    return {result, Describe(value), std::u16string(remaining.View())};
  }

  std::string ValueOf(const char16_t* name) { return Describe(current.Find(name)); }
  ProbeRow& Row() { return *static_cast<ProbeRow*>(current.Find(u"row")); }

  RecordingMessageBox box;
  CScriptManager manager;
  CScriptVarList current, globals;
  ScriptScopeStack scopes;
  CScriptFuncList functions;
  const ScriptEvalContext context{&current, &scopes, &globals, &functions};
};
