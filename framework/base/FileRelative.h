#pragma once
#include "framework/base/FPath.h"

// Names a file below one of the two application roots. It keeps the part
// below the root and builds the full path anew on every GetPath, so it
// follows the roots.
class tCFRelative : public tCFPath {
 public:
  tCFRelative();
  // The colon form ("Resources:version.tsf") is accepted; baseFolder 0 picks
  // the program folder as root, any other value the application base folder.
  tCFRelative(const tCString& relative, int baseFolder);
  tCFRelative(const tCFRelative& source);
  ~tCFRelative() override = default;
  // Keeps the relative form and the root of the source.
  tCFRelative& operator=(const tCFRelative& source);

  void Clear() override;
  int Exists() const override;
  // Stores the text, colons turned into separators, as the relative part; a
  // full path below the root keeps only the part below it.
  int AssignPath(const tCString& text) override;
  // The root followed directly by the relative part; "" when unset.
  tCString GetPath() const override;
  // The inherited setters rebuild the full path and store it here: only the
  // part below the root is kept, and a path elsewhere is refused with 6.
  int SetFullPath(const tCString& text) override;

  int GetBaseFolder() const { return m_baseFolder; }

 private:
  // 0 with the part below the root in `below`; 6 when the path does not
  // lie below the root, 5 when memory runs out.
  int SplitAtRoot(const tCString& path, tCString& below) const;

  int m_baseFolder;
};
