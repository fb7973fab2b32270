#pragma once

// Puts the string prompt and the multi-line string prompt into the pane
// factory under their pane ids; the program calls it once when its
// interface starts.
void RegisterPromptPanes();
