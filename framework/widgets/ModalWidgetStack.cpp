/*
 * Keeps widget pointers in one shared array: pushing appends, the top is read from the end and
 * removal works backwards.
 */
#include "framework/widgets/ModalWidgetStack.h"

#include "framework/base/Array.h"
#include "framework/base/Result.h"
#include "framework/widgets/Widget.h"

namespace {

tCArray<CWidget*>& Stack() {
  static tCArray<CWidget*> stack;
  return stack;
}

}  // namespace

CWidget* GetTopModalWidget() {
  const tCArray<CWidget*>& stack = Stack();
  return stack.GetCount() ? stack[stack.GetCount() - 1] : nullptr;
}

// The flag is written before the push, so it stays changed even when the stack cannot grow.
int PushModalWidget(CWidget* widget, int sharedTicks) {
  if (!widget) return kResultBadParameter;
  widget->SetModalFlag(sharedTicks ? 1 : 0);
  return Stack().Add(widget);
}

void PopModalWidget() {
  tCArray<CWidget*>& stack = Stack();
  stack.RemoveAt(stack.GetCount() - 1, 1);
}

void RemoveModalWidget(const CWidget* widget) {
  tCArray<CWidget*>& stack = Stack();
  // Counting down keeps the entries still to be checked at their indexes after a removal.
  for (int i = stack.GetCount() - 1; i >= 0; --i)
    if (stack[i] == widget) stack.RemoveAt(i, 1);
}
