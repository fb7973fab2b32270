// The installer from its OK button on: the skip list from the unticked
// rows, the report that grows while the package installs, and saving it.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "content/packages/PackageExclusion.h"
#include "content/packages/PackageFile.h"
#include "content/packages/PackageGroup.h"
#include "content/packages/PackageGroupKinds.h"
#include "framework/base/Array.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "framework/widgets/TxWidget.h"
#include "platform/FileOperations.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/ScrollBar.h"
#include "ui/kit/YesNoDialogSetup.h"
#include "ui/manager/UIManager.h"
#include "ui/packages/PackageInstaller.h"
#include "ui/packages/PackageText.h"

namespace {

// Added below a report line's text: with the text's bottom at 23 the row becomes 30 high.
constexpr int kTextMargin = 7;
constexpr int kWrittenIndent = 10;
constexpr int kRenamedIndent = 15;
// Set on the indented file lines; group lines and the closing line have no indent and keep the
// opacity of their resource.
constexpr int kFileLineOpacity = 160;

}  // namespace

// Works by exclusion: the unticked rows become a list of what to leave out, and Install gets that
// list. Once filled, the list is emptied on both paths, on the install path after Install has
// returned, since it was passed by address.
int CTN3PackageInstaller::StartInstall() {
  if (!m_package) return Close(1, 1, 0, 0);
  tCArray<SPackageSkipEntry> skips{-1};
  int items = 0;
  for (const auto& row : m_rows) {
    CWidget* widget = row->widget;
    if (widget->GetUserValue(kValueIsHeader)) continue;
    ++items;
    if (widget->GetUserValue(kValueTicked)) continue;
    CTN3PackageFileGroup* group = m_package->GetGroup(widget->GetUserValue(kValueGroup));
    CTN3PackageFileGroupData* entry =
        group && group->GetEntryCount() ? group->GetEntry(widget->GetUserValue(kValueItem)) : nullptr;
    if (!entry) continue;
    SPackageSkipEntry skip;
    skip.groupKind = group->GetKind();
    skip.groupValue = group->GetValue();
    skip.groupName = group->CopyResourceEntryName();
    skip.fileName = entry->GetFile().GetFileName();
    AppendExclusion(skips, skip);
  }
  // As many skips as file rows means that nothing is ticked, which also holds for a list without
  // files (0 and 0). A notice is shown, and the state and the rows stay as they are.
  if (skips.GetCount() == items) {
    EmptyExclusions(skips);
    CTN3UIManager* manager = GetUIManager();
    if (!manager) return 0;
    CTN3YesNoDialogSetup notice;
    notice.captionId = kPaneId;
    notice.message = PackageText(kNothingTickedString);
    notice.singleButton = 1;
    notice.requester = this;
    manager->ExecuteCommand(kYesNoCommand, CommandParameter::Record(&notice), this);
    return 0;
  }
  // Five files with two skipped leave 3, which takes piece 3 of the count text; a single file
  // takes piece 2.
  const int installing = items - skips.GetCount();
  m_countTail = PackageText(kCountString, 1) + tCString(installing) +
                PackageText(kCountString, installing == 1 ? 2 : 3);
  m_state = kStateInstalling;
  UpdateStatusText(0);
  // The rows can go now that their ticks are in the skip list. The container returns to the top
  // with no height, ready for AddReportRow to stack its lines in it.
  DeleteRows();
  m_rowContainer->SetY(0.0f, 0);
  m_rowContainer->SetHeight(0.0f, 0);
  // Shows the emptied list before Install, which holds up this method until it returns.
  PresentNow();
  EnableButtons(0);
  const int installed = m_package->Install(&skips, CTN3PackageFile::kModeAsk);
  EmptyExclusions(skips);
  if (installed) {
    ReportError(installed, PackageText(kInstallFailedString));
    return Close(0, 0, 0, 0);
  }
  return 0;
}

