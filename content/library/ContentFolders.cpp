/*
 * Resolves a content kind to a folder through one table, whose row tells the user folder's root
 * and names, the built-in folder and where a chooser starts. GetUserContentFolder builds its path
 * in steps, the root first and then up to two names, and creates the folder when asked. The
 * built-in, default and show functions call it whenever a row or case needs the user folder. Names
 * are looked up in the string table at each call, and a missing one ends the work with an error.
 * Paths are written as the work goes on, so a failed call can leave a partly built one.
 */
#include "content/library/ContentFolders.h"

#include "framework/base/AppResources.h"
#include "framework/base/BasePath.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/FolderRef.h"
#include "framework/base/Result.h"
#include "framework/base/SpecialFolders.h"
#include "framework/base/StringTable.h"
#include "settings/SettingsFolder.h"

namespace {

// kNone marks a kind without a user folder, which GetUserContentFolder refuses.
enum class Root { kNone, kApplicationData, kDocuments, kPictures };
// kUserFolder sends GetBuiltInContentFolder to the user folder of the same kind, so builtInName is
// not read for such rows.
enum class BuiltIn { kNone, kBesideProgram, kUserFolder };
// The start is a column of its own because kinds with the same folders can start differently:
// 0xFF00410A and 0xFF00410B both use name 226, but the first starts in Documents and the second in
// its user folder.
enum class Start {
  kDocuments,
  kPictures,
  kUserFolder,
  kUserFolderIfPossible,
  kBuiltInFolder,
  kStencilsUserFolder,
};

struct SContentFolderRow {
  uint32_t kind;
  Root userRoot;
  // The folder names appended below the root, 0 for none.
  int userNames[2];
  BuiltIn builtIn;
  int builtInName;
  Start start;
};

// 0xFF004109 has no folders of its own, so its chooser starts in this kind's user folder.
constexpr uint32_t kStencils = 0xFF004108u;
// Shown when a content folder cannot be opened.
constexpr int kFolderNotShownString = static_cast<int>(3000000233u);

// Two names nest: 0xFF004119 means the folder named by string 225 in Documents, then the one named
// by 293 inside it. A row with a root but no names uses the root itself, as 0xFF00410C does with
// Pictures.
constexpr SContentFolderRow kContentFolders[] = {
    {0xFF004101u, Root::kDocuments, {225, 0}, BuiltIn::kUserFolder, 0, Start::kUserFolder},
    {0xFF004102u,
     Root::kApplicationData,
     {224, 0},
     BuiltIn::kBesideProgram,
     224,
     Start::kBuiltInFolder},
    {0xFF004103u,
     Root::kApplicationData,
     {221, 0},
     BuiltIn::kBesideProgram,
     221,
     Start::kDocuments},
    {0xFF004104u,
     Root::kApplicationData,
     {223, 0},
     BuiltIn::kBesideProgram,
     223,
     Start::kDocuments},
    {0xFF004105u,
     Root::kApplicationData,
     {233, 0},
     BuiltIn::kBesideProgram,
     233,
     Start::kDocuments},
    {0xFF004106u,
     Root::kApplicationData,
     {227, 0},
     BuiltIn::kBesideProgram,
     227,
     Start::kUserFolder},
    {0xFF004107u,
     Root::kApplicationData,
     {220, 0},
     BuiltIn::kBesideProgram,
     220,
     Start::kDocuments},
    {0xFF004108u,
     Root::kApplicationData,
     {231, 0},
     BuiltIn::kBesideProgram,
     231,
     Start::kDocuments},
    {0xFF004109u, Root::kNone, {0, 0}, BuiltIn::kNone, 0, Start::kStencilsUserFolder},
    {0xFF00410Au,
     Root::kApplicationData,
     {226, 0},
     BuiltIn::kBesideProgram,
     226,
     Start::kDocuments},
    {0xFF00410Bu,
     Root::kApplicationData,
     {226, 0},
     BuiltIn::kBesideProgram,
     226,
     Start::kUserFolder},
    {0xFF00410Cu, Root::kPictures, {0, 0}, BuiltIn::kUserFolder, 0, Start::kPictures},
    {0xFF00410Du,
     Root::kApplicationData,
     {228, 0},
     BuiltIn::kBesideProgram,
     228,
     Start::kUserFolderIfPossible},
    {0xFF00410Eu, Root::kDocuments, {0, 0}, BuiltIn::kUserFolder, 0, Start::kDocuments},
    {0xFF00410Fu, Root::kNone, {0, 0}, BuiltIn::kNone, 0, Start::kDocuments},
    {0xFF004110u,
     Root::kApplicationData,
     {286, 0},
     BuiltIn::kBesideProgram,
     286,
     Start::kUserFolder},
    {0xFF004111u, Root::kApplicationData, {230, 0}, BuiltIn::kNone, 0, Start::kDocuments},
    {0xFF004112u, Root::kNone, {0, 0}, BuiltIn::kNone, 0, Start::kPictures},
    {0xFF004113u, Root::kNone, {0, 0}, BuiltIn::kNone, 0, Start::kDocuments},
    {0xFF004114u, Root::kApplicationData, {288, 0}, BuiltIn::kNone, 0, Start::kDocuments},
    {0xFF004115u, Root::kNone, {0, 0}, BuiltIn::kNone, 0, Start::kDocuments},
    {0xFF004116u, Root::kNone, {0, 0}, BuiltIn::kNone, 0, Start::kDocuments},
    {0xFF004117u, Root::kNone, {0, 0}, BuiltIn::kNone, 0, Start::kDocuments},
    {0xFF004118u, Root::kNone, {0, 0}, BuiltIn::kNone, 0, Start::kDocuments},
    {0xFF004119u, Root::kDocuments, {225, 293}, BuiltIn::kBesideProgram, 293, Start::kUserFolder},
};

const SContentFolderRow* FindRow(uint32_t kind) {
  for (const SContentFolderRow& row : kContentFolders)
    if (row.kind == kind) return &row;
  return nullptr;
}

// The folder name of the string, or 22 when the string files leave it unset.
int FolderName(int stringId, tCString& name) {
  tCAppResources* resources = GetAppResources();
  if (resources) resources->GetStringTable().GetString(name, stringId, 0);
  if (!resources || name.IsEmpty() || IsUnsetStringText(name)) return kResultResourceNotFound;
  return 0;
}

int AppendFolderName(tCBasePath* path, int stringId) {
  // Id 0 is an unused slot and counts as success, so the caller can loop over both slots without
  // testing them.
  if (!stringId) return 0;
  tCString name;
  if (const int result = FolderName(stringId, name)) return result;
  return path->AppendRelative(name);
}

int MakeIfAsked(tCBasePath* path, int create) {
  // With create at 0 the path is accepted whether or not its folder is there, so such a caller has
  // to test for the folder itself.
  if (!create || FolderExists(*path)) return 0;
  tCFolderRef folder(path->GetPath());
  return folder.Create() ? kResultCreateFailed : 0;
}

}  // namespace

