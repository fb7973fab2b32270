#include "ui/script/ScriptPanes.h"

#include "ui/manager/PaneFactory.h"
#include "ui/script/PlaybackControls.h"

void RegisterScriptPanes() {
  RegisterPaneClass(CTN3PlaybackControls::kPaneId, ConstructPane<CTN3PlaybackControls>);
}
