#pragma once

// Gives the pane factory the content panes by their pane ids; the program
// calls it once when its interface starts.
void RegisterContentPanes();
