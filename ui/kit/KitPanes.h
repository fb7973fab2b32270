#pragma once

// Gives the pane factory the kit's dialogs and prompts by their pane ids;
// the program calls it once when its interface starts.
void RegisterKitPanes();
