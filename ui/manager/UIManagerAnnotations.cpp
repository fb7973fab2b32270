#include <new>

#include "framework/app/WindowProcedureDepth.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "framework/widgets/ModalLoopDepth.h"
#include "ui/manager/AppString.h"
#include "ui/manager/UIManager.h"

int CTN3UIManager::ShowSpotlightEditor(const CTN3SpotlightData* request) {
  int result = kResultSuccess;
  if (!m_spotlightEditor) {
    const SpotlightEditorConstructor construct = FindSpotlightEditorConstructor();
    m_spotlightEditor.reset(construct ? construct() : nullptr);
    result = m_spotlightEditor ? m_spotlightEditor->Build() : kResultCreateFailed;
  }
  if (result == kResultSuccess) result = m_spotlightEditor->Start(request);
  if (result == kResultSuccess) return kResultSuccess;
  ReportError(kResultCreateFailed, AppString(kSpotlightFailedString));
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