int GetApplicationDataFolder(tCBasePath* path) {
  if (!path) return kResultBadParameter;
  tCFolderRef folder;
  if (const int result = GetSettingsFolder(folder, 1)) return result;
  return path->SetPath(folder.GetPath());
}

int GetUserContentFolder(uint32_t kind, tCBasePath* path, int create) {
  if (!path) return kResultBadParameter;
  // The application data root is set for every kind, and Documents or Pictures replaces it below.
  // A failure here therefore also stops kinds that do not live under it, and path has already
  // changed by the time an unknown kind is refused.
  if (const int result = GetApplicationDataFolder(path)) return result;
  const SContentFolderRow* row = FindRow(kind);
  if (!row || row->userRoot == Root::kNone) return kResultBadParameter;
  if (row->userRoot == Root::kDocuments && GetDocumentsFolder(*path)) return kResultCreateFailed;
  if (row->userRoot == Root::kPictures && GetPicturesFolder(*path)) return kResultCreateFailed;
  for (const int name : row->userNames)
    if (const int result = AppendFolderName(path, name)) return result;
  return MakeIfAsked(path, create);
}

int GetBuiltInContentFolder(uint32_t kind, tCBasePath* path, int create) {
  if (!path) return kResultBadParameter;
  const SContentFolderRow* row = FindRow(kind);
  if (!row || row->builtIn == BuiltIn::kNone) return kResultBadParameter;
  // This is the one branch that passes create on; for a folder beside the program the flag has no
  // effect.
  if (row->builtIn == BuiltIn::kUserFolder) return GetUserContentFolder(kind, path, create);
  tCString name;
  if (const int result = FolderName(row->builtInName, name)) return result;
  return path->SetAppRelative(name, 0);
}

int GetDefaultFolderForKind(uint32_t kind, tCBasePath* folder) {
  if (!folder) return kResultBadParameter;
  const SContentFolderRow* row = FindRow(kind);
  // A kind without a row starts in Documents.
  switch (row ? row->start : Start::kDocuments) {
    case Start::kUserFolder:
      return GetUserContentFolder(kind, folder, 1);
    case Start::kStencilsUserFolder:
      return GetUserContentFolder(kStencils, folder, 1);
    case Start::kBuiltInFolder:
      return GetBuiltInContentFolder(kind, folder, 0);
    case Start::kUserFolderIfPossible:
      // The result is not passed on, here or for Pictures below, so an answer of 0 does not
      // promise a usable folder; GetStartPath tests for the folder before using it.
      GetUserContentFolder(kind, folder, 1);
      return 0;
    case Start::kPictures:
      GetPicturesFolder(*folder);
      return 0;
    case Start::kDocuments:
      break;
  }
  return GetDocumentsFolder(*folder) ? kResultCreateFailed : 0;
}

int ShowContentFolder(uint32_t kind) {
  tCFolderRef folder;
  int result = GetUserContentFolder(kind, &folder, 1);
  // The folder is tested once more, so the desktop is asked to open the path only if it is a
  // folder by then. A nonzero code from ShellOpen counts as a failure too.
  if (!result) result = FolderExists(folder) ? ShellOpen(folder.GetPath()) : kResultCreateFailed;
  if (result) {
    tCString detail;
    if (tCAppResources* resources = GetAppResources())
      resources->GetStringTable().GetString(detail, kFolderNotShownString, 0);
    // Whatever went wrong is reported under the one create-failed code, and an unset message text
    // is replaced by an empty detail.
    ReportError(kResultCreateFailed, IsUnsetStringText(detail) ? tCString() : detail);
  }
  return 0;
}
