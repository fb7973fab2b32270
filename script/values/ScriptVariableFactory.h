#pragma once
#include "script/interpreter/ScriptEvalContext.h"
#include "script/values/ScriptVarList.h"

// Declares one variable of the type code into the list: cuts its name from
// the front of the text, makes it with its starting value and gives it its
// first value from an initialiser ("=" and an expression) left in the text,
// or else from the initial value. 0; 5 without memory or when the list
// refuses the name; 6 for a type no script can hold or an initial value the
// variable does not take (it stays listed with its starting value); 24 when
// a file variable's objects cannot be made; or the initialiser's code.
// A list that reuses redeclared names hands its existing variable the value.
int CreateScriptVariable(CScriptVarList& list, int type, tCString& text,
                         const CScriptVarDef::CVariable* initial,
                         const ScriptEvalContext& context);
