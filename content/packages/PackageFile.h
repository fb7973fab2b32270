#pragma once
#include <cstdint>

#include "content/packages/PackageExclusion.h"
#include "framework/base/Array.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/FileRef.h"
#include "framework/base/Uuid.h"
#include "framework/base/WideString.h"

class CImage;
class CImageBase;
class CTN3PackageFileGroup;
class CPackageInstallSession;
class tCStream;

// A resource package: content files in groups by destination, with a name,
// an author, a description, an optional preview and a 16-byte identifier.
// The file is a tagged-chunk stream: 0 signature, 7 identifier, 5 preview
// (PNG), 1 format number, 2 name, 3 author, 4 description, then one chunk 6
// per group. Packages come from outside: reading checks every size, and
// installing writes only inside the content folders, never leaving half a
// package behind.
class CTN3PackageFile : public tCCmdTarget {
 public:
  static constexpr uint32_t kMessageQuestionAnswered = 0xFF001115u;
  static constexpr uint32_t kMessageGroupInstalling = 0xFF001142u;
  static constexpr uint32_t kMessageEntryInstalled = 0xFF001143u;
  static constexpr uint32_t kMessageOutcome = 0xFF001144u;
  // To the interface after an installation, the payload the address of the
  // pairs {kind << 32 | value} of the groups installed, once each.
  static constexpr uint32_t kMessageRescanInstalledContent = 0xFF001145u;
  // Low words of kMessageOutcome and kMessageEntryInstalled.
  static constexpr int kOutcomeInstalled = 3;
  static constexpr int kOutcomeDeclined = 5;
  static constexpr int kEntryAtDestination = 1;
  static constexpr int kEntryRenamed = 2;
  static constexpr int kEntryRefused = 24;
  static constexpr int kInstallQuestion = static_cast<int>(0xB2D06031u);
  // Install modes.
  static constexpr int kModeAsk = 0;
  static constexpr int kModeBeside = 1;
  static constexpr int kModeOver = 2;

  CTN3PackageFile();
  ~CTN3PackageFile() override;
  CTN3PackageFile(const CTN3PackageFile&) = delete;
  CTN3PackageFile& operator=(const CTN3PackageFile&) = delete;

  static int IsPackageFile(tCStream* stream);
  int Read(const tCFRef& file);
  int Write(const tCFRef& destination);

  // Copies the image; 6 without one, 24 when the copy cannot be made.
  int SetPreview(CImageBase* image);
  const CImage* GetPreview() const { return m_preview; }
  // The package owns the group from here on; 6 for none.
  int AddGroup(CTN3PackageFileGroup* group);
  int GetGroupCount() const { return m_groups.GetCount(); }
  CTN3PackageFileGroup* GetGroup(int index) const;

  tCString GetName() const { return m_name; }
  tCString GetAuthor() const { return m_author; }
  tCString GetDescription() const { return m_description; }
  void SetName(const tCString& name) { m_name = name; }
  void SetAuthor(const tCString& author) { m_author = author; }
  void SetDescription(const tCString& description) { m_description = description; }
  const uint8_t* GetIdentifier() const { return m_identifier; }
  int GetFormatNumber() const { return m_formatNumber; }
  const tCFRef& GetFile() const { return m_file; }
  tCCmdTarget* GetOwner() const { return m_owner; }
  void SetOwner(tCCmdTarget* owner) { m_owner = owner; }

  // Installs from the package file read last. Mode 0 asks first when this
  // package is installed already (the answer continues in OnMessage), 1
  // installs beside what is there, 2 over the previous installation.
  int Install(const tCArray<PackageExclusion>* exclusions, int mode);
  // 0 with record set to this package's record; 2 when there is none, with
  // record set to a free name (unless the name is empty); 16 when no free
  // name is left; the folder's own failure.
  int FindInstallRecord(tCFRef* record, const tCString& name);
  int ReadInstalledPaths(tCStream* stream);
  int WriteInstallRecord(tCStream* stream);

  int IsEntryIncluded(const CTN3PackageFileGroup* group, const tCString& fileName) const;
  // What the previous installation put at the destination; the destination
  // itself when it recorded nothing for it.
  tCString GetInstalledPath(const tCString& destination) const;

  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  // The install state the groups work with.
  int GetInstallMode() const { return m_installMode; }
  const tCArray<PackageExclusion>& GetExclusions() const { return m_exclusions; }
  tCArray<tCString>& GetRecordLines() { return m_recordLines; }
  CPackageInstallSession* GetInstallSession() const { return m_session; }
  // Sends the owner a message from the sender; nothing without an owner.
  void TellOwner(uint32_t code, tCCmdTarget* sender, int lowWord);

 private:
  void DeleteGroups();
  int InstallGroups(tCStream* file, tCArray<int64_t>& refresh);
  int AskInstallQuestion();
  int WriteRecordFile(const tCFRef& record);

  uint8_t m_identifier[kUuidSize] = {};
  int32_t m_formatNumber = 1;
  tCFRef m_file;
  tCCmdTarget* m_owner = nullptr;
  tCArray<CTN3PackageFileGroup*> m_groups{-1};
  tCString m_name;
  tCString m_author;
  tCString m_description;
  CImage* m_preview = nullptr;
  int32_t m_installMode = 0;
  tCArray<tCString> m_previousDestinations{-1};
  tCArray<tCString> m_previousInstalled{-1};
  tCArray<tCString> m_recordLines{-1};
  tCArray<PackageExclusion> m_exclusions{-1};
  // Set while an installation writes files.
  CPackageInstallSession* m_session = nullptr;
};

// The preview as a PNG chunk; nothing when there is none or it cannot be
// encoded. The code of a failing write.
int WritePreviewChunk(tCStream* stream, int tag, CImage* preview);
