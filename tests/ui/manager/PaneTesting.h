#pragma once
#include "framework/widgets/XFormWidget.h"
#include "ui/manager/Pane.h"

// A pane around a frame the test made, in place of one built from the
// resources.
class FramedPane : public CTN3Pane {
 public:
  FramedPane(int paneId, CXFormWidget* frame) : CTN3Pane(paneId) { AdoptFrame(frame); }
};
