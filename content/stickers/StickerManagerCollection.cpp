#include <new>

#include "content/library/ContentFolders.h"
#include "content/library/ResourceCollection.h"
#include "content/stickers/StickerManager.h"
#include "framework/base/FolderRef.h"
#include "framework/base/Result.h"

CTN3ResourceCollection* CStickerManager::GetCollection() {
  if (m_collection) return m_collection.get();
  std::unique_ptr<CTN3ResourceCollection> made(new (std::nothrow) CTN3ResourceCollection());
  if (!made) return nullptr;
  tCFolderRef builtIn;
  tCFolderRef user;
  GetBuiltInContentFolder(kContentKind, &builtIn, 0);
  GetUserContentFolder(kContentKind, &user, 1);
  if (made->Init(0, this, &builtIn, &user, 1, 0) != kResultSuccess) return nullptr;
  m_collection = std::move(made);
  return m_collection.get();
}
