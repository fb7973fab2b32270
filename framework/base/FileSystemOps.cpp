/*
 * Carries out file and folder operations through the platform layer and reduces their outcomes to
 * the framework's result codes. The functions on path objects only fetch the paths and hand them
 * to the ones on text, so the rules for results live in DeleteFilePath, CopyFilePath and
 * MoveFilePath. Folders below an application root are first resolved from their colon path.
 */
#include "framework/base/FileSystemOps.h"

#include "framework/base/BasePath.h"
#include "framework/base/FPath.h"
#include "framework/base/FolderRef.h"
#include "framework/base/ProgramFolder.h"
#include "framework/base/Result.h"
#include "platform/FileOperations.h"
#include "platform/FolderListing.h"

namespace {

// An outcome without a case of its own ends, like kFailed, in the read-write failure behind the
// switch.
int ResultOf(platform::FileOutcome outcome) {
  switch (outcome) {
    case platform::FileOutcome::kDone:
      return kResultSuccess;
    case platform::FileOutcome::kSourceMissing:
      return kResultFileNotFound;
    case platform::FileOutcome::kTargetExists:
      return kResultFileExists;
    case platform::FileOutcome::kInUse:
      return kResultOpenFailed;
    case platform::FileOutcome::kFailed:
      break;
  }
  return kResultReadWriteFailed;
}

}  // namespace

int EnsureFolder(tCFolderRef& folder) {
  // An existing folder is a success, so repeated calls are harmless and Create runs only for a
  // missing one.
  if (FolderExists(folder)) return kResultSuccess;
  return folder.Create();
}

int RemoveFolder(const tCBasePath& folder) {
  return platform::RemoveEmptyFolder(folder.GetPath().View()) ? kResultSuccess
                                                              : kResultReadWriteFailed;
}

int DeleteFolderContents(const tCBasePath& folder) {
  return platform::RemoveFolderContents(folder.GetPath().View()) ? kResultSuccess
                                                                 : kResultReadWriteFailed;
}

int IsFolderEmpty(const tCBasePath& folder) {
  return platform::IsFolderEmpty(folder.GetPath().View()) ? 1 : 0;
}

int AppFolderExists(const tCString& relativePath, int useBaseFolder) {
  const tCString root = GetAppRootFolder(useBaseFolder);
  tCString below;
  tCString path;
  // Each call answers non-zero on failure, so the chain stops at the first step that fails. A path
  // that cannot be built counts as a folder that does not exist.
  if (root.IsEmpty() || ColonPathToNative(relativePath, below) ||
      JoinPath(path, {root.View(), below.View()})) {
    return 0;
  }
  return FolderExists(tCFolderRef(path));
}

int EnsureAppFolder(const tCString& relativePath, int useBaseFolder) {
  tCFolderRef folder;
  if (const int result = folder.SetAppRelative(relativePath, useBaseFolder)) return result;
  return EnsureFolder(folder);
}

int DeleteFilePath(const tCString& path) {
  return platform::RemoveFile(path.View()) == platform::FileOutcome::kDone ? kResultSuccess
                                                                           : kResultReadWriteFailed;
}

int CopyFilePath(const tCString& source, const tCString& target, int failIfExists) {
  // The platform asks whether it may replace the target, the opposite of failIfExists, hence the
  // negation.
  const int result = ResultOf(platform::CopyFile(source.View(), target.View(), !failIfExists));
  // Busy files are no separate case of copying.
  return result == kResultOpenFailed ? kResultReadWriteFailed : result;
}

int MoveFilePath(const tCString& source, const tCString& target) {
  return ResultOf(platform::MoveFile(source.View(), target.View()));
}

int DeleteFileRef(const tCFPath& file) { return DeleteFilePath(file.GetPathCopy()); }

int CopyFileRef(const tCFPath& source, const tCFPath& target, int failIfExists) {
  const tCString targetPath = target.GetPathCopy();
  return CopyFilePath(source.GetPathCopy(), targetPath, failIfExists);
}

int MoveFileRef(const tCFPath& source, const tCFPath& target) {
  return MoveFilePath(source.GetPathCopy(), target.GetPathCopy());
}

int CopyFileToFolder(const tCFPath& source, const tCBasePath& folder, int failIfExists) {
  // The folder's path supplies everything but the last part, so only the source's name is taken
  // along, with its extension when it has one.
  const tCString name = source.GetExtension().IsEmpty() ? source.GetName() : source.GetFileName();
  tCString target;
  if (JoinPath(target, {folder.GetPath().View(), name.View()})) return kResultOutOfMemory;
  return CopyFilePath(source.GetPathCopy(), target, failIfExists);
}

int ShellOpenFile(const tCFPath& file, const tCString& parameters) {
  return ShellOpenPath(file.GetPathCopy(), parameters);
}
