#pragma once

// Gives the pane factory the preferences and keyboard shortcuts panes by
// their pane ids; the program calls it once when its interface starts.
void RegisterPreferencesPanes();
