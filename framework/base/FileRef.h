#pragma once
#include "framework/base/FPath.h"

class tCFolderRef;

// Names one file by its full path.
class tCFRef : public tCFPath {
 public:
  tCFRef();
  explicit tCFRef(const tCString& fullPath);
  tCFRef(const tCFRef& source);
  // A reference made from a relative path names the same file absolutely.
  explicit tCFRef(const tCFPath& source);
  ~tCFRef() override = default;
  using tCFPath::operator=;
  tCFRef& operator=(const tCFRef& source) = default;

  // 1 when anything exists under the path, a folder included; 0 when unset.
  int Exists() const override;
  int AssignPath(const tCString& text) override;

  // out becomes the folder of this file, ending with a separator.
  int GetFolderRef(tCFolderRef& out) const;
  tCString GetExtensionText() const;
  // The file-type id of the extension among the readable, or the writable,
  // image codecs and then the built-in file types; 0 when unknown or unset.
  int GetImportFileType() const;
  int GetFileType() const;
};
