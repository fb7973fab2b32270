/*
 * Maps a group's kind number to its root folder and its label, with one table indexed directly by
 * kind. Most lookups check the range first, because the number comes from the caller. Roots are
 * reached in three ways: languages and tool presets get folders built below the application data
 * folder, while the other kinds go through the user content folders. Labels serve both for display
 * names and for finding a kind again from a menu item.
 */
#include "content/packages/PackageGroupKinds.h"

#include "content/library/ContentFolders.h"
#include "content/packages/PackageNames.h"
#include "framework/base/AppResources.h"
#include "framework/base/BasePath.h"
#include "framework/base/FileSystemOps.h"
#include "framework/base/FolderRef.h"
#include "framework/base/Result.h"
#include "settings/SettingsFolder.h"
#include "ui/manager/AppString.h"
#include "ui/manager/UIManager.h"

namespace {

// The position in the table is the kind number, so rows can't be reordered. A contentKind of 0
// marks the kinds whose root GetGroupKindRoot builds itself.
struct SGroupKind {
  uint32_t contentKind;
  int labelId;
};

// By kind, 0 to 9.
constexpr SGroupKind kGroupKinds[] = {
    {0, static_cast<int>(0xB2D06058u)},           // language files
    {0xFF004105u, 109021},                        // stickers
    {0, 109023},                                  // tool presets of one tool
    {0xFF004108u, 109020},                        // stencils
    {0xFF004106u, 109035},                        // colour swatches
    {0xFF00410Au, static_cast<int>(0xB2D06059u)}, // size presets
    {0xFF004107u, 124300},                        // custom colour pickers
    {0xFF004104u, 124500},                        // paper grains
    {0xFF004103u, static_cast<int>(0xB2D0605Au)}, // canvas presets
    {0xFF004119u, static_cast<int>(0xB2D0605Bu)}, // scripts
};

constexpr int kToolPresetsFolderString = 234;
constexpr tChar kUserLanguagesFolder[] = u"Languages";

bool InTable(int kind) { return kind >= kFirstGroupKind && kind <= kLastGroupKind; }

// With create at 0 the path is extended and 0 returned even if the folder doesn't exist; the
// caller has to test for it.
int AppendFolder(tCBasePath* path, const tCString& name, int create) {
  if (const int result = path->AppendRelative(name)) return result;
  if (!create || FolderExists(*path)) return 0;
  tCFolderRef folder(path->GetPath());
  return EnsureFolder(folder);
}

// Folder names come from the same string files as the content folders'.
tCString FolderNameString(int id) {
  tCString name;
  if (tCAppResources* resources = GetAppResources()) resources->GetStringTable().GetString(name, id, 0);
  return name;
}

tCString ToolCommandName(int32_t command) {
  CTN3UIManager* manager = GetUIManager();
  return manager ? manager->GetCommandName(command) : tCString();
}

}  // namespace

uint32_t GroupKindContentKind(int kind) {
  return InTable(kind) ? kGroupKinds[kind].contentKind : 0;
}

// For tool presets, both folder names are checked before root is touched, so a bad value leaves no
// half-made folders. After a later failure root may already hold part of the path.
int GetGroupKindRoot(int kind, int32_t value, tCBasePath* root, int create) {
  if (!root || !InTable(kind)) return kResultBadParameter;
  if (kind == kLanguageGroupKind) {
    if (const int result = GetApplicationDataFolder(root)) return result;
    return AppendFolder(root, kUserLanguagesFolder, create);
  }
  if (kind != kToolPresetGroupKind) return GetUserContentFolder(kGroupKinds[kind].contentKind, root, create);
  if (value == -1) return kResultBadParameter;
  const tCString presets = FolderNameString(kToolPresetsFolderString);
  if (IsUnsetStringText(presets) || presets.IsEmpty()) return kResultBadParameter;
  // kAnyTool keeps the tool name empty and skips its check, since the path then ends at the
  // presets folder.
  const tCString tool = value == kAnyTool ? tCString() : ToolCommandName(value);
  // The command name becomes a folder: it must name exactly one.
  if (value != kAnyTool && !IsSafeName(tool)) return kResultBadParameter;
  if (GetApplicationDataFolder(root)) return kResultBadParameter;
  if (const int result = AppendFolder(root, presets, create)) return result;
  return value == kAnyTool ? 0 : AppendFolder(root, tool, create);
}

tCString& BuildDisplayName(tCString& out, int kind, int32_t value, const tCString& name) {
  // The text is built apart from out and assigned last, so out and name may be the same string.
  tCString text;
  if (kind == kToolPresetGroupKind && value != kNoToolInTitle) {
    text = ToolCommandName(value);
    text.Append(u" ");
  }
  if (InTable(kind)) text.Append(AppString(kGroupKinds[kind].labelId));
  text.Append(u" - ");
  text.Append(name);
  out = text;
  return out;
}

int GroupKindTitleId(int kind) { return InTable(kind) ? kGroupKinds[kind].labelId : -1; }

// Tool presets are left out of the search because they are also the answer when nothing matches:
// 109020 gives kind 3, and 109023 gives kind 2 through the final return.
int GroupKindFromMenuItem(int id) {
  for (int kind = kFirstGroupKind; kind <= kLastGroupKind; ++kind)
    if (kind != kToolPresetGroupKind && kGroupKinds[kind].labelId == id) return kind;
  return kToolPresetGroupKind;
}
