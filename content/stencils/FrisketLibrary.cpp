// The stencil manager's library of stencil pictures, the pictures the user
// imports into it, and the seam of the placing that is still to come.
#include <new>

#include "content/library/ContentFolders.h"
#include "content/library/ImmutableTexts.h"
#include "content/library/ResourceCategory.h"
#include "content/library/ResourceCollection.h"
#include "content/library/TakenItemPaths.h"
#include "content/stencils/FrisketManager.h"
#include "content/stencils/FrisketWidget.h"
#include "framework/app/AppBase.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/FolderRef.h"
#include "framework/base/Result.h"
#include "framework/base/WideChar.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageImport.h"
#include "framework/text/TextList.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/MenuInfo.h"
#include "ui/kit/MenuManager.h"
#include "ui/manager/StencilPlacement.h"
#include "ui/manager/UIManager.h"

namespace {

// The stencil library is opened on first use, filled with the user's pictures, and its chosen
// items are placed on the canvas. GetCollection builds the collection once and gives it this
// class's static callbacks. A pick from the category menu comes back to OnMenuCommand, which
// selects the item in the collection; OnCollectionItemChosen is its selection callback and runs
// the load command. An import is checked, copied and scanned in before the change is announced.
// Failures shown to the user return 0, so callers must not read 0 as proof that a picture was
// added.
constexpr uint32_t kStencilContent = 0xFF004108u;
constexpr int kResourceFolderString = 230;
constexpr int kStencilsFolderString = 231;
// The category whose pictures are placed as rulers.
constexpr int kRulersCategoryString = 232;
// The import's failure details: not stored, a name taken, no picture.
constexpr int kImportFailedString = static_cast<int>(3000000234u);
// The id is above the largest int, so the cast wraps it: 3000000235 becomes -1294967061.
constexpr int kNameTakenString = static_cast<int>(3000000235u);
constexpr int kNoPictureString = static_cast<int>(3000000238u);
constexpr int kLargestMaskSide = 16384;
// The preferences chunk of the library's recent items.
constexpr int32_t kRecentState = static_cast<int32_t>(0xFF003701u);
// The name of the pane's row of stencils on the canvas, which no category
// may take.
constexpr int kReservedCategoryString = static_cast<int>(0xB2D05F50u);
constexpr uint32_t kMessageCategoryChanged = 0xFF001112u;

// A stencil is any picture the program reads, told by its extension.
int IsStencilPicture(tCFile* file, CTN3ResourceCategory*) {
  return file && tCFRef(file->GetPath()).GetImportFileType() != kFileTypeNone ? 1 : 0;
}

}  // namespace

// The manager owns the collection and callers only borrow it. Null means that a folder, the
// allocation or Init failed; nothing is kept then, so the next call tries again.
CTN3ResourceCollection* CTN3FrisketManager::GetCollection() {
  if (m_library) return m_library.get();
  // The built-in stencils lie in the stencils' folder of the resource
  // folder beside the program.
  tCString builtInFolder = ImmutableText(kResourceFolderString);
  // The colon parts the two folder names in the relative path.
  builtInFolder += u":";
  builtInFolder += ImmutableText(kStencilsFolderString);
  tCFolderRef builtIn;
  tCFolderRef user;
  // Both calls return nonzero on failure, and the user folder is not asked for if the built-in one
  // fails.
  if (builtIn.SetAppRelative(builtInFolder, 0) || GetUserContentFolder(kStencilContent, &user, 1))
    return nullptr;
  std::unique_ptr<CTN3ResourceCollection> made(new (std::nothrow) CTN3ResourceCollection());
  // The stencils' categories are the folders below the roots.
  if (!made) return nullptr;
  made->SetRootIsCategory(0);
  made->SetFileFilter(IsStencilPicture);
  made->SetNameCheck(CTN3FrisketManager::CheckCategoryName);
  made->SetSelectionCallback(CTN3FrisketManager::OnCollectionItemChosen);
  // The filter and callbacks are set before Init so that they are in place for its work. The
  // manager goes in as owner, which is how OnCollectionItemChosen finds it again.
  if (made->Init(static_cast<int32_t>(kStencilContent), this, &builtIn, &user, 0, kRecentState))
    return nullptr;
  // Stored only after Init succeeded, so a half-built collection is never handed out.
  m_library = std::move(made);
  return m_library.get();
}

