#pragma once

class CWidget;

// The program-wide stack of widgets that take all input while they are
// open (popups, menus, prompts), whichever window they are in. The top is
// the last one pushed. Not owned.
CWidget* GetTopModalWidget();
// Writes the widget's modal flag (0: ticks go to it alone; 1: ticks still
// reach the whole tree) and pushes it; 0, 5 when the stack cannot grow, 6
// for a null widget.
int PushModalWidget(CWidget* widget, int sharedTicks);
// Nothing for an empty stack.
void PopModalWidget();
// Every entry of the widget, wherever it stands.
void RemoveModalWidget(const CWidget* widget);
