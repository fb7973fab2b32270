// Reads arbitrary UTF-16 text (little-endian, after the options byte) as a
// script expression and through each typed front-end, with a context that
// holds a variable of every kind a script can name and one user function.
// An evaluation leaves no value behind when it fails and never changes a
// named variable but through a method. The file built-ins and file
// variables act on roots in a temporary folder (the
// painting's folder and the scripts folder); a folder beside them must stay
// as it was after every input.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "document/project/ProjectInfo.h"
#include "framework/base/CmdTarget.h"
#include "fuzz/FuzzFolder.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzScriptRoots.h"
#include "fuzz/FuzzSilentMessageBox.h"
#include "script/interpreter/ScriptExpression.h"
#include "script/interpreter/ScriptTypedEvaluation.h"
#include "script/recorder/ScriptManager.h"
#include "script/values/ScriptArrayVariable.h"
#include "script/values/ScriptFileVariable.h"
#include "script/values/ScriptFlagVariable.h"
#include "script/values/ScriptFuncList.h"
#include "script/values/ScriptIntVariable.h"
#include "script/values/ScriptRealVariable.h"
#include "script/values/ScriptScopeStack.h"
#include "script/values/ScriptStringVariable.h"
#include "script/values/ScriptVarList.h"

namespace {

namespace fs = std::filesystem;

void List(CScriptVarList& list, const char16_t* name, CScriptVarDef::CVariable* variable) {
  variable->SetName(name);
  FUZZ_CHECK(list.AddKey(variable) == 0);
}

struct Script {
  Script() : backbone(MakeRoots(folder)), outside(Listing(folder.Path() + "/outside")) {
    List(current, u"r", new CScriptVarDef::CRealVariable(2.5f));
    List(current, u"i", new CScriptVarDef::CIntVariable(7));
    List(current, u"s", new CScriptVarDef::CStringVariable(u"ab"));
    List(current, u"f", new CScriptVarDef::CFlagVariable(1));
    List(current, u"file", new CScriptVarDef::CFileVariable());
    // Targets for the methods, which change the variable they are called on.
    auto* fileWithObjects = new CScriptVarDef::CFileVariable();
    FUZZ_CHECK(fileWithObjects->CreateFileObjects() == 0);
    List(current, u"fv", fileWithObjects);
    List(current, u"t", new CScriptVarDef::CStringVariable(u" Hello "));
    List(current, u"ra", new CScriptVarDef::CRealArrayVariable());
    List(current, u"ia", new CScriptVarDef::CIntArrayVariable());
    List(current, u"sa", new CScriptVarDef::CStringArrayVariable());
    List(current, u"fa", new CScriptVarDef::CFlagArrayVariable());
    List(globals, u"global_g", new CScriptVarDef::CIntVariable(100));
    FUZZ_CHECK(functions.DeclareFunction(kScriptVarInt, u"twice(int x)", 0, 0, 1) == 0);
    SetApplicationScriptManager(&manager);
  }

  // The values of the named variables, which no evaluation may change.
  std::u16string Values() const {
    std::u16string values;
    for (const char16_t* name : {u"r", u"i", u"s", u"f"}) {
      tCString text;
      const tCString expression(name);
      tCString remaining(expression);
      FUZZ_CHECK(EvaluateToString(&text, remaining, context) == 0);
      values += std::u16string(text.View()) + u"|";
    }
    return values;
  }

  tCFuzzFolder folder;
  PaintingBackbone backbone;
  const std::string outside;
  tCFuzzSilentMessageBox box;
  CScriptManager manager;
  CScriptVarList current, globals;
  ScriptScopeStack scopes;
  CScriptFuncList functions;
  const ScriptEvalContext context{&current, &scopes, &globals, &functions};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Script script;
  if (size == 0) return 0;
  // A method changes the variable it is called on; without one no named
  // variable may change.
  const std::u16string before = script.Values();
  std::u16string wide;
  for (size_t i = 1; i + 1 < size; i += 2)
    wide += static_cast<char16_t>(data[i] | data[i + 1] << 8);
  const tCString text(wide.data(), static_cast<int>(wide.size()));
  const ScriptEvalContext& context = script.context;

  tCString remaining(text);
  CScriptVarDef::CVariable* value = nullptr;
  const int result = EvaluateExpression(&value, remaining, context);
  FUZZ_CHECK((result == 0) == (value != nullptr));
  FUZZ_CHECK(remaining.GetLength() <= text.GetLength());
  delete value;

  // The options byte chooses one front-end, so each input stays quick.
  remaining = text;
  int32_t integer = 0;
  uint32_t bits = 0;
  float real = 0;
  tCString string;
  switch (data[0] % 5) {
    case 0:
      EvaluateToInt(&integer, remaining, context);
      break;
    case 1:
      EvaluateToIntCopy(&bits, remaining, context);
      break;
    case 2:
      EvaluateToReal(&real, remaining, context);
      break;
    case 3:
      EvaluateToFlag(&integer, remaining, context);
      break;
    default:
      EvaluateToString(&string, remaining, context);
      break;
  }
  if (wide.find(u'.') == std::u16string::npos) FUZZ_CHECK(script.Values() == before);
  FUZZ_CHECK(Listing(script.folder.Path() + "/outside") == script.outside);
  return 0;
}
