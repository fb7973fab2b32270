/*
 * Turns a list of dropped files into one follow-up action. Refresh filters the list into m_files,
 * a button or key closes the pane with a number, OnClosing stores that number in m_choice, and
 * OnHidden passes it to ActOnChoice, which runs the matching command. The work therefore starts
 * after the dialog is hidden, not while the modal pane is still up. Files are opened again at that
 * point, so one that has vanished since the check has to be tolerated.
 */
#include "ui/dialogs/DropDialog.h"

#include "framework/app/AppBase.h"
#include "framework/app/WinWindow.h"
#include "framework/base/File.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImageImport.h"
#include "framework/text/TextRenderer.h"
#include "framework/widgets/PanePlacement.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/XFormWidget.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/YesNoDialogSetup.h"
#include "ui/manager/ScriptControl.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kEnterKey = 13;
constexpr int kEscapeKey = 27;
constexpr int kButtonCount = 5;
constexpr int64_t kButtonLabels[kButtonCount] = {0xB2D06006, 0xB2D06007, 0xB2D06008, 0xB2D06009,
                                                 0xB2D05E0F};
constexpr uint32_t kMessageSound = 0xFF00001Fu;
constexpr int kOpeningSound = 2;
constexpr uint32_t kShowYesNoDialog = 0xB2DFA164u;
// The notice that no painting is made while a script records: the
// "File New" command's own, under the dialog's title, with one button.
constexpr int kNoNewPaintingText = static_cast<int>(0xB2DFA042u);
constexpr int kNoticeButtonLabel = static_cast<int>(0xB2D05E10u);
constexpr int kRecordingMode = 1;
constexpr int kRecordingPausedMode = 2;

// OpenExisting returns non-zero on failure, so a file that cannot be opened counts as no image.
bool OpensAsImage(const tCFRef& file) {
  tCFile stream;
  if (stream.OpenExisting(&file, kFileRead)) return false;
  return IsLoadableImage(&stream) != 0;
}

}  // namespace

CTN3DropDialog::CTN3DropDialog() : CTN3Pane(kPaneId) {
  m_titleStringId = kTitleString;
  m_modal = 1;
  m_releaseAfterClose = 1;
  m_hasFrameMenu = 0;
}

CTN3DropDialog::~CTN3DropDialog() { m_controls.Clear(); }

// The controls are bound to widgets, so they are released before the base class destroys those
// widgets.
int CTN3DropDialog::DestroyWidgets() {
  m_controls.Clear();
  return CTN3Pane::DestroyWidgets();
}

int CTN3DropDialog::Build(int64_t, int64_t) {
  m_frame->SetKeyDownHandler(OnKey, reinterpret_cast<intptr_t>(this));
  // The button ids run without a gap from 128501, so i picks both widget and label: i = 2 gives
  // 128503, the tracing button, with the third label. A button missing from the layout is skipped.
  for (int i = 0; i < kButtonCount; ++i) {
    if (CWidget* widget = m_content->FindChildById(kNewPaintingButton + i))
      m_controls.Bind<CTN3PushButton>(widget, this, kButtonLabels[i], -1);
  }
  auto* question = dynamic_cast<CTxWidget*>(m_content->FindChildById(kQuestionText));
  if (!question) return kResultCreateFailed;
  // The question's height depends on how its text wraps at the current width. It must be set
  // before the frame is read: a question whose bottom then lies at 100 makes the dialog 280 high.
  const int height = question->GetRenderer().GetTextHeight(question->GetText(), question->GetWidth());
  question->SetHeight(static_cast<float>(height), 0);
  SetHeight(question->GetFrame().bottom + kButtonsHeight, 0);
  if (CTN3UIManager* manager = GetUIManager()) ApplyTint(manager->GetInterfaceTint(), 0);
  return 0;
}

// A file that cannot be opened is left out as a file that holds no image
// is: one unreadable file among good ones does not keep the others from
// being offered.
int CTN3DropDialog::Refresh(int, int, int64_t first, int64_t) {
  if (CWinWindow* main = GetMainWindow()) main->BringToTop();
  const auto* files = PointerOf<const tCArray<tCFRef>>(first);
  // Without a new list the pane also skips the reset and the placement below.
  if (!files) return m_files.GetCount() ? 0 : kResultHandled;
  // The kept list is replaced, not extended. The caller's list must not be m_files itself, or it
  // would be empty before the loop reads it.
  m_files.RemoveAll();
  for (int i = 0; i < files->GetCount(); ++i) {
    const tCFRef& file = (*files)[i];
    if (OpensAsImage(file)) m_files.Add(file);
  }
  if (!m_files.GetCount()) return kResultHandled;
  m_choice = 0;
  m_controls.ResetHighlights();
  PanePlacement placement;
  placement.xCentre = 1;
  placement.yCentre = 1;
  m_frame->PlaceOnScreen(placement, kPlacementMainWindow, 0);
  SendToBackdrop(kMessageSound, this, kOpeningSound);
  return 0;
}

