/*
 * Grows the array by one and moves the running context into the new last slot; popping moves that
 * slot out before removing it, so contexts come back in reverse order.
 */
#include "script/values/ScriptFileStack.h"

#include <utility>

#include "framework/base/Result.h"
#include "framework/base/ShowMessage.h"

int ScriptFileStack::Push(ScriptFileContext& running) {
  const int count = GetCount();
  if (count >= kMaxFiles) {
    ShowMessage(u"File Stack overflow", u"Message");
    return kResultReadWriteFailed;
  }
  // Growing comes before the move, so a refusal leaves the running context whole.
  if (SetSize(count + 1) != kResultSuccess) return kResultOutOfMemory;
  (*this)[count] = std::move(running);
  running.Reset();
  return kResultSuccess;
}

void ScriptFileStack::Pop(ScriptFileContext& receiver) {
  const int last = GetCount() - 1;
  if (last < 0) {
    receiver = ScriptFileContext();
    return;
  }
  receiver = std::move((*this)[last]);
  RemoveAt(last, 1);
}
