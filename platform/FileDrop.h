#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Messages.h"

namespace platform {

// Files dropped on a window arrive as the drop-files message whose wParam
// is a drop handle; the receiver reads the paths and finishes the drop.

// Makes a drop of the paths at the client point (backends and tests).
uintptr_t CreateFileDrop(std::vector<std::u16string> paths, int x, int y);
// Posts the drop-files message with a new drop to the window when it
// accepts files; false when it does not (or is unknown), and nothing is
// made then.
bool PostFileDrop(WindowHandle window, std::vector<std::u16string> paths, int x, int y);

// Whether the window takes dropped files (off until asked for, and never
// while it is disabled).
void DragAcceptFiles(WindowHandle window, bool accept);
bool AcceptsDroppedFiles(WindowHandle window);

// 0 for an unknown or finished drop.
int GetDroppedFileCount(uintptr_t drop);
// False for an index outside the drop or an unknown drop.
bool GetDroppedFile(uintptr_t drop, int index, std::u16string& path);
// Frees the drop; its handle is unknown afterwards.
void FinishFileDrop(uintptr_t drop);

}  // namespace platform
