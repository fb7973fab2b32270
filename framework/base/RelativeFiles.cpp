/*
 * Turns a path and base folder into a file reference and opens it, refusing an unset reference
 * before the file object is asked to open anything.
 */
#include "framework/base/RelativeFiles.h"

#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileRelative.h"
#include "framework/base/Result.h"

int OpenFileIfSet(tCFile& file, const tCFRef& reference, int access) {
  if (!reference.IsSet()) return kResultBadParameter;
  return file.OpenExisting(&reference, access);
}

int OpenRelativeFile(tCFile& file, const tCString& relativePath, int access, int baseFolder) {
  const tCFRelative relative(relativePath, baseFolder);
  if (!relative.IsSet()) return kResultBadParameter;
  const tCFRef reference(relative);
  return file.OpenExisting(&reference, access);
}

int RelativeFileExists(const tCString& relativePath, int baseFolder) {
  tCFile file;
  // Existence is tested by a real open, so every failure counts as 0, whatever its code.
  return OpenRelativeFile(file, relativePath, kFileRead, baseFolder) == kResultSuccess ? 1 : 0;
}
