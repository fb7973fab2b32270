/*
 * Works out the folders that script file access is confined to. GetScriptFileRoots puts the
 * painting's folder before the user's scripts folder and leaves out whichever comes back empty, so
 * the list may hold two, one or none. Nothing is kept between calls: each one asks for the project
 * again and may create the scripts folder.
 */
#include "script/interpreter/ScriptFileRoots.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>

#include "content/library/ContentFolders.h"
#include "document/project/ProjectInfo.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/FolderRef.h"
#include "platform/DiskPath.h"
#include "platform/SpecialFolders.h"
#include "script/recorder/ScriptManager.h"

namespace {

constexpr uint32_t kScriptContentKind = 0xFF004119u;

std::u16string PaintingFolder() {
  CProjectInfo* project = nullptr;
  tCCmdTarget asker;
  asker.QueryBackbone(CScriptManager::kQueryPaintingDescription, &asker, PayloadOf(&project));
  if (!project || !project->file.IsSet()) return {};
  const std::u16string path(project->file.GetPath().View());
  const size_t cut = path.rfind(u'/');
  if (cut == std::u16string::npos) return {};
  // A file directly under the root, such as "/a", has its slash at 0 and gives "/", because an
  // empty string would mean no folder; "/art/a" gives "/art".
  return cut == 0 ? u"/" : path.substr(0, cut);
}

// Each missing folder of the path below the base is made private.
bool MakePrivateFolders(const std::u16string& base, std::initializer_list<const char16_t*> names,
                        std::u16string* made) {
  *made = base;
  for (const char16_t* name : names) {
    *made += u'/';
    *made += name;
    std::string disk;
    if (!platform::ToDiskPath(*made, disk)) return false;
    // mkdir makes one level at a time, hence the loop. A folder that already exists is accepted
    // and keeps the mode it has.
    if (mkdir(disk.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace

std::u16string GetUserScriptFolder() {
  tCFolderRef library;
  if (GetUserContentFolder(kScriptContentKind, &library, 1) == 0)
    return std::u16string(library.GetPath().View());
  const std::u16string data = platform::SpecialFolderPath(platform::SpecialFolder::kApplicationData);
  std::u16string folder;
  if (data.empty() || !MakePrivateFolders(data, {u"tintora", u"Scripts"}, &folder)) return {};
  return folder;
}

std::vector<std::u16string> GetScriptFileRoots() {
  std::vector<std::u16string> roots;
  if (std::u16string painting = PaintingFolder(); !painting.empty())
    roots.push_back(std::move(painting));
  if (std::u16string scripts = GetUserScriptFolder(); !scripts.empty())
    roots.push_back(std::move(scripts));
  return roots;
}
