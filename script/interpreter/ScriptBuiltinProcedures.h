#pragma once
#include "framework/base/WideString.h"
#include "script/interpreter/ScriptEvalContext.h"

// Runs the statement as the built-in procedure the word names: 0 when it
// names none (the text untouched), 2 when the procedure ran, else its
// failure. No word names a procedure yet.
int CallBuiltinProcedure(const tCString& word, int wordLength, tCString& text,
                         const ScriptEvalContext& context);
