#pragma once
#include <initializer_list>
#include <string_view>

#include "framework/base/BaseObject.h"
#include "framework/base/WideString.h"

class tCFPath;

// Paths inside the program are POSIX paths: '/' is the only separator, and
// there are no drive letters.
inline constexpr tChar kPathSeparator = u'/';

// The kinds a finished path object carries.
inline constexpr int kPathKindFileRef = 2;
inline constexpr int kPathKindRelative = 3;
inline constexpr int kPathKindFolderRef = 4;

// The root of every path object: a path text (empty means "not set") and a
// kind. Never created on its own.
class tCBasePath : public tCBaseObject {
 public:
  ~tCBasePath() override = default;

  virtual int IsSet() const;
  virtual void Clear();
  virtual int Exists() const;
  virtual int Create();
  // Stores the text as given; the derived classes apply their own rule.
  // 5 when memory runs out, with the previous text kept.
  virtual int AssignPath(const tCString& text);
  virtual tCString GetPath() const;

  int GetKind() const { return m_kind; }

  // Sets the path through the class's own rule (AssignPath).
  int SetPath(const tCString& text);
  // Names a folder below an application root: "Resources:Languages" becomes
  // <root>Resources/Languages/. useBaseFolder picks the base folder over the
  // program folder.
  int SetAppRelative(const tCString& relative, int useBaseFolder);
  // Appends a colon path ("Presets:Brushes") below the current path.
  int AppendRelative(const tCString& relative);
  // The last folder or file name; a bare name without a separator gives "".
  tCString GetLastComponent() const;
  // 1 when this path is the folder itself or lies below it.
  int IsWithin(const tCBasePath& folder) const;
  // out becomes this path followed directly by the name: meant for folder
  // references, whose text ends with a separator.
  void GetChild(const tCString& name, tCFPath& out) const;

 protected:
  tCBasePath(const tCString& path, int kind);
  tCBasePath(const tCBasePath&) = default;
  tCBasePath& operator=(const tCBasePath&) = default;

  // out becomes GetPath(); 5 when the copy could not be made.
  int CopyPath(tCString& out) const;

  int m_kind;
  tCString m_path;
};

// 1 when the text ends with a separator.
int EndsWithSeparator(const tCString& text);
// The parts one after another in `out`; 5 when memory runs out, with `out`
// untouched, so that no half path is ever stored.
int JoinPath(tCString& out, std::initializer_list<std::u16string_view> parts);
// A path written inside the program ("Resources:Languages:") with every
// colon made a separator; 5 when memory runs out.
int ColonPathToNative(const tCString& colonPath, tCString& out);

// The only operations of the path family that touch the disk.
// 1 when anything exists under the path, folders included.
int FileExists(const tCBasePath& path);
// 1 when the path names an existing folder.
int FolderExists(const tCBasePath& path);
// 1 when the path names a regular file that can be read (no folder, pipe
// or device).
int ReadableFileExists(const tCBasePath& path);
// 1 when the path names a regular file, which can then be opened without
// blocking.
int RegularFileExists(const tCBasePath& path);
// Opens a document, folder or address in the program the desktop associates
// with it; with parameters, an executable path is run with them. 0 once
// started, 9 when the path does not exist, 6 when no program could take it,
// 5 out of memory, 25 when an executable is not a valid program.
int ShellOpenPath(const tCString& path, const tCString& parameters);
int ShellOpen(const tCString& path);
