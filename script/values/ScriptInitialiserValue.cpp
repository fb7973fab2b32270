/*
 * Strips the optional equals sign, evaluates what follows and hands the result to the caller's
 * pointer, so that success comes only with a value.
 */
#include "script/values/ScriptInitialiserValue.h"

#include "framework/base/Result.h"
#include "script/interpreter/ScriptExpression.h"
#include "script/interpreter/ScriptInitialiser.h"

namespace CScriptVarDef {

int EvaluateInitialiser(tCString& text, const ScriptEvalContext& context, AnswerTwo two,
                        std::unique_ptr<CVariable>* value) {
  if (const int result = StripInitialiserEquals(text); result != kResultSuccess) return result;
  CVariable* evaluated = nullptr;
  const int result = EvaluateExpression(&evaluated, text, context);
  // Ownership is taken before the code is checked, so a value left by a failed evaluation is still
  // deleted.
  value->reset(evaluated);
  if (result != kResultSuccess && !(result == kResultHandled && two == AnswerTwo::kValue))
    return result;
  return *value ? kResultSuccess : kResultBadParameter;
}

}  // namespace CScriptVarDef
