#pragma once
#include "script/values/ScriptFuncList.h"
#include "script/values/ScriptVarList.h"

class ScriptScopeStack;

// A declared name with this prefix (case counts) makes a global variable
// that lives for the whole run; the prefix stays part of its name.
inline constexpr tChar kScriptGlobalPrefix[] = u"global_";
bool IsGlobalScriptName(const tCString& text);

// Declares a variable of the type from the text (its name, then an optional
// initialiser) into the current scope's list, or into the global list for a
// global name; the result is the variable factory's.
int DeclareScriptVariable(CScriptVarList& current, int type, tCString& text,
                          const CScriptVarDef::CVariable* initial, ScriptScopeStack& scopes,
                          CScriptVarList& globals, CScriptFuncList& functions);
