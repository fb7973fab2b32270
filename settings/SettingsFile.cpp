/*
 * Moves whole settings files between disk and memory and turns the outcomes into the framework's
 * result codes. Reading sizes a block to the file's length and fills it, while writing hands all
 * the content over in one call.
 */
#include "settings/SettingsFile.h"

#include <climits>
#include <string_view>

#include "framework/base/BasePath.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/MemBlock.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "platform/FileOperations.h"

int ReadSettingsFile(const tCString& path, CMemBlock& bytes) {
  bytes.Resize(0, 0);
  const tCFRef file(path);
  if (!FileExists(file)) return kResultHandled;
  tCFile stream;
  if (stream.OpenExisting(&file, kFileRead)) return kResultOpenFailed;
  const int64_t length = stream.GetLength();
  // The block is sized with an int, so a file of more than INT_MAX bytes counts as unreadable.
  if (length < 0 || length > INT_MAX) return kResultReadWriteFailed;
  // An empty file is a success with an empty block, unlike a missing one, which gives 2.
  if (length == 0) return 0;
  if (!bytes.Resize(static_cast<int>(length), 0)) return kResultOutOfMemory;
  if (stream.ReadExact(bytes.GetBuffer(), length)) {
    // A partly filled block must not pass for the file's content.
    bytes.Resize(0, 0);
    return kResultReadWriteFailed;
  }
  return 0;
}

int WriteSettingsFile(const tCString& path, tCMemFile& content) {
  const int64_t size = content.GetDataSize();
  const platform::FileOutcome written =
      platform::WriteFileReplacing(path.View(), content.GetData(), static_cast<size_t>(size));
  return written == platform::FileOutcome::kDone ? 0 : kResultCreateFailed;
}
