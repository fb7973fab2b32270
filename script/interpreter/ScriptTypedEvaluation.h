#pragma once
#include <cstdint>

#include "framework/base/WideString.h"
#include "script/interpreter/ScriptEvalContext.h"
#include "script/values/ScriptVariable.h"

// Values of one known type from the front of script text. A leading
// parenthesised group is the whole value (what follows it stays in the
// text); otherwise the whole expression is evaluated. Results: 0 with the
// output written; 6 for empty text, no value or a value of a type that
// does not convert (the output unchanged); other codes as the evaluation
// gives them. The temporary value is deleted on every path.

// 0 when the text does not begin with "(" (only white space taken), 2 when
// a group was read with at most one subscript and then at most one method
// call (the slot holds its value, or nothing when the method gave none),
// else a failure, after which the slot may hold a value the caller deletes.
int EvaluateParenthesised(CScriptVarDef::CVariable** result, tCString& text,
                          const ScriptEvalContext& context);

// An int, or a real truncated toward zero; a flag is refused.
int EvaluateToInt(int32_t* out, tCString& text, const ScriptEvalContext& context);
// The same as unsigned bits: a negative int keeps its two's complement, a
// real is truncated to 64 bits of which the low 32 are kept.
int EvaluateToIntCopy(uint32_t* out, tCString& text, const ScriptEvalContext& context);
// A real, or an int rounded to the nearest real; a flag is refused.
int EvaluateToReal(float* out, tCString& text, const ScriptEvalContext& context);
// A flag, or whether an int or a real is not zero.
int EvaluateToFlag(int32_t* out, tCString& text, const ScriptEvalContext& context);
// A string, or the text of a number ("%d", "%g") or a flag ("true",
// "false"). A double quote as the very first character takes that literal
// alone (EvaluateStringLiteral); anything after it stays in the text.
int EvaluateToString(tCString* out, tCString& text, const ScriptEvalContext& context);
int EvaluateStringLiteral(tCString* out, tCString& text, const ScriptEvalContext& context);
