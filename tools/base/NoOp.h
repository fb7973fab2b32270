#pragma once

// An empty function: the body of clean-up scopes that have nothing to undo.
void NoOp();
