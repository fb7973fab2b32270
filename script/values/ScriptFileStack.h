#pragma once
#include "framework/base/Array.h"
#include "script/values/ScriptFileContext.h"

// The suspended calling script files, oldest first.
class ScriptFileStack : public tCArray<ScriptFileContext> {
 public:
  static constexpr int kMaxFiles = 11;

  // Suspends the running context for a nested script file: the stack takes
  // everything it holds, and it is left empty and reset for the new file,
  // its first scope keeping the block id. 0; 16 after telling the user
  // "File Stack overflow" when the stack is full; 5 without memory. A push
  // that fails changes nothing.
  int Push(ScriptFileContext& running);
  // Moves the top context into the receiver, whose old contents are
  // deleted; an empty stack gives the receiver a new, empty context.
  void Pop(ScriptFileContext& receiver);
};
