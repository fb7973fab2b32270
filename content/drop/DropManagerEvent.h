#pragma once
#include "framework/base/Array.h"
#include "framework/base/BaseObject.h"
#include "framework/base/FileRef.h"
#include "framework/base/Geometry.h"

class CWidget;
class tCCmdTarget;

// One drop of files, as the drop manager offers it to its target panes
// (message 0xFF001147, payload the event's address). It lives only while
// the drop is handed out: a pane that keeps a file copies its reference.
class CTN3DropManagerEvent : public tCBaseObject {
 public:
  ~CTN3DropManagerEvent() override = default;

  // The files that can be opened; never null while the event is offered.
  const tCArray<tCFRef>* files = nullptr;
  // The pointer on the screen at the drop.
  tCPoint point;
  // The pane that takes the drop sets itself here; the offer then ends.
  tCCmdTarget* taker = nullptr;
  // The widget under the pointer, of whichever window it lies over; null
  // for none.
  CWidget* widget = nullptr;
};
