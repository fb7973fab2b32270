/*
 * Shows and closes two kinds of annotation: one spotlight editor, kept in a member and reused
 * between requests, and bubbles, each a new pane registered among the open ones. Both report a
 * failed start, but only the bubble path also returns the failure.
 */
#include <memory>
#include <new>

#include "framework/app/WindowProcedureDepth.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "framework/widgets/ModalLoopDepth.h"
#include "ui/manager/AppString.h"
#include "ui/manager/Pane.h"
#include "ui/manager/PaneFactory.h"
#include "ui/manager/UIManager.h"

int CTN3UIManager::ShowSpotlightEditor(const CTN3SpotlightData* request) {
  int result = kResultSuccess;
  if (!m_spotlightEditor) {
    const SpotlightEditorConstructor construct = FindSpotlightEditorConstructor();
    m_spotlightEditor.reset(construct ? construct() : nullptr);
    // Build runs only for a newly made editor. With no constructor the pointer stays null, and the
    // failure code keeps Start from being called through it.
    result = m_spotlightEditor ? m_spotlightEditor->Build() : kResultCreateFailed;
  }
  if (result == kResultSuccess) result = m_spotlightEditor->Start(request);
  if (result == kResultSuccess) return kResultSuccess;
  ReportError(kResultCreateFailed, AppString(kSpotlightFailedString));
  // Dropping the editor makes the next request construct and build a new one.
  CloseSpotlightEditor();
  return kResultSuccess;
}

void CTN3UIManager::CloseSpotlightEditor() {
  if (!m_spotlightEditor) return;
  // Finish comes from a click or key the editor's widgets still handle.
  if (GetModalLoopDepth() > 0 || GetWindowProcedureDepth() > 0)
    m_retiredSpotlightEditors.push_back(std::move(m_spotlightEditor));
  else
    m_spotlightEditor.reset();
}

int CTN3UIManager::CloseBubbleAnnotations(int64_t noteId) {
  return Broadcast(kMessageCloseBubbles, this, noteId, 1);
}

int CTN3UIManager::ShowBubbleAnnotation(const CTN3BubbleAnnotationData* note) {
  const PaneConstructor construct = FindPaneConstructor(kBubbleAnnotationPane);
  std::unique_ptr<CTN3Pane> bubble(construct ? construct() : nullptr);
  // Several bubbles may be up at once, so each is made afresh rather than
  // found among the open panes.
  int result = bubble && note ? kResultSuccess : kResultCreateFailed;
  if (result == kResultSuccess)
    result = bubble->BuildFrame(this, nullptr, PayloadOf(note), 0) ? kResultCreateFailed : 0;
  // The unique_ptr still owns the pane here, so a failed registration deletes it on return.
  if (result == kResultSuccess) result = AddOpenPane(bubble.get());
  if (result == kResultSuccess) {
    CTN3Pane* shown = bubble.release();
    if (shown->Open(0, 1, 0, 0, this) == kResultSuccess) return kResultSuccess;
    // After release() nothing deletes the pane automatically, so a failed Open must hand it to
    // ReleasePane.
    ReleasePane(shown);
    result = kResultCreateFailed;
  }
  ReportError(kResultCreateFailed, AppString(CTN3Pane::kFrameFailedString));
  return result;
}
