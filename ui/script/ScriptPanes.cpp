/*
 * Ties each script pane's id to a function that constructs it, so the pane factory can make the
 * pane when its id is asked for.
 */
#include "ui/script/ScriptPanes.h"

#include "ui/manager/PaneFactory.h"
#include "ui/script/BubbleAnnotation.h"
#include "ui/script/BubbleAnnotationEditor.h"
#include "ui/script/ScriptInputPane.h"
#include "ui/script/PlaybackControls.h"
#include "ui/script/RecordControls.h"
#include "ui/script/ScriptPlayer.h"
#include "ui/script/ScriptRecorder.h"
#include "ui/script/ScriptSaver.h"
#include "ui/script/SpotlightEditor.h"

void RegisterScriptPanes() {
  RegisterPaneClass(CTN3PlaybackControls::kPaneId, ConstructPane<CTN3PlaybackControls>);
  RegisterPaneClass(CTN3ScriptPlayer::kPaneId, ConstructPane<CTN3ScriptPlayer>);
  RegisterPaneClass(CTN3ScriptRecordControls::kPaneId, ConstructPane<CTN3ScriptRecordControls>);
  RegisterPaneClass(CTN3ScriptRecorder::kPaneId, ConstructPane<CTN3ScriptRecorder>);
  RegisterPaneClass(CTN3ScriptSaver::kPaneId, ConstructPane<CTN3ScriptSaver>);
  // The spotlight editor brings its own registration function instead of a pane id and constructor
  // here; its place among the other calls carries no dependency visible in them.
  RegisterSpotlightEditorClass();
  RegisterPaneClass(CTN3BubbleAnnotationPane::kPaneId, ConstructPane<CTN3BubbleAnnotationPane>);
  RegisterPaneClass(CTN3ScriptInputPane::kPaneId, ConstructPane<CTN3ScriptInputPane>);
  RegisterPaneClass(CTN3BubbleAnnotationEditor::kPaneId, ConstructPane<CTN3BubbleAnnotationEditor>);
}
