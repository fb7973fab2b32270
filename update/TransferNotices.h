#pragma once
#include <cstdint>

#include "framework/base/WideString.h"

// A status line or headline of a transfer to the active backdrop: the text
// travels as the message's sender, its ARGB colour as the payload. The
// send's result.
int SendStatusLine(uint32_t code, const tCString& text, uint32_t colour);

// Shows what a transfer changed at once: the main window's backdrop is
// presented, when there is one.
void PresentMainBackdrop();