int CTN3DropDialog::OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t, int) {
  if (code != kMessageControlClick) return 0;
  auto* control = dynamic_cast<CTN2Control*>(sender);
  if (!control) return 0;
  const int id = control->GetControlId();
  // Relies on the button ids being consecutive. Cancel passes too and closes with 128505, which
  // ActOnChoice treats as no choice.
  if (id < kNewPaintingButton || id > kCancelButton) return 0;
  return Close(0, 1, id, 0);
}

// The data value is the dialog pointer that Build registered. Enter closes with 124801 and Escape
// with 0; neither matches a case in ActOnChoice, so no command follows.
int CTN3DropDialog::OnKey(intptr_t data, CWidget* widget, CWidget** handled, int key) {
  auto* dialog = reinterpret_cast<CTN3DropDialog*>(data);
  if (key != kEnterKey && key != kEscapeKey) return 0;
  if (handled) *handled = widget;
  return dialog->Close(0, 1, key == kEnterKey ? kEnterResult : 0, 0);
}

// Receives the number that was given to Close and keeps its low 32 bits for OnHidden.
int CTN3DropDialog::OnClosing(int, int, int64_t first, int64_t) {
  m_choice = static_cast<int>(first & 0xFFFF'FFFF);
  return 0;
}

void CTN3DropDialog::OnHidden() { ActOnChoice(); }

int CTN3DropDialog::OnOpened() {
  if (CWinWindow* main = GetMainWindow()) main->Flash();
  return 0;
}

void CTN3DropDialog::ApplyTint(uint32_t colour, int redraw) {
  m_controls.SetTint(colour);
  if (redraw && m_content) m_content->Present();
}

// Once per choice: a later close of the hidden dialog repeats nothing.
int CTN3DropDialog::ActOnChoice() {
  // Cleared before the command runs, so a nested call made during the command finds 0 and does
  // nothing.
  const int choice = m_choice;
  m_choice = 0;
  switch (choice) {
    case kNewPaintingButton:
      return OpenAsPainting();
    case kLayersButton:
      return ImportEach(kLayerImportCommand);
    case kTracingButton:
      return UseFirstAsTracing();
    case kReferencesButton:
      return AddReferences();
    default:
      return 0;
  }
}

int CTN3DropDialog::OpenAsPainting() {
  CTN3UIManager* manager = GetUIManager();
  if (!manager || !m_files.GetCount()) return 0;
  const CTN3ScriptControl* script = manager->GetScriptControl();
  // Without a script control the mode counts as 0 and the import goes ahead.
  const int mode = script ? script->GetMode() : 0;
  if (mode == kRecordingMode || mode == kRecordingPausedMode) {
    CTN3YesNoDialogSetup notice;
    notice.caption = manager->GetUIString(kTitleString);
    notice.message = manager->GetUIString(kNoNewPaintingText);
    notice.yesLabelId = kNoticeButtonLabel;
    notice.singleButton = 1;
    manager->ExecuteCommand(kShowYesNoDialog, CommandParameter::Record(&notice), nullptr);
    return 0;
  }
  return manager->ExecuteCommand(kFileImportCommand, CommandParameter::Record(&m_files[0]),
                                 nullptr);
}

int CTN3DropDialog::ImportEach(uint32_t command) {
  CTN3UIManager* manager = GetUIManager();
  if (!manager) return 0;
  for (int i = 0; i < m_files.GetCount(); ++i) {
    tCFile stream;
    // A file that no longer opens is passed over and the rest are still imported.
    if (stream.OpenExisting(&m_files[i], kFileRead)) continue;
    manager->ExecuteCommand(command, CommandParameter::Record(static_cast<tCStream*>(&stream)),
                            nullptr);
  }
  return 0;
}

int CTN3DropDialog::UseFirstAsTracing() {
  CTN3UIManager* manager = GetUIManager();
  if (!manager) return 0;
  for (int i = 0; i < m_files.GetCount(); ++i) {
    tCFile stream;
    if (stream.OpenExisting(&m_files[i], kFileRead)) continue;
    // Returning here ends the search at the first file that opens, whatever the command answers.
    // If the first of three files is gone, the second is used and the third is not tried.
    return manager->ExecuteCommand(
        kTracingCommand, CommandParameter::Record(static_cast<tCStream*>(&stream)), nullptr);
  }
  return 0;
}

// The reference loader takes file references and opens each itself.
int CTN3DropDialog::AddReferences() {
  CTN3UIManager* manager = GetUIManager();
  if (!manager) return 0;
  for (int i = 0; i < m_files.GetCount(); ++i)
    manager->ExecuteCommand(kReferenceCommand, CommandParameter::Record(&m_files[i]), nullptr);
  return 0;
}
