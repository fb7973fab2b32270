/*
 * Reads the record of an installed package and finds the group kind a folder belongs to. Reading
 * goes through the chunks from the stream's start and passes over those nobody asked for.
 * Classifying tries the kinds' roots in order, and below the tool-presets root it also searches
 * the path for a tool's name.
 */
#include "content/packages/InstallRecord.h"

#include "content/packages/PackageChunkTags.h"
#include "content/packages/PackageGroupKinds.h"
#include "content/packages/PackageText.h"
#include "framework/base/ChunkWalker.h"
#include "framework/base/FolderRef.h"
#include "framework/base/Result.h"
#include "framework/base/WideChar.h"
#include "framework/imaging/Image.h"
#include "ui/manager/UIManager.h"

namespace {

int ReplaceText(tCChunkWalker& walk, tCString* out) {
  // Read into a local text first, so that a failed read leaves the caller's text as it was.
  tCString text;
  if (ReadTextLine(walk, &text)) return kResultCreateFailed;
  *out = text;
  return 0;
}

// Whether the folder's path begins with the root's, without case.
bool StartsWith(const tCString& folder, const tCString& root) {
  if (root.GetLength() > folder.GetLength()) return false;
  return WideCompareNoCase(folder.Left(root.GetLength()).GetText(), root.GetText()) == 0;
}

// The tools in the order of their ids (4907 is no tool).
constexpr int kPresetTools[] = {4900, 4901, 4902, 4903, 4904, 4905, 4906, 4908, 4909, 4910, 4911,
                                4912, 4913, 4914, 4915, 4916, 4917, 4918, 4919, 4920, 4921, 4922};

}  // namespace

int ReadInstallRecord(tCStream* stream, tCString* name, tCString* author, tCString* description,
                      CImage* preview, tCArray<tCString>* lines) {
  if (!stream) return kResultBadParameter;
  const bool nameOnly = name && !author && !description && !preview && !lines;
  stream->SeekToStart();
  tCChunkWalker walk(stream);
  while (walk.Next()) {
    int result = 0;
    switch (walk.Tag()) {
      case kTagName:
        if (!name) break;
        result = ReplaceText(walk, name);
        // Spares a caller listing names the rest of the record, preview included. In a fuller
        // read, a later name chunk would replace this one.
        if (!result && nameOnly) return 0;
        break;
      case kTagAuthor:
        if (author) result = ReplaceText(walk, author);
        break;
      case kTagDescription:
        if (description) result = ReplaceText(walk, description);
        break;
      case kTagPreview:
        if (preview) result = ReadPreviewChunk(walk, preview, ImageSideBounds{});
        break;
      case kRecordLine:
        if (lines) {
          tCString line;
          result = ReadTextLine(walk, &line) ? kResultCreateFailed : lines->Add(line);
        }
        break;
      default:
        break;
    }
    // Stops at the first failure; outputs filled by earlier chunks keep what they got.
    if (result) return result;
  }
  return 0;
}

int ClassifyContentFolder(const tCString& folderPath, int32_t* kind, int32_t* value) {
  CTN3UIManager* manager = GetUIManager();
  if (!manager || !kind || !value) return kResultBadParameter;
  *kind = -1;
  *value = -1;
  tCFolderRef folder;
  folder.AssignPath(folderPath);
  for (int candidate = kFirstGroupKind; candidate <= kLastGroupKind; ++candidate) {
    tCFolderRef root;
    // A root that cannot be told holds nothing.
    if (GetGroupKindRoot(candidate, kAnyTool, &root, 0) || root.GetPath().IsEmpty()) continue;
    if (!StartsWith(folder.GetPath(), root.GetPath())) continue;
    *kind = candidate;
    // The first kind whose root matches settles the answer; only tool presets need the tool as
    // well.
    if (candidate != kToolPresetGroupKind) return 0;
    for (const int toolId : kPresetTools) {
      const int32_t command = CTN3UIManager::CommandFromToolId(toolId);
      const tCString toolName = manager->GetCommandName(command);
      // An empty name would be found in every path, so a tool without one is passed over.
      // Otherwise the first tool in table order whose name occurs in the path wins.
      if (!toolName.IsEmpty() && folder.GetPath().View().find(toolName.View()) != std::u16string_view::npos) {
        *value = command;
        return 0;
      }
    }
    *kind = -1;
    // No tool matched: the kind set above has been taken back, and the remaining kinds are not
    // tried.
    return kResultHandled;
  }
  return 0;
}