int CTN3FrisketManager::ImportIntoCategory(int32_t categoryId) {
  CTN3ResourceCollection* collection = GetCollection();
  if (!collection || !collection->FindCategoryById(categoryId)) return kResultCreateFailed;
  CTN3UIManager* ui = GetUIManager();
  if (!ui) return kResultCreateFailed;
  tCFRef file;
  const int chosen = ui->ChooseFile(kStencilContent, 1, tCString(), &file);
  // A handled result means there is no file to import, and it ends quietly; other failures are
  // reported.
  if (chosen == kResultHandled) return 0;
  if (chosen) {
    ReportError(kResultReadWriteFailed, ImmutableText(kImportFailedString));
    return 0;
  }
  return ImportFileIntoCategory(categoryId, file);
}

// Only a missing category comes back as an error code. Refusals go through the lambda, which
// reports the detail and returns 0.
int CTN3FrisketManager::ImportFileIntoCategory(int32_t categoryId, const tCFRef& file) {
  CTN3ResourceCollection* collection = GetCollection();
  CTN3ResourceCategory* category = collection ? collection->FindCategoryById(categoryId) : nullptr;
  if (!category) return kResultCreateFailed;
  auto refuse = [](int detail) {
    ReportError(kResultReadWriteFailed, ImmutableText(detail));
    return 0;
  };
  {
    // The stream lives only in this block, so the file is no longer held by it when the copy
    // begins.
    tCFile stream;
    if (stream.OpenExisting(&file, kFileRead)) return refuse(kImportFailedString);
    // The cheaper test comes first; the full decode below runs only for files that pass it.
    if (!IsLoadableImage(&stream)) return refuse(kNoPictureString);
    // Only a picture that decodes within a mask's sides is copied in: a
    // file that merely looks like one would sit in the library unusable.
    CImage8 picture;
    if (LoadImageWithin(&stream, &picture, nullptr, ImageSideBounds{1, kLargestMaskSide}))
      return refuse(kNoPictureString);
  }
  tCFolderRef* folder = category->GetUserFolder(1);
  if (!folder) return refuse(kImportFailedString);
  switch (CopyFileIntoCategory(file, *folder, category)) {
    case 0:
      break;
    // Nothing is left to do here, so the scan and the notice are skipped.
    case kResultHandled:
      return 0;
    // Both results are reported to the user as a name already taken.
    case kResultReadWriteFailed:
    case kResultFileExists:
      return refuse(kNameTakenString);
    default:
      return refuse(kImportFailedString);
  }
  // Scanned before the message goes out, so that listeners asking the category find the new file.
  category->ScanFiles(1);
  SendToBackdrop(kMessageCategoryChanged, this, categoryId);
  return 0;
}

int CTN3FrisketManager::TrackNewStencil(CFrisketWidget*, tCPoint) {
  return kResultNotImplemented;
}

// Returns 1 for a name that may be used and 0 for the reserved one; case makes no difference.
int CTN3FrisketManager::CheckCategoryName(tCString name) {
  tCString reserved;
  if (CAppBase* app = GetApp()) app->GetString(reserved, kReservedCategoryString);
  const char16_t empty[] = u"";
  // A null buffer is replaced, so the comparison gets two real strings.
  const char16_t* given = name.GetBuffer() ? name.GetBuffer() : empty;
  const char16_t* taken = reserved.GetBuffer() ? reserved.GetBuffer() : empty;
  return WideCompareNoCase(given, taken) == 0 ? 0 : 1;
}

