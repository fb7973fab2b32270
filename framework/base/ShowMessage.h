#pragma once
#include "framework/base/WideString.h"

// Shows a message box with one OK button, owned by the application's main
// window when there is one; returns the box's answer (1 for OK).
int ShowMessage(const tCString& text, const tCString& caption);
