#pragma once
#include <cstdint>

class tCCmdTarget;
struct CTN3MenuInfo;

// Opens the interface's popup menu at the pointer for the requester, which
// hears the choice: the description alone, or a request the caller filled
// (disabled items, custom data). Nothing without a menu manager.
void ShowPopupMenuAtCursor(int32_t descriptionId, tCCmdTarget* requester);
void ShowPopupMenuAtCursor(const CTN3MenuInfo& request, tCCmdTarget* requester);
