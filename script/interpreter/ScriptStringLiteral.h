#pragma once
#include "framework/base/WideString.h"
#include "script/interpreter/ScriptEvalContext.h"

// Rewrites the text of a string literal in place before it becomes a
// value: 0, or a failure. The text is taken as it stands for now.
int ExpandStringLiteral(tCString& literal, const ScriptEvalContext& context);
