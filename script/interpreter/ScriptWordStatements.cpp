#include <cstdint>
#include <string_view>

#include "framework/base/Result.h"
#include "script/interpreter/ScriptExpression.h"
#include "script/interpreter/ScriptText.h"
#include "script/interpreter/ScriptTypedEvaluation.h"
#include "script/interpreter/ScriptValueHolder.h"
#include "script/recorder/ScriptManager.h"
#include "script/values/ScriptFuncList.h"

using CScriptVarDef::CVariable;

// A variable comes before a user function of the same name, and both
// before the keywords; the built-in procedures come last.
int CScriptManager::RunWordStatement(const tCString& word, int length,
                                     ScriptFlowState previous) {
  const ScriptEvalContext context = GetEvalContext();
  if (CVariable* variable =
          FindScriptVariable(word, context.variables, context.scopes, context.globals))
    return RunVariableStatement(*variable, length);
  if (const int index = m_context.functions.FindByName(word); index >= 0)
    return RunCallStatement(*m_context.functions.GetItems()[index], length);

  const std::u16string_view keyword = word.View();
  if (keyword == u"if") return RunIf(length);
  if (keyword == u"else") return RunElse(length, previous);
  if (keyword == u"for") return RunFor(length, previous);
  if (keyword == u"while") return RunWhile(length, previous);
  if (keyword == u"break" || keyword == u"continue") {
    ConsumeScriptText(m_currentLine, length);
    return RunLoopExit(keyword == u"break" ? kScriptFlowBreak : kScriptFlowContinue);
  }
  if (keyword == u"return") return RunReturn(length);
  if (keyword == u"exit") return RunExit();

  const int procedure = InvokeBuiltinProcedure(word, length, m_currentLine, context);
  return procedure ? procedure : kWordNotTaken;
}

// A method call, an element assignment or an assignment statement.
int CScriptManager::RunVariableStatement(CVariable& variable, int length) {
  tCString& line = m_currentLine;
  ConsumeScriptText(line, length);
  const ScriptEvalContext context = GetEvalContext();
  if (ConsumeScriptPrefix(line, u".")) {
    ScriptValueHolder unused;
    const int called = variable.CallMethod(unused.Slot(), line, context);
    return called ? called : kResultHandled;
  }
  if (ConsumeScriptPrefix(line, u"[")) {
    uint32_t index = 0;
    if (const int read = EvaluateToIntCopy(&index, line, context)) return read;
    if (!ConsumeScriptPrefix(line, u"]")) return kResultBadParameter;
    const int assigned =
        variable.AssignElementFromText(static_cast<int32_t>(index), line, context);
    return assigned ? assigned : kResultHandled;
  }
  const int assigned = variable.ExecuteAssignment(line, context);
  return assigned ? assigned : kResultHandled;
}

// The function's statements run in the following calls of the loop; its
// return or closing "}" brings back the rest of this line.
int CScriptManager::RunCallStatement(const CScriptVarDef::CFunction& function, int length) {
  tCString& line = m_currentLine;
  ConsumeScriptText(line, length);
  if (!ConsumeScriptPrefix(line, u"(")) return kResultBadParameter;
  ScriptValueArray arguments;
  if (const int read = ReadCallArguments(arguments, line, GetEvalContext())) return read;
  if (const int entered = EnterScriptFunction(function, arguments.Values())) return entered;
  // The function's own frame wants no value; the caller's frame, saved on
  // the call stack, keeps the slot of a call inside an expression.
  m_context.frame.resultSlot = nullptr;
  return kResultHandled;
}
