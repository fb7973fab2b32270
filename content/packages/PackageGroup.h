#pragma once
#include <cstdint>
#include <memory>

#include "content/packages/PackageExclusion.h"
#include "framework/base/Array.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/FileRef.h"
#include "framework/base/FolderRef.h"
#include "framework/base/WideString.h"

class CMemBlock;
class CTN3PackageFile;
class CTN3PackageFileGroupData;
class tCChunkWalker;
class tCStream;

// One group of a package: the files of one kind installed into one folder,
// named after the group, below the kind's root. Chunks of its payload: 0
// kind, 1 name, 2 value (for tool presets the tool's command), 3 an entry.
class CTN3PackageFileGroup : public tCCmdTarget {
 public:
  CTN3PackageFileGroup(int kind, const tCString& name, int32_t value);
  ~CTN3PackageFileGroup() override;
  CTN3PackageFileGroup(const CTN3PackageFileGroup&) = delete;
  CTN3PackageFileGroup& operator=(const CTN3PackageFileGroup&) = delete;

  // A new entry for the existing file; 6 when it does not exist.
  int AddFile(const tCString& path);
  int Write(tCStream* stream);
  // Reads the group payload from the stream's position to its end.
  int Read(tCStream* stream);
  int ReadChunks(tCChunkWalker& walk);
  // The destination folder: the kind's root and the group's name. 6 when
  // the name, kind or value give none; the folder reference stays empty
  // while the folder does not exist.
  int ResolveFolder(int create);
  // Installs the group payload of a memory stream, or of the two walkers
  // over the same payload: the first reads the group, the second its files.
  int Install(tCStream* stream);
  int InstallChunks(tCChunkWalker& read, tCChunkWalker& entries);
  int HasIncludedEntries(const tCArray<PackageExclusion>& exclusions) const;

  CTN3PackageFile* GetPackage() const { return m_package; }
  void SetPackage(CTN3PackageFile* package) { m_package = package; }
  int GetKind() const { return m_kind; }
  int32_t GetValue() const { return m_value; }
  tCString CopyResourceEntryName() const { return m_name; }
  const tCString& GetName() const { return m_name; }
  const tCFolderRef& GetFolder() const { return m_folder; }
  int GetEntryCount() const { return m_entries.GetCount(); }
  CTN3PackageFileGroupData* GetEntry(int index) const;

 private:
  CTN3PackageFile* m_package = nullptr;
  int32_t m_kind;
  tCString m_name;
  int32_t m_value;
  tCArray<CTN3PackageFileGroupData*> m_entries{-1};
  tCFolderRef m_folder;
};

// One content file of a group: chunk 0 its source path where the package
// was made, chunk 1 its bytes. A command target only so that it can be the
// sender of the message that reports its file.
class CTN3PackageFileGroupData : public tCCmdTarget {
 public:
  explicit CTN3PackageFileGroupData(CTN3PackageFileGroup* group);
  ~CTN3PackageFileGroupData() override;
  CTN3PackageFileGroupData(const CTN3PackageFileGroupData&) = delete;
  CTN3PackageFileGroupData& operator=(const CTN3PackageFileGroupData&) = delete;

  int SetPath(const tCString& path);
  int ReleaseOwnedBlock();
  int Write(tCStream* stream);
  // With withBytes the file's bytes are loaded too, when they can be held.
  int ReadChunks(tCChunkWalker& walk, int withBytes);
  // Reads the entry and stages its file with the installation, which keeps
  // the entry from then on: 0 also for an entry left out or refused.
  static int Install(std::unique_ptr<CTN3PackageFileGroupData> entry, tCChunkWalker& walk);
  // The installation put the file meant for destination at installed.
  void Placed(const tCString& destination, const tCString& installed);

  CTN3PackageFileGroup* GetGroup() const { return m_group; }
  const tCFRef& GetFile() const { return m_file; }
  // The file name the entry installs under; empty when it has no safe one.
  tCString GetFileName() const;
  const CMemBlock* GetBytes() const { return m_bytes; }
  tCString GetInstalledName() const { return m_installedName; }

 private:
  CTN3PackageFileGroup* m_group;
  tCFRef m_file;
  CMemBlock* m_bytes = nullptr;
  tCString m_installedName;
};
