#pragma once
#include <memory>

#include "framework/base/WideString.h"
#include "script/interpreter/ScriptEvalContext.h"
#include "script/values/ScriptVariable.h"

namespace CScriptVarDef {

// Whether an evaluation that answers 2 still counts as giving a value (the
// real variable's assignment from text alone takes it so).
enum class AnswerTwo { kFailure, kValue };

// The value of an initialiser text (an optional "=" and an expression, read
// from the front of the text): 0 with the value, 6 for an empty initialiser
// or no value, or the evaluation's code.
int EvaluateInitialiser(tCString& text, const ScriptEvalContext& context, AnswerTwo two,
                        std::unique_ptr<CVariable>* value);

}  // namespace CScriptVarDef
