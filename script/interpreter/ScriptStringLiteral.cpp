#include "script/interpreter/ScriptStringLiteral.h"

#include "framework/base/Result.h"

int ExpandStringLiteral(tCString&, const ScriptEvalContext&) { return kResultSuccess; }
