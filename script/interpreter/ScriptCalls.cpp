/*
 * Evaluates calls of user functions inside expressions and passes built-in procedure statements on
 * to their dispatcher. A user function is found by name in the context's list, its arguments are
 * evaluated from the text into an array, and the script manager runs it and fills the result slot.
 */
#include "framework/base/Result.h"
#include "script/interpreter/ScriptBuiltinProcedures.h"
#include "script/interpreter/ScriptExpression.h"
#include "script/interpreter/ScriptText.h"
#include "script/interpreter/ScriptValueHolder.h"
#include "script/recorder/ScriptManager.h"
#include "script/values/ScriptFuncList.h"

using CScriptVarDef::CVariable;

// Commas between the arguments are optional and one before the ")" is
// allowed. An argument that takes no text at all (a variable with an empty
// name) would never let the list end, so it is refused.
int ReadCallArguments(ScriptValueArray& arguments, tCString& text,
                      const ScriptEvalContext& context) {
  // As commas are optional, an operator joins its neighbours: "1 2)" gives two arguments, but "1
  // -2)" gives one, -1.
  while (!BeginsWith(text, u')')) {
    const int before = text.GetLength();
    ScriptValueHolder argument;
    if (const int result = EvaluateExpression(argument.Slot(), text, context)) return result;
    if (!argument || text.GetLength() == before) return kResultBadParameter;
    if (arguments.Add(argument.Release()) != kResultSuccess) return kResultOutOfMemory;
    if (BeginsWith(text, u',')) ConsumeScriptText(text, 1);
    // Tested before the next round, which would otherwise evaluate empty text.
    if (text.IsEmpty()) return kResultBadParameter;
  }
  ConsumeScriptText(text, 1);
  return kResultSuccess;
}

int EvaluateUserFunctionCall(CVariable** result, const tCString& name, tCString& text,
                             const ScriptEvalContext& context) {
  *result = nullptr;
  const int index = context.functions ? context.functions->FindByName(name) : -1;
  if (index < 0) return kResultSuccess;
  const CScriptVarDef::CFunction& function = *context.functions->GetItems()[index];
  // Refused before the "(" is taken, so no argument is evaluated for a function that yields no
  // value.
  if (function.returnType == kScriptVarNone) return kResultBadParameter;
  if (!BeginsWith(text, u'(')) return kResultBadParameter;
  ConsumeScriptText(text, 1);

  // Local to this call, so the values must last only until CallScriptFunction returns.
  ScriptValueArray arguments;
  if (const int read = ReadCallArguments(arguments, text, context)) return read;
  CScriptManager* const manager = GetApplicationScriptManager();
  if (!manager) return kResultCreateFailed;
  return manager->CallScriptFunction(function, result, arguments.Values());
}

int InvokeBuiltinProcedure(const tCString& word, int wordLength, tCString& text,
                           const ScriptEvalContext& context) {
  return CallBuiltinProcedure(word, wordLength, text, context);
}
