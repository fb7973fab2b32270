// How files enter the package creator's groups: one insertion, the check
// of a file against its group's kind, tool presets redirected to their
// own tool's group, and dropped files.
#include <memory>
#include <new>

#include "content/drop/DropManagerEvent.h"
#include "content/library/SizePreset.h"
#include "content/library/SwatchFile.h"
#include "content/packages/PackageGroupKinds.h"
#include "content/presets/ToolPreset.h"
#include "content/stickers/StickerSheetHeader.h"
#include "framework/base/BasePath.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageImport.h"
#include "framework/widgets/CoWidget.h"
#include "script/recorder/ScriptTextFormats.h"
#include "ui/packages/PackageCreator.h"
#include "ui/packages/PackageCreatorStrings.h"
#include "ui/packages/PackageText.h"

namespace {

constexpr int32_t kStickerSprayCommand = static_cast<int32_t>(0xB2DFA075u);

// A kind without a name here falls to the default in CheckFileForGroup, so its group accepts no
// files.
enum GroupKind { kStickers = 1, kToolPresets, kStencils, kSwatches, kSizePresets, kPickers,
                 kPaperGrains, kCanvasPresets, kScripts };

}  // namespace

// Returns 1 if the group may take the file. The tool command is written in one case only, for a
// readable preset made for another tool, so a caller that sets it to -1 beforehand can tell a
// wrong group from a wrong file.
int CTN3PackageCreator::CheckFileForGroup(int group, const tCString& path,
                                          int32_t* toolCommand) const {
  const tCFRef file(path);
  tCFile stream;
  // A folder opens for reading too, and is no content file.
  if (path.IsEmpty() || !RegularFileExists(file) || stream.Open(&file, kFileRead)) return 0;
  const CWidget* row = FindGroupRow(group);
  if (!row) return 0;
  switch (row->GetUserValue(kValueKind)) {
    case kStickers: return IsStickerSheetFile(&stream) ? 1 : 0;
    case kToolPresets: {
      CTN3ToolPreset preset;
      if (!CTN3ToolPreset::IsToolPresetStream(&stream) || preset.Read(&file, 1)) return 0;
      // The sheet a sticker-spray preset uses is not looked up yet: the
      // preset goes in alone.
      if (row->GetUserValue(kValueToolCommand) == preset.GetToolCommand()) return 1;
      if (toolCommand) *toolCommand = preset.GetToolCommand();
      return 0;
    }
    case kStencils:
    case kPickers:
    case kPaperGrains: return IsLoadableImage(&stream) ? 1 : 0;
    case kSwatches: return IsSwatchFile(&stream, nullptr) ? 1 : 0;
    case kSizePresets: return IsSizePresetStream(&stream) ? 1 : 0;
    // Canvas presets have no check of their own yet: a file that opens.
    case kCanvasPresets: return 1;
    case kScripts: return IsScriptFile(&file) ? 1 : 0;
    default: return 0;
  }
}

// Finds or makes a group of the same kind and name for the preset's own tool. A preset of tool B
// added to group X of tool A thus lands in group X of tool B. The nested AddFile goes no further,
// since the tool commands now match.
int CTN3PackageCreator::AddFileToToolGroup(CWidget* groupRow, const tCString& path,
                                           int32_t toolCommand, int report) {
  const int index = IndexOf(groupRow);
  if (index < 0) return 0;
  const int kind = groupRow->GetUserValue(kValueKind);
  const tCString name = GetRowName(index);
  CWidget* sibling = FindGroupRowByName(kind, name, toolCommand);
  if (!sibling) sibling = AddGroup(kind, name, 0, toolCommand);
  return sibling ? AddFile(sibling, path, report) : 0;
}

