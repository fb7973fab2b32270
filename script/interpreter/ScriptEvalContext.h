#pragma once

class CScriptVarList;
class CScriptFuncList;
class ScriptScopeStack;

// What every evaluation, assignment from text and method call receives and
// hands on unchanged: where names are looked up and functions found.
struct ScriptEvalContext {
  CScriptVarList* variables;  // the current scope's
  ScriptScopeStack* scopes;   // the enclosing scopes of the running call
  CScriptVarList* globals;
  CScriptFuncList* functions;  // the running file's
};
