#pragma once
#include "framework/base/Array.h"

class CTextList;
class tCCmdTarget;

// Opens the transform overlay's context menu at the pointer: the entries
// (each value a string id), the values shown checked and disabled, and the
// overlay as the requester the choice comes back to. The interface, which
// sits above the tools, registers it; without one no menu opens.
using XFormMenuPresenter = int (*)(CTextList* entries, tCArray<int>* checked,
                                   tCArray<int>* disabled, tCCmdTarget* requester);

XFormMenuPresenter GetXFormMenuPresenter();
void SetXFormMenuPresenter(XFormMenuPresenter presenter);
