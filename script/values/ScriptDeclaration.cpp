/*
 * Picks the list for a declared variable by its name's prefix and leaves the creation to the
 * factory.
 */
#include "script/values/ScriptDeclaration.h"

#include "script/values/ScriptVariableFactory.h"

bool IsGlobalScriptName(const tCString& text) { return text.View().starts_with(kScriptGlobalPrefix); }

int DeclareScriptVariable(CScriptVarList& current, int type, tCString& text,
                          const CScriptVarDef::CVariable* initial, ScriptScopeStack& scopes,
                          CScriptVarList& globals, CScriptFuncList& functions) {
  // Holds the current scope even for a global name, whose initialiser still belongs to the
  // declaring scope.
  const ScriptEvalContext context{&current, &scopes, &globals, &functions};
  return CreateScriptVariable(IsGlobalScriptName(text) ? globals : current, type, text, initial,
                              context);
}
