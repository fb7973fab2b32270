#pragma once

// Gives the pane factory the panes that play scripts by their pane ids;
// the program calls it once when its interface starts.
void RegisterScriptPanes();
