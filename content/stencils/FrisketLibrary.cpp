// The stencil manager's library of stencil pictures, the pictures the user
// imports into it, and the seam of the placing that is still to come.
#include <new>

#include "content/library/ContentFolders.h"
#include "content/library/ImmutableTexts.h"
#include "content/library/ResourceCollection.h"
#include "content/stencils/FrisketManager.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/FolderRef.h"
#include "framework/app/AppBase.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/WideChar.h"
#include "framework/base/FileSystemOps.h"
#include "framework/base/Result.h"
#include "content/library/ResourceCategory.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageImport.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kStencilContent = 0xFF004108u;
constexpr int kResourceFolderString = 230;
constexpr int kStencilsFolderString = 231;
// The import's failure details: not stored, a name taken, no picture.
constexpr int kImportFailedString = static_cast<int>(3000000234u);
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

CTN3ResourceCollection* CTN3FrisketManager::GetCollection() {
  if (m_library) return m_library.get();
  // The built-in stencils lie in the stencils' folder of the resource
  // folder beside the program.
  tCString builtInFolder = ImmutableText(kResourceFolderString);
  builtInFolder += u":";
  builtInFolder += ImmutableText(kStencilsFolderString);
  tCFolderRef builtIn;
  tCFolderRef user;
  if (builtIn.SetAppRelative(builtInFolder, 0) || GetUserContentFolder(kStencilContent, &user, 1))
    return nullptr;
  std::unique_ptr<CTN3ResourceCollection> made(new (std::nothrow) CTN3ResourceCollection());
  // The stencils' categories are the folders below the roots.
  if (!made) return nullptr;
  made->SetRootIsCategory(0);
  made->SetFileFilter(IsStencilPicture);
  made->SetNameCheck(CTN3FrisketManager::CheckCategoryName);
  if (made->Init(static_cast<int32_t>(kStencilContent), this, &builtIn, &user, 0, kRecentState))
    return nullptr;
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
  if (chosen == kResultHandled) return 0;
  if (chosen) {
    ReportError(kResultReadWriteFailed, ImmutableText(kImportFailedString));
    return 0;
  }
  return ImportFileIntoCategory(categoryId, file);
}

int CTN3FrisketManager::ImportFileIntoCategory(int32_t categoryId, const tCFRef& file) {
  CTN3ResourceCollection* collection = GetCollection();
  CTN3ResourceCategory* category = collection ? collection->FindCategoryById(categoryId) : nullptr;
  if (!category) return kResultCreateFailed;
  auto refuse = [](int detail) {
    ReportError(kResultReadWriteFailed, ImmutableText(detail));
    return 0;
  };
  {
    tCFile stream;
    if (stream.OpenExisting(&file, kFileRead)) return refuse(kImportFailedString);
    if (!IsLoadableImage(&stream)) return refuse(kNoPictureString);
    // Only a picture that decodes within a mask's sides is copied in: a
    // file that merely looks like one would sit in the library unusable.
    CImage8 picture;
    if (LoadImageWithin(&stream, &picture, nullptr, ImageSideBounds{1, kLargestMaskSide}))
      return refuse(kNoPictureString);
  }
  tCFolderRef* folder = category->GetUserFolder(1);
  if (!folder) return refuse(kImportFailedString);
  switch (CopyFileToFolder(file, *folder, 1)) {
    case 0:
      break;
    case kResultHandled:
      return 0;
    case kResultReadWriteFailed:
    case kResultFileExists:
      return refuse(kNameTakenString);
    default:
      return refuse(kImportFailedString);
  }
  category->ScanFiles(1);
  SendToBackdrop(kMessageCategoryChanged, this, categoryId);
  return 0;
}

int CTN3FrisketManager::TrackNewStencil(CFrisketWidget*, tCPoint) {
  return kResultNotImplemented;
}

int CTN3FrisketManager::CheckCategoryName(tCString name) {
  tCString reserved;
  if (CAppBase* app = GetApp()) app->GetString(reserved, kReservedCategoryString);
  const char16_t empty[] = u"";
  const char16_t* given = name.GetBuffer() ? name.GetBuffer() : empty;
  const char16_t* taken = reserved.GetBuffer() ? reserved.GetBuffer() : empty;
  return WideCompareNoCase(given, taken) == 0 ? 0 : 1;
}
