// What the package creator does on its buttons, menus, prompt replies,
// questions and drops, and on OK and Cancel.
#include "content/drop/DropManagerEvent.h"
#include "content/library/ResourceCollection.h"
#include "content/packages/PackageGroupKinds.h"
#include "framework/base/Array.h"
#include "framework/base/Result.h"
#include "framework/widgets/Widget.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/PromptPane.h"
#include "ui/manager/UIManager.h"
#include "ui/packages/PackageCreator.h"
#include "ui/packages/PackageCreatorStrings.h"

namespace {

constexpr uint32_t kMessagePromptReply = 0xFF00104Eu;
constexpr uint32_t kMessageQuestionAnswered = 0xFF001115u;
constexpr uint32_t kMessageFilesDropped = 0xFF001147u;
// The yes/no dialog's answers: its first, second and third button.
constexpr int kFirstButton = 1;
// Zero is a real answer here, so answers are compared with these names and not tested as true or
// false.
constexpr int kSecondButton = 0;

}  // namespace

// What the payload holds depends on the code: a pointer to the drop event, a pointer to the
// reply's text, or the number of the answer itself.
int CTN3PackageCreator::OnControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload, int) {
  switch (code) {
    case kMessageFilesDropped:
      OnFilesDropped(PointerOf<CTN3DropManagerEvent>(payload));
      return 0;
    case kMessagePromptReply: {
      const tCString* text = PointerOf<const tCString>(payload);
      return text ? OnPromptReply(sender, *text) : 0;
    }
    case kMessageQuestionAnswered: {
      const auto* dialog = dynamic_cast<const CTN3Pane*>(sender);
      if (!dialog) return 0;
      return OnQuestionAnswered(dialog->GetQuestionId(), static_cast<int>(payload));
    }
    default: return 0;
  }
}

// Serves several prompts: the custom data under kAskerKey holds the id of the control the prompt
// was opened for. A sender that is no prompt, or a prompt without that entry, returns 0.
int CTN3PackageCreator::OnPromptReply(tCCmdTarget* sender, const tCString& text) {
  const auto* prompt = dynamic_cast<const CTN3PromptPane*>(sender);
  const auto* asker = prompt ? prompt->FindCustomData(static_cast<int32_t>(kAskerKey)) : nullptr;
  if (!asker) return 0;
  // The value depends on the asker: a group kind when a group is being added, a pointer to the
  // group's row when one is being renamed.
  const auto* group = prompt->FindCustomData(static_cast<int32_t>(kGroupKey));
  switch (asker->value) {
    case kNameLineId: SetPackageName(text, 1, 1); break;
    case kAuthorLineId: SetAuthor(text, 1, 1); break;
    case kDescriptionId: SetDescription(text, 1, 1); break;
    case kAddGroupButtonId:
      if (const auto* tool = prompt->FindCustomData(static_cast<int32_t>(kToolKey)); tool && group)
        AddGroup(static_cast<int>(group->value), text, 1, static_cast<int32_t>(tool->value));
      break;
    case kRenameButtonId:
      // The row may have gone while the prompt was open.
      if (group && IndexOf(PointerOf<CWidget>(group->value)) >= 0)
        RenameGroup(PointerOf<CWidget>(group->value), text, 1, 1);
      break;
    default: return 0;
  }
  return kResultHandled;
}

// For the discard question, the first button saves before closing, the second closes without
// saving, and any other answer leaves the pane open.
int CTN3PackageCreator::OnQuestionAnswered(int question, int answer) {
  if (question == kDiscardQuestion) {
    if (answer == kSecondButton) return Close(0, 1, 0, 0);
    if (answer != kFirstButton) return kResultHandled;
    const int modified = m_modified;
    // kResultHandled comes from the file chooser and means nothing was written, so the pane stays
    // open with its work.
    if (SaveProject(0) == kResultHandled) {
      m_modified = modified;
      return kResultHandled;
    }
    return Close(0, 1, 0, 0);
  }
  if (question == kMissingFilesQuestion) {
    if (answer == kSecondButton) SaveMissingFilesList();
    return kResultHandled;
  }
  return 0;
}

