#pragma once

// Gives the pane factory the preferences pane by its pane id; the program
// calls it once when its interface starts.
void RegisterPreferencesPanes();
