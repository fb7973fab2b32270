#pragma once
#include <cstdint>

#include "framework/base/WideString.h"
#include "script/interpreter/ScriptEvalContext.h"

// The condition of an if, for or while from the front of the text, read as
// a flag's value from initialiser text: an int or a real counts as true
// when not zero. 0 with `holds` set; 6 for empty text or a value of
// another type; the evaluation's code.
int ReadScriptCondition(int32_t* holds, tCString& text, const ScriptEvalContext& context);
