#include "ui/script/BubbleAnnotationEditor.h"

#include "framework/base/Result.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/Widget.h"
#include "script/recorder/ScriptManager.h"
#include "tools/base/ApplicationHighlight.h"
#include "tools/base/CanvasHighlight.h"
#include "tools/base/StrokeCanvas.h"
#include "ui/kit/TextEdit.h"
#include "ui/manager/AppString.h"
#include "ui/manager/BubbleAnnotationData.h"
#include "ui/manager/UIManager.h"

namespace {

// The middle of the main window's view, as a spot of the painting when
// there is a canvas.
tCPointF ViewCentre() {
  CTN3UIManager* ui = GetUIManager();
  const CWidget* backdrop = ui ? ui->GetBackdrop() : nullptr;
  tCPointF centre;
  if (backdrop)
    centre = {static_cast<float>(backdrop->GetWidth()) / 2.0f,
              static_cast<float>(backdrop->GetHeight()) / 2.0f};
  CCanvasHighlightOverlayManager* highlight = GetApplicationCanvasHighlight();
  CStrokeCanvas* canvas = highlight ? highlight->GetCanvas() : nullptr;
  return canvas ? canvas->WindowToCanvas(centre) : centre;
}

}  // namespace

CTN3BubbleAnnotationEditor::CTN3BubbleAnnotationEditor() {
  m_layoutId = kPaneId;
  m_titleStringId = kPaneId;
  m_modal = 1;
  m_releaseAfterClose = 1;
  m_hasFrameMenu = 0;
}

int CTN3BubbleAnnotationEditor::BuildControls(int64_t, int64_t) {
  CWidget* body = GetBody();
  CWidget* field = body ? body->FindChildById(kTextId) : nullptr;
  if (!field || !m_controls.Bind<CTN3TextEdit>(field, this, 0, kTextId)) return kResultCreateFailed;
  return 0;
}

int CTN3BubbleAnnotationEditor::Refresh(int, int, int64_t request, int64_t) {
  const auto* words = PointerOf<const int32_t>(request);
  if (!words) return kResultBadParameter;
  m_pausing = words[0];
  m_openingMode = words[1];
  if (CTN2Control* field = FindControl(kTextId))
    if (CTxEdWidget* text = field->GetTextWidget()) text->SetText(AppString(kDefaultTextString), 1, 0);
  return 0;
}

int CTN3BubbleAnnotationEditor::OnOpened() {
  CTN2Control* field = FindControl(kTextId);
  CTxEdWidget* text = field ? field->GetTextWidget() : nullptr;
  if (!text) return 0;
  text->TakeFocus(1);
  text->SelectAll(1);
  return 0;
}

int CTN3BubbleAnnotationEditor::RecordNote(const tCString& text) {
  CScriptManager* script = GetApplicationScriptManager();
  if (!script || text.IsEmpty()) return 0;
  const tCPointF anchor = ViewCentre();
  const tCPoint size(static_cast<int>(kNoteWidth), static_cast<int>(kNoteHeight));
  if (m_pausing)
    return script->RecordNoteBox(text, size, anchor, kTailSide, kTailPosition, -1);
  const int id = script->TakeNoteNumber();
  CTN3BubbleAnnotationData note(id, 0, text);
  note.recordsDismissal = 1;
  note.anchor = anchor;
  note.size = {kNoteWidth, kNoteHeight};
  note.tailSide = kTailSide;
  note.tailPosition = kTailPosition;
  CTN3UIManager* ui = GetUIManager();
  if (!ui || ui->ShowBubbleAnnotation(&note)) return 0;
  return script->RecordNoteBox(text, size, anchor, kTailSide, kTailPosition, id);
}

int CTN3BubbleAnnotationEditor::Accept(int buttonId) {
  if (buttonId == kOkId) {
    CTN2Control* field = FindControl(kTextId);
    if (field) RecordNote(field->GetText());
  }
  if (CScriptManager* script = GetApplicationScriptManager())
    if (m_openingMode != kScriptRecordingPaused) script->SetPaused(0);
  return Close(0, 1, buttonId, 0);
}
