/*
 * Writes a download into a temporary file beside its target and puts it in the target's place only
 * on Commit. Until then the target is left as it was, and destroying the object discards the
 * temporary file.
 */
#include "framework/net/DownloadFile.h"

#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "platform/FileOperations.h"

CDownloadFile::~CDownloadFile() {
  Close();
  if (!m_temporary.IsEmpty()) platform::RemoveFile(m_temporary.View());
}

int CDownloadFile::Begin(const tCString& target, uint64_t resumeAt) {
  const std::u16string temporary = platform::CreateEmptyFileBeside(target.View());
  if (temporary.empty()) return kResultOpenFailed;
  // Recorded before anything else can fail, so the destructor removes the file on each later
  // error.
  m_temporary.Assign(temporary.data(), static_cast<int>(temporary.size()));
  m_target = target;
  const tCFRef file(m_temporary);
  if (resumeAt == 0) return Open(&file, kFileWrite);

  tCFile existing;
  const tCFRef held(target);
  // Resuming needs the existing file to be exactly resumeAt bytes long, since new data is appended
  // to a copy of it.
  if (existing.OpenExisting(&held, kFileRead) ||
      static_cast<uint64_t>(existing.GetLength()) != resumeAt)
    return kResultReadWriteFailed;
  existing.Close();
  if (platform::CopyFile(target.View(), m_temporary.View(), true) != platform::FileOutcome::kDone)
    return kResultReadWriteFailed;
  return Open(&file, kFileAppend);
}

int CDownloadFile::Commit() {
  // The file is closed before the replacement, and a failed close keeps the target from being
  // replaced.
  const int closed = Close();
  if (closed || m_temporary.IsEmpty() ||
      platform::ReplaceFile(m_temporary.View(), m_target.View()) != platform::FileOutcome::kDone)
    return kResultReadWriteFailed;
  // With the name cleared, the destructor has nothing to remove.
  m_temporary.Empty();
  return kResultSuccess;
}
