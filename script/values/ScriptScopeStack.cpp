/*
 * Enters and leaves script blocks by moving scopes between a call frame's current one and its
 * stack.
 */
#include "script/values/ScriptScopeStack.h"

#include <utility>

#include "framework/base/Result.h"
#include "framework/base/ShowMessage.h"
#include "script/values/ScriptCallFrame.h"

int ScriptScopeStack::Push(ScriptCallFrame& frame, const tCString& name) {
  ScriptScopeStack& stack = frame.scopes;
  const int count = stack.GetCount();
  if (count >= kMaxScopes) {
    ShowMessage(u"Stack overflow", u"Message");
    return kResultBadParameter;
  }
  // Both steps that can run out of memory come before the move, while the frame is still
  // untouched.
  tCString newName;
  if (newName.Assign(name) != kResultSuccess) return kResultOutOfMemory;
  if (stack.SetSize(count + 1) != kResultSuccess) return kResultOutOfMemory;
  // The move leaves blockId, resumePosition and resumeLine readable in current, so only the other
  // fields are set below.
  stack[count] = std::move(frame.current);
  frame.current.name = std::move(newName);
  frame.current.flowState = kScriptFlowNone;
  frame.current.openLine = frame.line;
  return kResultSuccess;
}

void ScriptScopeStack::Pop(ScriptCallFrame& frame) {
  ScriptScopeStack& stack = frame.scopes;
  const int last = stack.GetCount() - 1;
  if (last < 0) return;
  // Move assignment deletes the inner scope's variables before taking over the outer ones.
  frame.current = std::move(stack[last]);
  stack.RemoveAt(last, 1);
}