// Builds one row from the resource, sizes it to its text and stacks it below the earlier ones.
// Until AddChild succeeds the row belongs to this method, so the exits between its creation and
// that point delete it.
int CTN3PackageInstaller::AddReportRow(int code, tCCmdTarget* object, int repaint) {
  if (!m_rowContainer) return 0;
  CWidget* row = CWidget::CreateFromResource(kReportRowId, nullptr, nullptr);
  if (!row) return kResultCreateFailed;
  auto* text = dynamic_cast<CTxWidget*>(row->FindChildById(kReportTextId));
  if (!text) {
    delete row;
    return kResultResourceNotFound;
  }
  tCString line;
  int indent = 0;
  switch (code) {
    // An object of another class fails the cast, which leaves the line empty and so adds no row;
    // the two file cases work the same way.
    case 0:
      if (auto* group = dynamic_cast<CTN3PackageFileGroup*>(object)) {
        tCString title;
        line = PackageText(kGroupLineString) +
               BuildDisplayName(title, group->GetKind(), group->GetValue(), group->GetName());
      }
      break;
    case CTN3PackageFile::kEntryAtDestination:
      if (auto* entry = dynamic_cast<CTN3PackageFileGroupData*>(object)) {
        line = PackageText(kFileLineString, 0) + entry->GetFile().GetFileName();
        indent = kWrittenIndent;
      }
      break;
    case CTN3PackageFile::kEntryRenamed:
      if (auto* entry = dynamic_cast<CTN3PackageFileGroupData*>(object)) {
        line = PackageText(kFileLineString, 0) + entry->GetFile().GetFileName() +
               PackageText(kFileLineString, 1) + tCFRef(entry->GetInstalledName()).GetFileName();
        indent = kRenamedIndent;
      }
      break;
    case CTN3PackageFile::kOutcomeInstalled: line = PackageText(kFinishedString, 0); break;
    default: break;
  }
  if (line.IsEmpty()) {
    delete row;
    return 0;
  }
  // The width shrinks by as much as the left edge moves, so the right edge stays: left 20 and
  // width 200 become 30 and 190 for an indent of 10. This must come before the fitting, which
  // measures the text's height at its width.
  if (indent) {
    text->SetWidth(static_cast<float>(text->GetWidth() - indent), 0);
    text->SetX(static_cast<float>(text->GetFrame().left + indent), 0);
    text->SetOpacity(kFileLineOpacity, 0);
  }
  row->SetHeight(static_cast<float>(FitPackageText(text, line) + kTextMargin), 0);
  if (const int added = m_rowContainer->AddChild(row, 0)) {
    delete row;
    return added;
  }
  // The new row is already counted, so more than one child means earlier rows, and the container's
  // height is where this one starts. Rows of 30 and 23 lie at 0 and 30 and make the container 53
  // high.
  const int top = m_rowContainer->GetChildCount() > 1 ? m_rowContainer->GetHeight() : 0;
  row->SetY(static_cast<float>(top), 0);
  m_rowContainer->SetHeight(static_cast<float>(row->GetFrame().bottom), 0);
  // The newest line stays in sight at the bottom.
  const int overflow = m_listView ? m_listView->GetHeight() - m_rowContainer->GetHeight() : 0;
  // A list 200 high with 260 of rows gives -60, which lifts the container by 60; while the rows
  // fit, the difference is not negative and the container stays at 0.
  m_rowContainer->SetY(static_cast<float>(std::min(overflow, 0)), 0);
  if (m_scrollBar) {
    m_scrollBar->UpdateThumbSize(0);
    m_scrollBar->SyncThumbToContent(0);
  }
  if (repaint) PresentNow();
  return 0;
}

int CTN3PackageInstaller::FinishInstall(int value) {
  // A declined install closes the pane before the state changes, so it does not reach the state
  // that SaveReport asks for.
  if (value == CTN3PackageFile::kOutcomeDeclined) return Close(0, 1, 0, 0);
  m_state = kStateInstalled;
  UpdateStatusText(0);
  EnableButtons(1);
  const struct {
    int id;
    int label;
  } buttons[] = {{kOkId, kDoneString}, {kCancelId, kSaveReportString}};
  for (const auto& button : buttons)
    if (auto* push = dynamic_cast<CTN3PushButton*>(FindControl(button.id)))
      push->SetLabelTextAndFit(PackageText(button.label), 0);
  // Without an object the group and file codes give no text, so kOutcomeInstalled is the one value
  // that adds a closing line here.
  return AddReportRow(value, nullptr, 1);
}

std::vector<tCString> CTN3PackageInstaller::GetReportLines() const {
  // In the order shown, top to bottom, whatever the order of the children.
  std::vector<std::pair<int, tCString>> shown;
  for (int i = 0; m_rowContainer && i < m_rowContainer->GetChildCount(); ++i) {
    CWidget* row = m_rowContainer->GetChildAt(i);
    if (auto* text = dynamic_cast<CTxWidget*>(row->FindChildById(kReportTextId)))
      shown.emplace_back(row->GetFrame().top, text->GetText());
  }
  // The key is the row's top; rows with equal tops keep their order as children.
  std::stable_sort(shown.begin(), shown.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<tCString> lines;
  for (auto& [top, text] : shown) lines.push_back(text);
  return lines;
}

// Answers 0 whatever happens: failures go to the user through ReportError, not to the caller.
int CTN3PackageInstaller::SaveReport() {
  CTN3UIManager* manager = GetUIManager();
  if (m_state != kStateInstalled || !manager || !manager->GetFileChooser()) return 0;
  tCFRef file;
  const int chosen = manager->ChooseFile(kReportKind, 0, m_package ? m_package->GetName() : tCString(), &file);
  // This code ends the save without a message, while other values than 0 are reported.
  if (chosen == kResultHandled) return 0;
  if (chosen) {
    ReportError(chosen, PackageText(kFileFailedString));
    return 0;
  }
  // The last line first, each in UTF-16 with CR LF; a failed write leaves
  // an older report whole.
  std::u16string text;
  const std::vector<tCString> lines = GetReportLines();
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    text += line->View();
    text += u"\r\n";
  }
  // The length is in bytes, two for each UTF-16 unit: a line of 10 with its CR LF takes 24.
  if (platform::WriteFileReplacing(file.GetPath().View(), text.data(),
                                   text.size() * sizeof(char16_t)) != platform::FileOutcome::kDone)
    ReportError(kResultOpenFailed, PackageText(kFileFailedString));
  return 0;
}
