// The package creator's texts, preview and groups. Each text and group
// operation either opens a prompt (apply 0) and returns, or applies the
// answer it is given: the prompt's reply or what a project file held.
#include <iterator>
#include <memory>
#include <new>

#include "content/packages/PackageGroupKinds.h"
#include "framework/app/AppBase.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageImport.h"
#include "framework/imaging/Resampling.h"
#include "framework/text/TextList.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/ImWidget.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/MenuInfo.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/StringPromptSetup.h"
#include "ui/manager/UIManager.h"
#include "ui/packages/PackageCreator.h"
#include "ui/packages/PackageCreatorStrings.h"
#include "ui/packages/PackageText.h"

namespace {

// The file dialog's content kind for each group kind; 0 for none.
constexpr uint32_t kKindFiles[] = {0,           0xFF004105u, 0xFF00410Fu, 0xFF004108u, 0xFF004106u,
                                   0xFF00410Au, 0xFF004107u, 0xFF004104u, 0xFF004103u, 0xFF004119u};
// Pictures larger than this are no preview.
constexpr int kLargestPreviewSide = 8192;

}  // namespace

// Opens a prompt and returns at once; the answer is not available here. The custom data says who
// asked, so that the reply can be matched to its setter. The group argument holds whatever the
// asker needs back: AddGroup passes the kind in it, RenameGroup the row's payload, and the others
// -1 for nothing.
int CTN3PackageCreator::OpenPrompt(uint32_t command, int titleId, const tCString& initial,
                                   int limit, int asker, int64_t group, int64_t tool) {
  CTN3UIManager* ui = GetUIManager();
  if (!ui) return 0;
  // Keeps its default position when there is no application to ask for the cursor.
  tCPoint cursor;
  if (CAppBase* app = GetApp()) app->GetCursorPos(cursor);
  CTN3StringPromptSetup setup(-1, cursor.x, cursor.y, initial, CTN3StringPromptSetup::kAnyText,
                              PackageText(titleId), limit);
  const auto add = [&setup](uint32_t key, int64_t value) {
    CTN3StringPromptCustomData entry;
    entry.key = static_cast<int32_t>(key);
    entry.value = value;
    setup.customData.Add(entry);
  };
  add(kAskerKey, asker);
  // For a new group the kind is added even if it is -1, so that reply always has a group entry;
  // other askers use -1 to leave it out.
  if (group != -1 || asker == kAddGroupButtonId) add(kGroupKey, group);
  if (asker == kAddGroupButtonId) add(kToolKey, tool);
  // The setup lives on this stack frame, so its address is good only during the call.
  ui->ExecuteCommand(command, CommandParameter::Record(&setup), this);
  return 0;
}

// With apply 0 the text argument is ignored and the prompt starts from the current name. With
// apply set, an empty text is stored as empty: only the line shows a substitute, so later checks
// for a missing name still work.
int CTN3PackageCreator::SetPackageName(const tCString& text, int apply, int refit) {
  if (!apply)
    return OpenPrompt(kStringPromptCommand, kNamePromptString,
                      m_packageName.IsEmpty() ? PackageText(kUntitledString) : m_packageName, -1,
                      kNameLineId, -1, -1);
  m_packageName = text;
  m_modified = 1;
  // Without the line widget the name is still stored and marked as modified; only the display is
  // skipped.
  if (CWidget* line = Find(kNameLineId)) {
    SetPackageText(line, m_packageName.IsEmpty() ? PackageText(kNoNameString) : m_packageName);
    Present(refit);
  }
  return 0;
}

// Works as SetPackageName does, with different substitutes: the prompt for an empty author starts
// with part 1 of the author string, while the line shows the no-author text alone, without the
// part 0 that precedes a real name.
int CTN3PackageCreator::SetAuthor(const tCString& text, int apply, int refit) {
  if (!apply)
    return OpenPrompt(kStringPromptCommand, kAuthorPromptString,
                      m_author.IsEmpty() ? PackageText(kAuthorString, 1) : m_author, -1,
                      kAuthorLineId, -1, -1);
  m_author = text;
  m_modified = 1;
  if (CWidget* line = Find(kAuthorLineId)) {
    SetPackageText(line, m_author.IsEmpty() ? PackageText(kNoAuthorString)
                                            : PackageText(kAuthorString, 0) + m_author);
    Present(refit);
  }
  return 0;
}

// The text and its placeholder share one block and exactly one of them is visible, depending on
// whether the stored description is empty. A new text can need another height, so this ends in
// LayoutContent where the one-line setters only present.
int CTN3PackageCreator::SetDescription(const tCString& text, int apply, int refit) {
  if (!apply)
    return OpenPrompt(kMultiLinePromptCommand, kDescriptionPromptString,
                      m_description.IsEmpty() ? PackageText(kDefaultDescriptionString)
                                              : m_description,
                      kDescriptionLimit, kDescriptionId, -1, -1);
  // The prompt takes no more; a longer text is cut all the same.
  m_description = text.Left(kDescriptionLimit);
  m_modified = 1;
  CWidget* block = Find(kDescriptionBlockId);
  CWidget* shown = block ? block->FindChildById(kDescriptionId) : nullptr;
  if (!shown) return 0;
  SetPackageText(shown, m_description);
  shown->SetVisible(m_description.IsEmpty() ? 0 : 1, 0);
  if (CWidget* placeholder = block->FindChildById(kDescriptionPlaceholderId))
    placeholder->SetVisible(m_description.IsEmpty() ? 1 : 0, 0);
  return LayoutContent(refit);
}

