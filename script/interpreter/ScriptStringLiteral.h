#pragma once
#include "framework/base/WideString.h"
#include "script/interpreter/ScriptEvalContext.h"

// Rewrites the text of a string literal in place before it becomes a value:
// the escapes \" \t \n \r and \\ (in that order, each over the whole text),
// then each "%%name" or "%%name[index]" replaced by the variable's value as
// text while the text is shorter than 10000 characters, then "\%" to "%".
// A name that no variable has stays as written; inserted text is never
// searched again. 0; 6 for "%%" ending the text or a subscript without its
// "]"; the index evaluation's or the element's code.
int ExpandStringLiteral(tCString& literal, const ScriptEvalContext& context);
