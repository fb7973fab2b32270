#include <new>

#include "content/library/ContentFolders.h"
#include "content/library/ResourceCollection.h"
#include "content/stickers/StickerManager.h"
#include "content/stickers/StickerSheetHeader.h"
#include "framework/base/File.h"
#include "framework/base/FolderRef.h"
#include "framework/base/Result.h"

namespace {

// The library's items are the files whose header reads as a sheet's.
int IsStickerSheetFile(tCFile* file, CTN3ResourceCategory*) {
  StickerSheetHeader header;
  return file && ReadStickerSheetHeader(file, &header) == kResultSuccess ? 1 : 0;
}

// The preferences chunk of the library's recent sheets.
constexpr int32_t kRecentItemsTag = static_cast<int32_t>(0xFF003702u);

}  // namespace

CTN3ResourceCollection* CStickerManager::GetCollection() {
  if (m_collection) return m_collection.get();
  std::unique_ptr<CTN3ResourceCollection> made(new (std::nothrow) CTN3ResourceCollection());
  if (!made) return nullptr;
  tCFolderRef builtIn;
  tCFolderRef user;
  GetBuiltInContentFolder(kContentKind, &builtIn, 0);
  GetUserContentFolder(kContentKind, &user, 1);
  // The sheets lie in category folders under the roots, never in a root.
  made->SetRootIsCategory(0);
  made->SetFileFilter(IsStickerSheetFile);
  if (made->Init(0, this, &builtIn, &user, 1, kRecentItemsTag) != kResultSuccess) return nullptr;
  m_collection = std::move(made);
  return m_collection.get();
}
