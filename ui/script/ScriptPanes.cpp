#include "ui/script/ScriptPanes.h"

#include "ui/manager/PaneFactory.h"
#include "ui/script/PlaybackControls.h"
#include "ui/script/ScriptPlayer.h"

void RegisterScriptPanes() {
  RegisterPaneClass(CTN3PlaybackControls::kPaneId, ConstructPane<CTN3PlaybackControls>);
  RegisterPaneClass(CTN3ScriptPlayer::kPaneId, ConstructPane<CTN3ScriptPlayer>);
}
