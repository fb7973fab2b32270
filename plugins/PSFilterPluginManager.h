#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "framework/base/CmdTarget.h"
#include "framework/base/Dictionary.h"
#include "framework/base/FileRef.h"
#include "framework/base/FolderRef.h"
#include "framework/base/WideString.h"
#include "plugins/PSFilter.h"
#include "plugins/PSFilterImageBuffer.h"

class CTN3PersistencyManager;
class tCStream;
struct SFilterRunRequest;

// The host of the filter plug-ins: it finds the modules in the plug-in
// folders, keeps their filters grouped by category for the filter menu,
// marks those the incompatible list names and keeps the user's extra
// plug-in folders. Reached through the backbone's chain of members.
class CPSFilterPluginManager : public tCCmdTarget {
 public:
  // The messages of the folder list and the filter menu.
  static constexpr uint32_t kMessageFolderCount = 0xFF0010B8u;
  static constexpr uint32_t kMessageFolderAt = 0xFF0010B9u;
  static constexpr uint32_t kMessageAddFolder = 0xFF0010BAu;
  static constexpr uint32_t kMessageRemoveFolder = 0xFF0010BBu;
  static constexpr uint32_t kMessageRescan = 0xFF0010BCu;
  static constexpr uint32_t kMessageCategoryCount = 0xFF0010BDu;
  static constexpr uint32_t kMessageCategoryInfo = 0xFF0010BEu;
  static constexpr uint32_t kMessageFilterInfo = 0xFF0010BFu;
  static constexpr uint32_t kMessageFilter = 0xFF0010C0u;
  static constexpr uint32_t kMessageSaveSettings = 0xFF0010EEu;
  static constexpr int kChunkFolderList = static_cast<int>(0xFF003F8Fu);
  static constexpr uint32_t kContentKindFilters = 0xFF004110u;

  // One module file. It is loaded only to run one of its filters.
  class CPSFilterPluginDLL : public tCBaseObject {
   public:
    CPSFilterPluginDLL(const tCFRef& file, int trusted) : file(file), trusted(trusted) {}
    ~CPSFilterPluginDLL() override { Unload(); }
    // The module's handle, loading it first; null when it cannot be loaded.
    void* Load();
    void Unload();

    tCFRef file;
    void* handle = nullptr;
    // 0: the file or a folder above it may be changed by others, so the user
    // is asked before it is first loaded; the answer (1 yes, 0 no, -1 not
    // asked yet) holds for the rest of the run.
    int trusted;
    int allowed = -1;
  };

  class CPSFilterCategory : public tCBaseObject {
   public:
    explicit CPSFilterCategory(const tCString& name) : name(name) {}
    ~CPSFilterCategory() override = default;
    // Null for an index outside the filters.
    CPSFilter* GetFilter(int index) const;

    tCString name;
    std::vector<std::unique_ptr<CPSFilter>> filters;
  };

  CPSFilterPluginManager();
  ~CPSFilterPluginManager() override;

  // The built-in and user folders of the filter content kind, which the
  // owner resolves, and the settings read at start-up (null for none).
  void SetContentFolders(const tCFolderRef& builtIn, const tCFolderRef& user);
  void SetSettings(const CTN3PersistencyManager* settings) { m_settings = settings; }

  // Finds the plug-ins once the program has its window: 0.
  int Start() { return FindPlugins(); }
  int FindPlugins();
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  int LoadFolderList();
  int SaveFolderList(tCStream* stream);
  int ScanPluginFolders();
  // 0 when the file was scanned, 2 when it was passed over, 5 out of memory.
  int ScanModule(const tCFRef& file, const tCFolderRef& root);
  // Reads "Resources:IncompatibleFilterList.txt" and marks the filters it
  // names.
  void ApplyIncompatibleList();
  // Marks the filters whose category and name the keys hold; the keys are
  // built by ReadIncompatibleKeys.
  void MarkIncompatible(const std::vector<std::u16string>& keys);

  const std::vector<std::unique_ptr<CPSFilterPluginDLL>>& GetModules() const { return modules; }
  const std::vector<std::unique_ptr<CPSFilterCategory>>& GetCategories() const {
    return categories;
  }
  const std::vector<tCFolderRef>& GetExtraFolders() const { return extraFolders; }
  // The filter of the id across the categories, or null.
  CPSFilter* FindFilter(int id) const;
  // Runs the request's filter on its layer: 6 when there is no filter of
  // that id; otherwise 0 (a failure the user has already been told of), or
  // 1 when an exception escaped the filter.
  int RunFilter(SFilterRunRequest* request, int repeat);
  int GetLastFilterId() const { return lastFilterId; }
  int IsScanned() const { return scanned; }

 private:
  // One filter from one description resource of the module at the index:
  // 0, or 5 when memory runs out.
  int AddFilter(std::span<const uint8_t> resource, int moduleIndex, bool& added);
  // Scans first when no scan has completed: 0 or the scan's result.
  int EnsureScanned();
  int MenuMessage(uint32_t code, int64_t payload);
  int FilterMessage(SFilterRunRequest* request, int set);
  int FolderMessage(uint32_t code, int64_t payload, int set);

  std::vector<std::unique_ptr<CPSFilterPluginDLL>> modules;
  std::vector<std::unique_ptr<CPSFilterCategory>> categories;
  std::vector<tCFolderRef> extraFolders;
  tCFolderRef builtInFolder;
  tCFolderRef userFolder;
  int scanned = 0;
  int lastFilterId = -1;
  tCDictionary<tCString> incompatibleKeys;
  CPSFilterImageBuffer inputBuffer;
  CPSFilterImageBuffer maskBuffer;
  const CTN3PersistencyManager* m_settings = nullptr;
};
