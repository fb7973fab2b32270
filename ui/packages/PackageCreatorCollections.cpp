// Content libraries in the package creator: a group's menu offers the
// categories of the library of its kind, an item chosen there joins the
// group, and the add-group menu's tool list names the tools whose presets
// a group can hold.
#include <new>

#include "content/library/CanvasPresetManager.h"
#include "content/library/ResourceCollection.h"
#include "content/packages/PackageGroupKinds.h"
#include "content/presets/PresetManager.h"
#include "content/stencils/FrisketManager.h"
#include "content/stickers/StickerManager.h"
#include "framework/base/AppResources.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "framework/text/TextList.h"
#include "framework/widgets/Widget.h"
#include "ui/manager/InterfaceManagers.h"
#include "ui/manager/UIManager.h"
#include "ui/packages/PackageCreator.h"
#include "ui/packages/PackageCreatorStrings.h"
#include "ui/packages/PackageText.h"
#include "ui/pickers/CustomPickerManager.h"

namespace {

// These numbers must agree with the GroupKind values used when files are checked, since both are
// compared with kValueKind. kPickers starts again at 6 because 4 and 5 are swatch sets and size
// presets, which have no library; paper grains are then 7 and canvas presets 8.
enum GroupKind { kStickers = 1, kToolPresets, kStencils, kPickers = 6, kPaperGrains,
                 kCanvasPresets };

// The tools whose presets a package may carry: the painting tools, without
// move, rotate, scale, selection and the sampler that follow them.
constexpr int32_t kFirstPaintingTool = static_cast<int32_t>(0xB2DFA069u);
// The range includes both ends and holds 17 commands. The casts make both numbers negative but
// keep their order, so counting upwards from the first still reaches the last.
constexpr int32_t kLastPaintingTool = static_cast<int32_t>(0xB2DFA079u);
constexpr int kMenuSeparatorString = static_cast<int>(0xB2D05E19u);

}  // namespace

// Returns null both for a kind without a library and for a manager that is not available.
// AddCollectionItem tells the two apart by looking at the kind first.
CTN3ResourceCollection* CTN3PackageCreator::FindCollectionOfGroup(const CWidget* row) {
  CTN3UIManager* ui = GetUIManager();
  if (!ui || !row) return nullptr;
  switch (row->GetUserValue(kValueKind)) {
    case kStickers: {
      CStickerManager* stickers = nullptr;
      // The query fills the pointer in through the payload, so it starts as null and is tested
      // before use.
      QueryBackbone(CStickerManager::kQueryManager, this, PayloadOf(&stickers));
      return stickers ? stickers->GetCollection() : nullptr;
    }
    case kToolPresets: {
      CTN3PresetManager* presets = ui->GetPresetManager();
      return presets ? presets->GetToolPresetCollection(row->GetUserValue(kValueToolCommand), 1)
                     : nullptr;
    }
    case kStencils: {
      CTN3FrisketManager* stencils = ui->GetFrisketManager();
      return stencils ? stencils->GetCollection() : nullptr;
    }
    case kPickers: {
      // The cast gives null for a missing manager as well as for one of another type, so one test
      // covers both.
      auto* pickers =
          dynamic_cast<CTN3CustomPickerManager*>(ui->GetManager(InterfaceManager::kCustomPickers));
      return pickers ? pickers->GetCollection() : nullptr;
    }
    case kPaperGrains:
    case kCanvasPresets: {
      CTN3CanvasPresetManager* canvas = ui->GetCanvasPresetManager();
      if (!canvas) return nullptr;
      return row->GetUserValue(kValueKind) == kPaperGrains ? canvas->GetGrainCollection()
                                                           : canvas->GetPresetCollection();
    }
    default: return nullptr;
  }
}

// Adds the separator only when a category will follow it: a missing library, a failed category
// menu or an empty one leaves items as it was.
void CTN3PackageCreator::AddCategoryEntries(CTextList& items, CWidget* row) {
  CTN3ResourceCollection* collection = FindCollectionOfGroup(row);
  CTextList categories;
  if (!collection || collection->BuildCategoryMenu(&categories) || categories.GetCount() == 0)
    return;
  items.Add(PackageText(kMenuSeparatorString), kMenuSeparatorString);
  for (int i = 0; i < categories.GetCount(); ++i)
    items.Add(categories.GetString(i), categories.GetValue(i));
}

int CTN3PackageCreator::AddCollectionItem(int group, int32_t category, int32_t item, int report) {
  if (!GetUIManager()) return 0;
  CWidget* row = FindGroupRow(group);
  if (!row) {
    ReportError(kResultCreateFailed, PackageText(kNoGroupString));
    return 0;
  }
  // Kinds without a library leave quietly here, so a null collection further down is an error
  // worth reporting.
  switch (row->GetUserValue(kValueKind)) {
    case kStickers: case kToolPresets: case kStencils: case kPickers: case kPaperGrains:
    case kCanvasPresets: break;
    // Swatch sets, size presets, scripts and languages have no library.
    default: return 0;
  }
  CTN3ResourceCollection* collection = FindCollectionOfGroup(row);
  CTN3ResourceCategory* found = collection ? collection->FindCategoryById(category) : nullptr;
  if (!found) {
    ReportError(kResultCreateFailed, PackageText(kNoGroupString));
    return 0;
  }
  const tCFRef* file = found->GetItem(item);
  if (!file) {
    ReportError(kResultCreateFailed, PackageText(kNoItemString));
    return 0;
  }
  // The item's file passes the same duplicate and kind checks as a file chosen from disk.
  return AddFile(row, file->GetPath(), report);
}

// Builds the tool list if the pool does not have it yet and returns its name, or an empty string
// if the list cannot be made.
tCString CTN3PackageCreator::ToolMenuName() {
  static const tCString name(u"TN3PackageCreatorTools");
  // Made once and kept in the pool, where the menu finds its submenus.
  if (CTextList::FindOrLoadByName(name, nullptr, nullptr, nullptr)) return name;
  CTN3UIManager* ui = GetUIManager();
  tCAppResources* resources = GetAppResources();
  auto* tools = new (std::nothrow) CTextList();
  if (!ui || !resources || !tools) {
    delete tools;
    return tCString();
  }
  tools->SetName(name);
  tools->SetId(kToolMenuId);
  // Each entry carries a tool id, which OnMenuItemChosen turns back into a command with
  // CommandFromToolId.
  for (int32_t command = kFirstPaintingTool; command <= kLastPaintingTool; ++command)
    tools->Add(ui->GetCommandName(command), CTN3UIManager::ToolIdFromCommand(command));
  // A nonzero result means the pool did not take the list, so it is still owned here and must be
  // deleted.
  if (resources->AddResource(kTextListPool, tools)) {
    delete tools;
    return tCString();
  }
  return name;
}
