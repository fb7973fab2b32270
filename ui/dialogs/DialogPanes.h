#pragma once

// Gives the pane factory the one-off dialogs by their pane ids; the program
// calls it once when its interface starts.
void RegisterDialogPanes();
