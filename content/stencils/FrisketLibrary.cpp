// The stencil manager's library of stencil pictures and the seams of the
// placing that is still to come.
#include <new>

#include "content/library/ContentFolders.h"
#include "content/library/ImmutableTexts.h"
#include "content/library/ResourceCollection.h"
#include "content/stencils/FrisketManager.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/FolderRef.h"
#include "framework/base/Result.h"

namespace {

constexpr uint32_t kStencilContent = 0xFF004108u;
constexpr int kResourceFolderString = 230;
constexpr int kStencilsFolderString = 231;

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
  if (made->Init(static_cast<int32_t>(kStencilContent), this, &builtIn, &user, 0, -1))
    return nullptr;
  m_library = std::move(made);
  return m_library.get();
}

int CTN3FrisketManager::ImportIntoCategory(int32_t) { return kResultNotImplemented; }

int CTN3FrisketManager::TrackNewStencil(CFrisketWidget*, tCPoint) {
  return kResultNotImplemented;
}
