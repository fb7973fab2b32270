// The sticker sheet files as a library of categories, for the sticker pane.
#include <new>

#include "content/library/ContentFolders.h"
#include "content/library/ResourceCollection.h"
#include "content/stickers/StickerManager.h"
#include "content/stickers/StickerSheetSignature.h"
#include "framework/base/File.h"
#include "framework/base/FolderRef.h"

namespace {

constexpr int32_t kStateTag = static_cast<int32_t>(0xFF003701u);

}  // namespace

// The test's return value and its outcome must both be good: a test that runs without error can
// still report that the signature did not pass. A null file gives 0.
int CStickerManager::IsStickerSheetFile(tCFile* file, CTN3ResourceCategory*) {
  ESignatureTest outcome = ESignatureTest::kAbsent;
  return file && TestStickerSheetSignature(file, &outcome) == 0 &&
                 outcome == ESignatureTest::kPassed
             ? 1
             : 0;
}

// Built on the first call and kept; the manager retains ownership of the returned pointer. The
// member is set only after Init succeeds, so a failure returns null and the next call tries again.
CTN3ResourceCollection* CStickerManager::GetCollection() {
  if (m_collection) return m_collection.get();
  std::unique_ptr<CTN3ResourceCollection> made(new (std::nothrow) CTN3ResourceCollection());
  tCFolderRef builtIn;
  tCFolderRef user;
  if (!made || GetBuiltInContentFolder(kContentKind, &builtIn, 1)) return nullptr;
  GetUserContentFolder(kContentKind, &user, 1);
  made->SetRootIsCategory(0);
  made->SetFileFilter(IsStickerSheetFile);
  if (made->Init(0, this, &builtIn, &user, 0, kStateTag)) return nullptr;
  m_collection = std::move(made);
  return m_collection.get();
}
