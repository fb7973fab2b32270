#pragma once
#include "framework/base/BasePath.h"

class tCFPath;

// Names one folder. A path stored through SetPath ends with a separator, so
// that names can be appended directly.
class tCFolderRef : public tCBasePath {
 public:
  tCFolderRef();
  // The text is stored as given, without the trailing-separator rule.
  explicit tCFolderRef(const tCString& path);
  tCFolderRef(const tCFolderRef&) = default;
  tCFolderRef& operator=(const tCFolderRef&) = default;
  // Takes the source's kind and its full path, stored as given.
  explicit tCFolderRef(const tCFPath& source);
  tCFolderRef& operator=(const tCFPath& source);
  ~tCFolderRef() override = default;

  // 1 when the folder exists; 0 when unset.
  int Exists() const override;
  // Makes the folder and every missing folder above it: 0 when it exists
  // afterwards, 24 when it could not be made, 2 when there is no parent to
  // start from, 6 when the path does not fit the limits.
  int Create() override;
  // Ensures a separator at the end; "" becomes "/".
  int AssignPath(const tCString& text) override;

  // out becomes the folder above this one: 0, or 2 when there is none.
  int GetParent(tCFolderRef& out) const;
  tCString GetDrive() const;  // always "" here
  // The folder part above the last component, ending with a separator.
  tCString GetParentFolder() const;

  // Splits a folder path into its drive and the folder above its last
  // component; either output may be null. 6 for an empty path or one whose
  // parts do not fit the limits.
  static int SplitFolderPath(const tCString& path, tCString* drive, tCString* folder);
};
