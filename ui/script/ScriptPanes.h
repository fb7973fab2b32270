#pragma once

// Gives the pane factory the panes that play and record scripts by their
// pane ids, and the interface manager the spotlight editor; the program
// calls it once when its interface starts.
void RegisterScriptPanes();
