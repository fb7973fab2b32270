/*
 * Lets the caller's writer fill a new file beside the target, closes it and then swaps it in, or
 * removes it after a failure.
 */
#include "content/packages/ReplacingWrite.h"

#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "platform/FileOperations.h"

int WriteFileThroughTemporary(const tCFRef& target, const std::function<int(tCStream*)>& write) {
  const std::u16string made = platform::CreateEmptyFileBeside(target.GetPath().View());
  if (made.empty()) return kResultOpenFailed;
  const tCFRef temporary(tCString(made.c_str()));
  tCFile file;
  int result = file.OpenExisting(&temporary, kFileWrite);
  if (!result) result = write(&file);
  // Closed before the swap, and its result counts too; an error from opening or writing is the one
  // reported if both fail.
  const int closed = file.Close();
  if (!result) result = closed;
  if (!result && platform::ReplaceFile(made, target.GetPath().View()) != platform::FileOutcome::kDone)
    result = kResultReadWriteFailed;
  if (result) platform::RemoveFile(made);
  return result;
}
