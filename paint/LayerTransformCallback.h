#pragma once
#include <cstdint>

class tCCmdTarget;
struct XFormRecord;

// The transform overlay's call for a layer's content: event 0 starts, 1 is
// the first change (announced to the backbone once), 10 and 11 end, any
// other an update. An update that changes the transform sets the
// renderer's live layer transform to it and redraws the window where the
// content was and where it now is. 0, or a failure of the rendering or
// redrawing.
int LayerTransformCallback(tCCmdTarget* layer, uint32_t layerIndex, uint32_t unused,
                           XFormRecord* record, int type);