// Name, author, description and renaming pass an empty text and 0 for the flag after it.
// OnPromptReply calls the same methods with the entered text and 1.
int CTN3PackageCreator::OnControlClicked(CTN2Control* control, int64_t) {
  if (!control) return 0;
  const tCString none;
  const int index = IndexOfControl(control);
  CWidget* row = GetRow(index);
  switch (control->GetControlId()) {
    case kNameLineId: SetPackageName(none, 0, 1); break;
    case kAuthorLineId: SetAuthor(none, 0, 1); break;
    case kDescriptionBlockId: SetDescription(none, 0, 1); break;
    case kPreviewId: SetPreviewImage(1, nullptr); break;
    case kAddGroupButtonId: ShowMenu(kAddGroupMenuId, control->GetWidget(), nullptr, -1); break;
    case kOptionsButtonId: {
      tCArray<int> disabled{-1};
      const int empty = IsPackageEmpty();
      if (m_rows.empty()) {
        disabled.Add(kExpandAllItem);
        disabled.Add(kCollapseAllItem);
      }
      if (empty) disabled.Add(kClearItem);
      // Saving needs both content and a change, saving under another name only content. A project
      // that was just opened and is not empty has the first disabled and the second enabled.
      if (empty || !m_modified) disabled.Add(kSaveItem);
      if (empty) disabled.Add(kSaveAsItem);
      ShowMenu(kOptionsMenuId, control->GetWidget(), &disabled, -1);
      break;
    }
    case kGroupRowId:
      if (!row) return 0;
      // A second argument of 1 expands and 0 collapses, as the expand-all and collapse-all items
      // show. A collapsed row therefore passes 1, which makes each click toggle the group.
      SetGroupCollapsed(row->GetUserValue(kValueGroup), row->GetUserValue(kValueCollapsed) ? 1 : 0,
                        1);
      break;
    case kRemoveButtonId:
      if (!row) return 0;
      // Group rows and file rows share this button id, so the row decides whether a whole group or
      // one file goes.
      if (IsGroupRow(index))
        RemoveGroup(row->GetUserValue(kValueGroup), 1);
      else
        RemoveFileRow(row, 1);
      break;
    case kGroupMenuButtonId:
      if (!row) return 0;
      // The group's number goes along with the menu, because OnMenuItemChosen has to find it under
      // kGroupKey to know which group was meant.
      ShowMenu(kGroupMenuId, control->GetWidget(), nullptr, row->GetUserValue(kValueGroup));
      break;
    case kRenameButtonId:
      if (!row) return 0;
      RenameGroup(row, none, 0, 1);
      break;
    default: return 0;
  }
  return kResultHandled;
}

int CTN3PackageCreator::OnOptionChosen(int item) {
  switch (item) {
    case kExpandAllItem: return SetGroupCollapsed(-1, 1, 1);
    case kCollapseAllItem: return SetGroupCollapsed(-1, 0, 1);
    case kClearItem: return ClearPackage(1);
    case kSaveItem: return SaveProject(0);
    case kSaveAsItem: return SaveProject(1);
    case kOpenItem: return OpenProject();
    default: return 0;
  }
}

int CTN3PackageCreator::OnMenuItemChosen(int menu, int item) {
  switch (menu) {
    case kAddGroupMenuId:
      // A tool command of -1 stands for no tool; the tool menu passes the command of the chosen
      // tool instead.
      AddGroup(GroupKindFromMenuItem(item), tCString(), 1, -1);
      return kResultHandled;
    case kToolMenuId:
      AddGroup(GroupKindFromMenuItem(item), tCString(), 1, CTN3UIManager::CommandFromToolId(item));
      return kResultHandled;
    case kGroupMenuId: {
      CTN3UIManager* ui = GetUIManager();
      CTN3MenuManager* menus = ui ? ui->GetMenuManager() : nullptr;
      const auto* group = menus ? menus->FindCustomData(static_cast<int32_t>(kGroupKey)) : nullptr;
      if (!group) return 0;
      // The menu carries only the group's number, so the row is looked up anew. If there is none,
      // nothing is added, yet the choice counts as handled.
      CWidget* row = FindGroupRow(static_cast<int>(group->value));
      if (item == kAddFileItem && row) {
        const tCString path = ChooseFileOfKind(row->GetUserValue(kValueKind));
        if (!path.IsEmpty()) AddFile(row, path, 1);
      }
      return kResultHandled;
    }
    case kOptionsMenuId:
      OnOptionChosen(item);
      return kResultHandled;
    default: {
      // A category's item list, numbered by the category and the item.
      CTN3UIManager* ui = GetUIManager();
      CTN3MenuManager* menus = ui ? ui->GetMenuManager() : nullptr;
      const auto* group = menus ? menus->FindCustomData(static_cast<int32_t>(kGroupKey)) : nullptr;
      if (!group) return 0;
      // Both numbers lose the library's menu offset: a menu of offset + 3 and an item of offset +
      // 5 ask for item 5 in category 3.
      AddCollectionItem(static_cast<int>(group->value),
                        menu - CTN3ResourceCollection::kMenuValueOffset,
                        item - CTN3ResourceCollection::kMenuValueOffset, 1);
      return kResultHandled;
    }
  }
}

// OK builds and leaves the pane open. Building does not clear m_modified, since a package is not a
// saved project, so leaving by another button can still bring up the discard question.
int CTN3PackageCreator::Accept(int buttonId) {
  if (buttonId == kOkId) {
    BuildPackage();
    return 0;
  }
  return m_modified ? ConfirmDiscard() : Close(0, 1, 0, 0);
}
