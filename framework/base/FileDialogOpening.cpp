/*
 * Lets a caller open a file through a reference that may still be unset. Both entry points pass
 * their own dialog function to OpenAfterAsking, which asks only when needed and returns a
 * cancelled or failed dialog's result without touching the file.
 */
#include "framework/base/File.h"
#include "framework/base/FileDialogs.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"

namespace {

typedef int (*AskForFile)(tCFRef& file, tCFTypeList* types);

int OpenAfterAsking(AskForFile ask, tCFile& file, tCFRef& reference, tCFTypeList* types,
                    int access) {
  if (!reference.IsSet()) {
    if (const int result = ask(reference, types)) return result;
  }
  return reference.IsSet() ? file.Open(&reference, access) : kResultBadParameter;
}

}  // namespace

int OpenFileForReading(tCFile& file, tCFRef& reference, tCFTypeList* types, int access) {
  return OpenAfterAsking(AskOpenFileRef, file, reference, types, access);
}

int OpenFileForSaving(tCFile& file, tCFRef& reference, tCFTypeList* types, int access) {
  return OpenAfterAsking(AskSaveFileRef, file, reference, types, access);
}
