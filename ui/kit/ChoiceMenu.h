#pragma once
#include <cstdint>
#include <optional>

class CTextList;
class tCCmdTarget;

// Opens a control's list of choices as a popup menu at the pointer, the
// entry of the checked value marked, with the control as requester: the
// choice comes back to it as the menu manager's choice message, the list's
// id in the sender's place. Nothing without the interface's menu manager.
void OpenChoiceMenu(CTextList* list, int32_t listId, std::optional<int> checkedValue,
                    tCCmdTarget* requester);