// A result of 0 means that the row was added or that a failure was already reported. With report
// 0, an unsuitable or duplicate file gives kResultHandled without a message, which AddDroppedFiles
// counts as refused.
int CTN3PackageCreator::AddFile(CWidget* groupRow, const tCString& path, int report) {
  const int groupIndex = IndexOf(groupRow);
  if (groupIndex < 0 || !IsGroupRow(groupIndex)) {
    ReportError(kResultCreateFailed, PackageText(kNoGroupString));
    return 0;
  }
  const int group = groupRow->GetUserValue(kValueGroup);
  const auto refuse = [report](int stringId) {
    if (!report) return kResultHandled;
    ReportError(kResultReadWriteFailed, PackageText(stringId));
    return 0;
  };
  // Duplicates are refused within this group only; the same path may stand in another group.
  if (ContainsFile(group, path)) return refuse(kAlreadyInGroupString);
  int32_t toolCommand = -1;
  if (!CheckFileForGroup(group, path, &toolCommand)) {
    if (toolCommand != -1) return AddFileToToolGroup(groupRow, path, toolCommand, 1);
    return refuse(kUnsuitableFileString);
  }
  const auto fail = [] {
    ReportError(kResultCreateFailed, PackageText(kRowNotMadeString));
    return 0;
  };
  std::unique_ptr<CWidget> widget(CCoWidget::CreateFromResource(kFileRowId, nullptr, nullptr));
  // Declared after the widget, so that on an early return the row and its buttons are destroyed
  // before the widget they are bound to.
  auto row = std::unique_ptr<SRow>(new (std::nothrow) SRow());
  if (!widget || !row || !m_list) return fail();
  row->name = path;
  // The file row repeats its group's number, which is how a drop on it finds the group row.
  widget->SetUserValue(kValueGroup, group);
  widget->SetUserValue(kValueKind, groupRow->GetUserValue(kValueKind));
  SetPackageText(widget->FindChildById(kFileNameId), tCFRef(path).GetFileName());
  CWidget* remove = widget->FindChildById(kRemoveButtonId);
  if (!remove) return fail();
  if (auto button = BindButton(remove, kRemoveButtonId)) row->buttons.push_back(std::move(button));
  CWidget* added = widget.get();
  if (const int joined = m_list->AddChild(added, 0)) return joined;
  // Given up only once the list has accepted the widget; until then every early return still
  // deletes it.
  widget.release();
  row->widget = added;
  CTN3ControlList::LetEventsThrough(added);
  for (const auto& button : row->buttons) CTN3ControlList::LetEventsThrough(button->GetWidget());
  // Behind the last row of its group.
  int index = groupIndex + 1;
  while (index < GetRowCount() && !IsGroupRow(index)) ++index;
  // With group rows at 0 and 3 and files at 1 and 2, a file for the first group goes in at 3 and
  // the second group moves to 4.
  m_rows.insert(m_rows.begin() + index, std::move(row));
  m_modified = 1;
  LayoutRows(index - 1, 0);
  // The 1 expands the group, so that the new row is not hidden in a collapsed one.
  if (groupRow->GetUserValue(kValueCollapsed)) SetGroupCollapsed(group, 1, 0);
  ScrollToRow(added, report);
  return 0;
}

// Adds the files with report 0, so that quiet refusals are counted and told in one message. A null
// groupRow does nothing, which OnFilesDropped relies on when it finds no row.
void CTN3PackageCreator::AddDroppedFiles(CWidget* groupRow, CTN3DropManagerEvent* event) {
  if (!groupRow || !event || !event->files) return;
  int refused = 0;
  for (int i = 0; i < event->files->GetCount(); ++i)
    if (AddFile(groupRow, (*event->files)[i].GetPath(), 0)) ++refused;
  if (refused) ReportError(kResultReadWriteFailed, PackageText(kSomeNotAddedString));
  Present(1);
}

int CTN3PackageCreator::OnFilesDropped(CTN3DropManagerEvent* event) {
  if (!event || !event->files || event->files->GetCount() == 0 || !event->widget) return 0;
  // Only a drop on this pane: a window may hold other panes as well.
  CWidget* frame = GetMainWidget();
  if (!frame || !(event->widget == frame || event->widget->IsDescendantOf(frame))) return 0;
  // Set before the target is looked at, so a drop on this pane counts as taken even when no file
  // goes in.
  event->taker = this;
  CWidget* target = event->widget;
  switch (target->GetId()) {
    case kPreviewId: {
      tCFile file;
      // Only the first dropped file is considered for the preview, and one that is not a loadable
      // image is passed over without a message.
      if (file.Open(&(*event->files)[0], kFileRead) || !IsLoadableImage(&file)) return 0;
      auto image = std::unique_ptr<CImage>(new (std::nothrow) CImage());
      if (!image) return 0;
      if (const int loaded = LoadImage(&file, image.get(), nullptr)) {
        ReportError(loaded, PackageText(kImageNotLoadedString));
        return 0;
      }
      // The image is destroyed when this returns, so SetPreviewImage must not hold on to the
      // pointer.
      return SetPreviewImage(1, image.get());
    }
    case kGroupRowId:
      AddDroppedFiles(IndexOf(target) >= 0 ? target : nullptr, event);
      return 0;
    case kFileRowId:
      AddDroppedFiles(FindGroupRow(target->GetUserValue(kValueGroup)), event);
      return 0;
    case kGroupLabelId:
    case kExpandIndicatorId:
    case kFileNameId:
    case kRemoveButtonId:
    case kGroupMenuButtonId:
    case kRenameButtonId:
      // The target is a part of a row, and its parent carries the group's number, whether that is
      // a group row or a file row.
      if (CWidget* row = target->GetParent(); row && IndexOf(row) >= 0)
        AddDroppedFiles(FindGroupRow(row->GetUserValue(kValueGroup)), event);
      return 0;
    default: return 0;
  }
}