// Takes the given image, which stays the caller's, or asks for a file when it is null. The picture
// is scaled into the image the preview widget already holds, so a widget without one cannot take a
// preview. Nothing is marked as modified until the scaling has succeeded.
int CTN3PackageCreator::SetPreviewImage(int refit, CImageBase* image) {
  auto* preview = dynamic_cast<CImWidget*>(Find(kPreviewId));
  CTN3UIManager* ui = GetUIManager();
  if (!preview || !ui || !preview->GetImage()) return 0;
  std::unique_ptr<CImage> chosen;
  if (!image) {
    tCFRef file;
    const int result = ui->ChooseFile(kImageKind, 1, tCString(), &file);
    // This result ends the choice without a message; any other nonzero result is reported.
    if (result == kResultHandled) return 0;
    if (result) {
      ReportError(result, PackageText(kChooserFailedString));
      return 0;
    }
    chosen.reset(new (std::nothrow) CImage());
    if (!chosen) return 0;
    // An oversized picture is turned into a load error so that both share one report. A side of
    // 8192 passes and 8193 does not. An image passed in by the caller skips this check.
    int loaded = LoadImageFromFile(&file, chosen.get(), nullptr);
    if (!loaded && (chosen->GetWidth() > kLargestPreviewSide ||
                    chosen->GetHeight() > kLargestPreviewSide))
      loaded = kResultBadParameter;
    if (loaded) {
      ReportError(loaded, PackageText(kImageNotLoadedString));
      return 0;
    }
    image = chosen.get();
  }
  if (const int scaled = ResampleImageAreaAverage(preview->GetImage(), image)) {
    ReportError(scaled, PackageText(kRowNotMadeString));
    return 0;
  }
  preview->SetUserValue(0, 1);
  if (CWidget* placeholder = preview->FindChildById(kPreviewPlaceholderId))
    placeholder->SetVisible(0, 0);
  preview->Invalidate(refit);
  m_modified = 1;
  return 0;
}

// Answers the new row, or the existing one if kind, name and tool already match. Null means either
// that a prompt was opened for the missing name or that the row could not be made; only the second
// case reports an error.
CWidget* CTN3PackageCreator::AddGroup(int kind, const tCString& name, int refit,
                                      int32_t toolCommand) {
  if (name.IsEmpty()) {
    OpenPrompt(kStringPromptCommand, kGroupNamePromptString, PackageText(kUntitledString), -1,
               kAddGroupButtonId, kind, toolCommand);
    return nullptr;
  }
  if (CWidget* existing = FindGroupRowByName(kind, name, toolCommand)) return existing;
  const auto fail = [] {
    ReportError(kResultCreateFailed, PackageText(kRowNotMadeString));
    return nullptr;
  };
  if (!m_list) return fail();
  // The row is declared after the widget, so an early return destroys the row's buttons before the
  // widget they are bound to.
  std::unique_ptr<CWidget> widget(CCoWidget::CreateFromResource(kGroupRowId, nullptr, nullptr));
  auto row = std::unique_ptr<SRow>(new (std::nothrow) SRow());
  if (!widget || !row) return fail();
  // The number is used up even if a later step fails, so group numbers can have gaps.
  widget->SetUserValue(kValueGroup, m_groupCounter++);
  widget->SetUserValue(kValueKind, kind);
  widget->SetUserValue(kValueToolCommand, toolCommand);
  widget->SetUserValue(kValueCollapsed, 0);
  CWidget* label = widget->FindChildById(kGroupLabelId);
  if (!label) return fail();
  tCString title;
  SetPackageText(label, BuildDisplayName(title, kind, toolCommand, name));
  if (auto* indicator = dynamic_cast<CImWidget*>(widget->FindChildById(kExpandIndicatorId)))
    indicator->SelectImage(1, 0, 0);
  row->name = name;
  // The row's own button is required. The remove, menu and rename buttons below are optional, and
  // one that cannot be bound is left out.
  row->rowButton = BindButton(widget.get(), kGroupRowId);
  if (!row->rowButton) return fail();
  for (const int id : {kRemoveButtonId, kGroupMenuButtonId, kRenameButtonId})
    if (auto button = BindButton(widget->FindChildById(id), id)) row->buttons.push_back(std::move(button));
  CWidget* added = widget.get();
  if (m_list->AddChild(added, 0)) {
    row.reset();
    return fail();
  }
  // The list has taken the widget, so the pointer must let go of it or it would be deleted twice.
  widget.release();
  row->widget = added;
  // Now that the row lies in the list, its clicks can reach it.
  CTN3ControlList::LetEventsThrough(added);
  for (const auto& button : row->buttons) CTN3ControlList::LetEventsThrough(button->GetWidget());
  // Recorded before the layout and the scrolling, so that both find the new row in m_rows.
  m_rows.push_back(std::move(row));
  m_modified = 1;
  LayoutRows(0, 0);
  ScrollToRow(added, refit);
  return added;
}

