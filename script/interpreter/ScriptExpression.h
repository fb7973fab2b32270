#pragma once
#include "framework/base/WideString.h"
#include "script/interpreter/ScriptEvalContext.h"
#include "script/values/ScriptVariable.h"

class CScriptVarList;
class ScriptValueArray;
class ScriptScopeStack;

// Expressions are evaluated straight from the front of their text; what
// follows the expression stays in the text for the caller. A result slot is
// empty when handed in; a value left in it belongs to the caller. Results:
// 0; 6 for every refusal of the language; 24 when a value cannot be made
// (5 for a clone); other codes as the operations called give them.

// Reads operands and operators up to the first character that ends an
// expression (")", "]", ",", "{", "}", ";"), the first text that is no
// operator, or a "//" comment (dropped), and applies the operators by
// level, equal levels from the left. After a failure the slot is empty.
int EvaluateExpression(CScriptVarDef::CVariable** result, tCString& text,
                       const ScriptEvalContext& context);

// One operand with its leading "-", "!" and "~": a string literal, a
// number, a boolean word, a built-in function, a variable (a copy of it,
// with an optional subscript and method call) or a user function's value.
// The text is not empty. After a failure the slot may hold a value, which
// the caller deletes.
int ParseOperand(CScriptVarDef::CVariable** result, tCString& text,
                 const ScriptEvalContext& context);

// The listed variable of that name, not a copy: a "global_" name among the
// globals only, any other in the current list and then in the enclosing
// scopes, outermost first. Any list may be null.
CScriptVarDef::CVariable* FindScriptVariable(const tCString& name, const CScriptVarList* current,
                                             const ScriptScopeStack* scopes,
                                             const CScriptVarList* globals);

// Calls the user function of that name with the bracketed arguments that
// follow in the text (commas between them optional); 0 with the slot empty
// when there is no such function, else the call's result.
int EvaluateUserFunctionCall(CScriptVarDef::CVariable** result, const tCString& name,
                             tCString& text, const ScriptEvalContext& context);

// The arguments of a call after its "(", each a whole expression, up to
// and including the ")": 0 with a new value for each; 6 for an argument
// without a value or a list that the text ends in; the evaluation's code.
int ReadCallArguments(ScriptValueArray& arguments, tCString& text,
                      const ScriptEvalContext& context);

// Runs a statement that begins with the word as a built-in procedure: 0
// when the word names none (the text untouched), 2 when one ran, else its
// failure.
int InvokeBuiltinProcedure(const tCString& word, int wordLength, tCString& text,
                           const ScriptEvalContext& context);