// The menu list is kept in a member because the request holds only a raw pointer to it, and the
// choice arrives later in OnMenuCommand.
int CTN3FrisketManager::ShowCategoryMenu() {
  m_menuList.reset(CTextList::Load(kCategoryMenu, nullptr, nullptr, nullptr));
  if (!m_menuList) return kResultCreateFailed;
  CTN3ResourceCollection* collection = GetCollection();
  // Without a collection the menu is still shown as loaded; a collection that fails to add its
  // entries drops the menu.
  if (collection && collection->BuildCategoryMenu(m_menuList.get())) {
    m_menuList.reset();
    return kResultCreateFailed;
  }
  CTN3UIManager* ui = GetUIManager();
  CTN3MenuManager* menus = ui ? ui->GetMenuManager() : nullptr;
  if (!menus) return kResultCreateFailed;
  CTN3MenuInfo request;
  request.prebuiltMenu = m_menuList.get();
  request.descriptionId = kCategoryMenu;
  menus->ShowPopupMenu(&request, this);
  return 0;
}

int CTN3FrisketManager::OnMenuCommand(int menuId, int64_t value) {
  CTN3UIManager* ui = GetUIManager();
  if (menuId == kCategoryMenu) {
    // Entries of the category menu itself carry a command number as their value.
    if (ui) ui->ExecuteCommand(static_cast<uint32_t>(value), {}, nullptr);
  } else if (m_library) {
    // Other menus carry the category in the menu id and the item in the value, both raised by the
    // same offset: offset + 5 and offset + 2 mean item 2 of category 5.
    m_library->SelectItem(menuId - CTN3ResourceCollection::kMenuValueOffset,
                          static_cast<int>(value - CTN3ResourceCollection::kMenuValueOffset));
  }
  // Released only after the selection has been made, and for both kinds of menu.
  if (m_library) m_library->ReleaseMenuStrings();
  return kResultHandled;
}

// A category, item, manager or interface that cannot be found gives a bad-parameter result before
// any file is opened.
int CTN3FrisketManager::OnCollectionItemChosen(CTN3ResourceCollection* collection,
                                               int32_t categoryId, int32_t itemIndex) {
  CTN3ResourceCategory* category = collection ? collection->FindCategoryById(categoryId) : nullptr;
  tCFRef* item = category ? category->GetItem(itemIndex) : nullptr;
  auto* manager = collection ? dynamic_cast<CTN3FrisketManager*>(collection->GetOwner()) : nullptr;
  CTN3UIManager* ui = GetUIManager();
  if (!item || !manager || !ui) return kResultBadParameter;
  tCFile stream;
  if (const int result = stream.OpenExisting(item, kFileRead)) return result;
  // Compared after the load, as the command can succeed without adding a stencil; the last one
  // would then be an older stencil and must keep its mode.
  const int before = manager->GetCount();
  StencilPlacement placement;
  // The record points at the local stream, so the command must be done with both when it returns.
  placement.stream = &stream;
  const int placed = ui->ExecuteCommand(CTN3UIManager::kLoadStencilFromStream,
                                        CommandParameter::Record<StencilPlacement>(&placement),
                                        nullptr);
  if (placed) return placed;
  // The new stencil is the last; from the rulers' category it guides and
  // protects as a ruler does.
  CFrisketWidget* made = manager->GetCount() > before ? manager->GetAt(manager->GetCount() - 1) : nullptr;
  // The category is known by its name alone, so any category with that name, whatever its case,
  // yields rulers.
  const tCString name = category->GetName(), rulers = ImmutableText(kRulersCategoryString);
  const bool ruler = name.GetBuffer() && rulers.GetBuffer() &&
                     WideCompareNoCase(name.GetBuffer(), rulers.GetBuffer()) == 0;
  if (made && ruler) {
    StencilValueRequest request;
    request.stencil = made;
    request.value.i = CFrisketWidget::kModeRuler;
    // The mode goes through the manager's own message handling instead of being written into the
    // stencil here.
    manager->OnMessage(kMessageMode, nullptr, PayloadOf(&request), 1);
  }
  // Reached only once the load succeeded, so a picture that failed does not enter the recent
  // items.
  return collection->AddRecentItem(item, 1);
}
