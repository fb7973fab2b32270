#pragma once

class tCCmdTarget;

// The controls, and the managers the backbone keeps, that exist now,
// process-wide: they are neither panes nor interface objects, yet request
// prompts and popup menus whose answers come later. Each joins as it is
// made and leaves as it goes.
void AddLiveControl(const tCCmdTarget* control);
void RemoveLiveControl(const tCCmdTarget* control);
bool IsLiveControl(const tCCmdTarget* target);
