#pragma once
#include "framework/base/WideString.h"
#include "script/interpreter/ScriptEvalContext.h"
#include "script/values/ScriptVariable.h"

// Evaluates a call of the built-in function the name names, from the text
// after the name: 0 when it names none (the text untouched), 2 with the
// value in the slot, else a failure. No name names a built-in yet.
int CallBuiltinFunction(CScriptVarDef::CVariable** result, const tCString& name, tCString& text,
                        const ScriptEvalContext& context);