// Only an empty name with apply 0 opens the prompt. A name that is given is used even with apply
// 0, and an empty one with apply set becomes the untitled text.
int CTN3PackageCreator::RenameGroup(CWidget* row, const tCString& name, int apply, int refit) {
  const int index = IndexOf(row);
  if (index < 0 || !IsGroupRow(index)) return 0;
  if (!apply && name.IsEmpty())
    return OpenPrompt(kStringPromptCommand, kGroupNamePromptString, GetRowName(index), -1,
                      kRenameButtonId, PayloadOf(row), -1);
  const tCString given = name.IsEmpty() ? PackageText(kUntitledString) : name;
  const int kind = row->GetUserValue(kValueKind);
  const int32_t tool = row->GetUserValue(kValueToolCommand);
  // A clash needs the same kind, name and tool, so groups of different kinds may share a name. The
  // row is left unchanged.
  if (FindGroupRowByName(kind, given, tool)) {
    ReportError(kResultCreateFailed, PackageText(kGroupExistsString));
    return 0;
  }
  // The row keeps the bare name, while the label shows the title built from kind, tool and name.
  m_rows[static_cast<size_t>(index)]->name = given;
  m_modified = 1;
  tCString title;
  SetPackageText(row->FindChildById(kGroupLabelId), BuildDisplayName(title, kind, tool, given));
  Present(refit);
  return 0;
}

// Answers an empty string for a bad kind, a cancelled or failed choice and a file that does not
// exist, without any message.
tCString CTN3PackageCreator::ChooseFileOfKind(int kind) {
  CTN3UIManager* ui = GetUIManager();
  // The check also guards the table index: kKindFiles has ten entries, so kLastGroupKind must not
  // exceed 9 unless the table grows.
  if (!ui || kind < 1 || kind > kLastGroupKind) return tCString();
  tCFRef file;
  if (ui->ChooseFile(kKindFiles[kind], 1, tCString(), &file) || !file.Exists()) return tCString();
  return file.GetPath();
}

// Builds the item list for one of three menus and asks the menu manager to show it. Any id other
// than the add-group and options menus gets the file menu, filled for the given group; -1 means no
// group.
int CTN3PackageCreator::ShowMenu(int menuId, CWidget* anchor, tCArray<int>* disabled,
                                 int64_t group) {
  CTN3UIManager* ui = GetUIManager();
  CTN3MenuManager* menus = ui ? ui->GetMenuManager() : nullptr;
  if (!menus) return 0;
  // The menu shows after this returns and names its list by the id.
  m_menu = std::make_unique<CTextList>();
  CTextList& items = *m_menu;
  items.SetId(menuId);
  if (menuId == kAddGroupMenuId) {
    // The items are the kinds' title ids, which the choice turns back
    // into kinds.
    for (int kind = 1; kind <= kLastGroupKind; ++kind) {
      tCString label = PackageText(kFirstKindLabelString + kind - 1);
      // Tool presets are chosen by their tool, from a submenu.
      if (const tCString tools = kind == kToolPresetGroupKind ? ToolMenuName() : tCString();
          !tools.IsEmpty()) {
        // The label is followed by ">" and the submenu's name. Without a tool menu the kind stays
        // a plain item.
        label += u">";
        label += tools;
      }
      items.Add(label, GroupKindTitleId(kind));
    }
  } else if (menuId == kOptionsMenuId) {
    // The position picks the label, so this order must match the label ids: kExpandAllItem at 0
    // gets 129117, kOpenItem at 5 gets 129122.
    const int options[] = {kExpandAllItem, kCollapseAllItem, kClearItem,
                           kSaveItem,      kSaveAsItem,      kOpenItem};
    for (size_t i = 0; i < std::size(options); ++i)
      items.Add(PackageText(kFirstOptionLabelString + static_cast<int>(i)), options[i]);
  } else {
    items.Add(PackageText(kAddFileString), kAddFileItem);
    AddCategoryEntries(items, FindGroupRow(static_cast<int>(group)));
  }
  CTN3MenuInfo request;
  // Only a pointer is passed on; m_menu keeps ownership, and building another menu here frees this
  // list.
  request.prebuiltMenu = m_menu.get();
  request.descriptionId = menuId;
  request.disabledIds = disabled;
  request.anchorWidget = anchor;
  request.anchorPlacement = CTN3MenuInfo::kBottomLeft;
  // Sends the group along, so that the choice can be applied to it later.
  if (group != -1) {
    CTN3MenuCustomData entry;
    entry.key = static_cast<int32_t>(kGroupKey);
    entry.value = group;
    request.customData.Add(entry);
  }
  menus->ShowPopupMenu(&request, this);
  return 0;
}
