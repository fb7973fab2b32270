#pragma once
#include <cstdint>

#include "framework/base/BasePath.h"

// Four characters packed big-endian, as 'TNTG' for a painting.
inline constexpr uint32_t kUnknownTypeCode = 0x3F3F3F3F;  // "????"

// Limits of the parts of a path, in characters.
inline constexpr int kMaxPathPartLength = 255;
inline constexpr int kMaxPathLength = 260;

struct tCPathParts;

// A file path with its type and creator codes, and the operations that read
// or replace its folder, name and extension. Never created on its own.
class tCFPath : public tCBasePath {
 public:
  ~tCFPath() override = default;

  void Clear() override;

  // Stores the text as given, never through an override of AssignPath;
  // SetNativePath is the same operation.
  virtual int SetFullPath(const tCString& text);
  virtual int SetNativePath(const tCString& text);

  // The setters answer 8 for a path that is not set, 6 for an empty argument
  // or a path whose parts do not fit the limits, 5 when memory runs out; the
  // path then stays as it was.
  virtual int SetName(const tCString& name);
  // Only the folder part of the text counts (up to its last separator).
  virtual int SetFolder(const tCString& folder);
  // There are no drives here: 6 for every set path.
  virtual int SetDrive(const tCString& drive);
  // fileTypeId picks the default extension and type code of a built-in file
  // type; a non-empty extension or non-zero typeCode replaces those.
  virtual int SetFileType(int fileTypeId, int addIfMissing, const tCString& extension,
                          uint32_t typeCode);
  // typeCode kUnknownTypeCode takes the code from the extension.
  virtual int SetExtension(const tCString& extension, int addIfMissing, uint32_t typeCode);

  // The getters answer "" for a path that is not set.
  virtual tCString GetFolder() const;  // ends with a separator
  virtual tCString GetDrive() const;   // always "" here
  virtual tCString GetName() const;
  virtual tCString GetExtension() const;  // with its full stop
  virtual tCString GetFileName() const;   // name and extension
  // GetPath through the virtual call: a relative path answers its full path.
  virtual tCString GetPathCopy() const;
  // 1 when this path is longer than the folder's and begins with it.
  virtual int IsInside(const tCBasePath& folder) const;
  // The tail of this path past the length of the base's path.
  virtual tCString GetRelativePart(const tCBasePath& base) const;

  // Opens the file in its associated program (ShellOpenPath).
  int OpenWithShell() const;

  uint32_t GetFileTypeCode() const { return m_fileType; }
  // A save dialog records the kind the user chose.
  void SetFileTypeCode(uint32_t fileType) { m_fileType = fileType; }
  uint32_t GetCreatorCode() const { return m_creator; }

  // Copies kind, the source's path as its GetPath answers it (a relative
  // source is copied as its full path), type and creator.
  tCFPath& operator=(const tCFPath& source);

 protected:
  tCFPath(const tCString& path, int kind, uint32_t fileType, uint32_t creator);
  tCFPath(const tCFPath&) = delete;

  uint32_t m_fileType;
  uint32_t m_creator;

 private:
  // The steps every setter shares: split the current path, and store the
  // rebuilt one.
  int SplitForSetter(tCPathParts& parts) const;
  int StoreParts(const tCPathParts& parts);
  tCPathParts GetParts() const;
};

// Divides a path into drive (always "" here), folder (through the last '/'),
// name and extension (from the last full stop of the last component). Any
// output may be null. 6 for an empty path (outputs untouched) or when a part
// does not fit its limit, 5 when memory runs out (outputs emptied).
int SplitPath(const tCString& path, tCString* drive, tCString* folder, tCString* name,
              tCString* extension);
// Joins the parts, adding the separator after the folder and the full stop
// before the extension where they are missing; "" when the parts are too
// long for a path. There are no drives here: the drive is ignored.
tCString MakePath(const tCString& drive, const tCString& folder, const tCString& name,
                  const tCString& extension);
