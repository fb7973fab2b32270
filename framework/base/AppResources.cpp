/*
 * Opens the resource files and finds shared objects in the pools. Open fills both file slots, each
 * with its directory, and the string table; the two finders differ only in the test they hand to
 * Search. ChooseSource decides what a loader reads from. The registered set is a plain pointer
 * that owns nothing.
 */
#include "framework/base/AppResources.h"

#include "framework/base/FileRef.h"
#include "framework/base/FileRelative.h"
#include "framework/base/RelativeFiles.h"
#include "framework/base/Result.h"

namespace {

tCAppResources* gAppResources = nullptr;

constexpr tChar kResourceFolder[] = u"Resources:";
constexpr tChar kSystemResourceFileName[] = u"system.trf";
constexpr tChar kSystemStringFile[] = u"Resources:system.tsf";

// Searched by pool -1; pool 5, the fonts, is left out.
constexpr int kSearchedPools = 5;

}  // namespace

tCAppResources::~tCAppResources() {
  for (CResourcePool& pool : m_pools) pool.Clear();
  // Another set may have been registered since, and that one must stay.
  if (gAppResources == this) gAppResources = nullptr;
}

int tCAppResources::Open() {
  int result = OpenResourceFile(kSystemResourceFile, kSystemResourceFileName);
  const int fonts = OpenResourceFile(kFontResourceFile, kSystemResourceFileName);
  // A later failure counts only when nothing failed before it.
  if (!result) result = fonts;
  // A missing string file is no error.
  if (RelativeFileExists(kSystemStringFile, 0)) {
    const int strings = m_strings.LoadFromFile(kSystemStringFile, 1);
    if (!result) result = strings;
  }
  return result;
}

int tCAppResources::OpenFontFile(const tCString& fileName) {
  return OpenResourceFile(kFontResourceFile, fileName);
}

int tCAppResources::OpenResourceFile(int file, const tCString& fileName) {
  tCResourceDirectory& directory = GetDirectory(file);
  // Emptied before the open, so that a failed open leaves no entries of the previous file behind.
  directory.Clear();
  const tCFRef reference(tCFRelative(kResourceFolder + fileName, 0));
  if (const int result = GetFile(file).Open(&reference, kFileRead)) return result;
  return directory.Read(&GetFile(file));
}

CResourcePool* tCAppResources::GetPool(int pool) {
  return pool >= 0 && pool < kPoolCount ? &m_pools[pool] : nullptr;
}

template <class Find>
tCResourceObject* tCAppResources::Search(int pool, Find find) {
  // A bad number such as 7 finds no pool and gives null, while -1 goes on to the loop, where the
  // lowest pool holding a match wins.
  if (pool != -1) {
    CResourcePool* one = GetPool(pool);
    return one ? find(*one) : nullptr;
  }
  for (int i = 0; i < kSearchedPools; ++i)
    if (tCResourceObject* object = find(m_pools[i])) return object;
  return nullptr;
}

tCResourceObject* tCAppResources::FindResource(int pool, const tCString& name) {
  return Search(pool, [&](CResourcePool& one) { return one.FindByName(name); });
}

tCResourceObject* tCAppResources::FindResourceById(int pool, int id) {
  return Search(pool, [&](CResourcePool& one) { return one.FindById(id); });
}

int tCAppResources::AddResource(int pool, tCResourceObject* object) {
  CResourcePool* one = GetPool(pool);
  return one ? one->Add(object) : kResultBadParameter;
}

void tCAppResources::ChooseSource(int file, tCStream** stream, tCResourceDirectory** directory) {
  tCFile& own = GetFile(file);
  // A foreign stream keeps the directory it came with.
  if (*stream && *stream != &own) return;
  *stream = &own;
  // An empty directory is passed on as null, so a loader can tell that there are no entries to
  // look up.
  tCResourceDirectory& ownDirectory = GetDirectory(file);
  *directory = ownDirectory.GetCount() ? &ownDirectory : nullptr;
}

void SetAppResources(tCAppResources* resources) { gAppResources = resources; }
tCAppResources* GetAppResources() { return gAppResources; }
