#pragma once
#include "framework/base/WideString.h"
#include "script/interpreter/ScriptEvalContext.h"
#include "script/interpreter/ScriptText.h"

// The brackets and separators of a built-in's call. Each takes its
// character and the white space after it when the text begins with it
// exactly (no white space is skipped before it): true; else the text
// stays and the caller refuses the call.
inline bool TakeBuiltinOpening(tCString& text) { return ConsumeScriptPrefix(text, u"("); }
inline bool TakeBuiltinSeparator(tCString& text) { return ConsumeScriptPrefix(text, u","); }
inline bool TakeBuiltinClosing(tCString& text) { return ConsumeScriptPrefix(text, u")"); }

// A number argument of the math, random and noise built-ins: a real, or an
// int passed through a 32-bit float. 0; 6 for no value or another kind; the
// evaluation's code.
int ReadBuiltinNumber(float* out, tCString& text, const ScriptEvalContext& context);
