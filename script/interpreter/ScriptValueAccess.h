#pragma once
#include "framework/base/WideString.h"
#include "script/interpreter/ScriptEvalContext.h"
#include "script/interpreter/ScriptValueHolder.h"

// What may follow a value in an expression: a subscript, then a method call.

// The element at the subscript ("[", index, "]") that begins the text, as a
// new value; 6 when the value gives none.
int TakeSubscriptedElement(ScriptValueHolder* element, CScriptVarDef::CVariable& value,
                           tCString& text, const ScriptEvalContext& context);

// The value of the method call after the "." that begins the text, as a new
// value; the holder stays empty when the method gives none.
int CallMethodAfterDot(ScriptValueHolder* methodValue, CScriptVarDef::CVariable& receiver,
                       tCString& text, const ScriptEvalContext& context);
