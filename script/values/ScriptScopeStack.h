#pragma once
#include "framework/base/Array.h"
#include "framework/base/WideString.h"
#include "script/values/ScriptScope.h"

struct ScriptCallFrame;

// The scopes around a call frame's current one, outermost first.
class ScriptScopeStack : public tCArray<ScriptScope> {
 public:
  static constexpr int kMaxScopes = 201;

  // Destroys every stored scope with its variables.
  void Clear() { RemoveAll(); }

  // Moves the frame's current scope onto its stack and makes a fresh one
  // of that name current, opened on the frame's line, keeping the block id
  // and resume point of the scope around it. 0; 6 after telling the user
  // "Stack overflow" when the stack is full; 5 without memory. A push that
  // fails changes nothing.
  static int Push(ScriptCallFrame& frame, const tCString& name);
  // Deletes the current scope's variables and makes the scope around it
  // current again, as it was. Nothing with an empty stack.
  static void Pop(ScriptCallFrame& frame);
};
