#pragma once
#include "framework/base/Array.h"
#include "script/values/ScriptCallFrame.h"

struct ScriptFileContext;

// The suspended calling frames of one script file, oldest first.
class ScriptCallStack : public tCArray<ScriptCallFrame> {
 public:
  static constexpr int kMaxFrames = 201;

  // Saves the running frame for a call: the saved frame takes its stored
  // scopes and a copy of its current scope's place, while the running frame
  // keeps the current scope with its variables, which the caller then marks
  // as the call boundary and pushes over with the function's scope. 0; 6
  // after telling the user "Stack overflow" when the stack is full; 5
  // without memory. A push that fails changes nothing.
  static int Push(ScriptFileContext& context);
  // Brings the calling frame back when the call returns: the call
  // boundary's variables become its current scope's again, and whatever is
  // left of the function's own scopes is deleted. Nothing with an empty
  // stack.
  static void Pop(ScriptFileContext& context);
};
