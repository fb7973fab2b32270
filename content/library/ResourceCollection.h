#pragma once
#include <cstdint>

#include "content/library/ResourceCategory.h"
#include "framework/base/Array.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/WideString.h"

class CTextList;
class tCBasePath;
class tCFRef;
class tCFile;
class tCFolderRef;
class tCStream;

// One content library (stencils, stickers, canvas presets, grains, pickers,
// swatch files or one tool's presets): the sub-folders of a built-in root
// beside the program and of a user root merged by name into categories,
// their content files as items, the recent items kept between runs and the
// item chosen last. Categories and collections are named by serials from
// two program-wide counters; a rescan makes new categories, so a category
// serial holds until the next rescan. Names compare ignoring case.
class CTN3ResourceCollection : public tCCmdTarget {
 public:
  // Non-zero accepts the open file as an item (category null for a recent
  // item being added).
  using FileFilter = int (*)(tCFile* file, CTN3ResourceCategory* category);
  // May edit the built-in category folders of a scan.
  using FolderFilter = int (*)(tCArray<tCFolderRef*>* folders);
  using SelectionCallback = int (*)(CTN3ResourceCollection* collection, int32_t categorySerial,
                                    int32_t itemIndex);
  // Non-zero accepts a name for a new category.
  using NameCheck = int (*)(tCString name);

  static constexpr int kRecentItemLimit = 10;
  static constexpr uint32_t kMessageCategoryChanged = 0xFF001128u;
  static constexpr uint32_t kMessageRecentItemAdded = 0xFF001127u;
  // Category menus: an entry's value and an item list's id are the category
  // serial plus this, an item entry's value the item index plus this.
  static constexpr int32_t kMenuValueOffset = 100;

  CTN3ResourceCollection();
  ~CTN3ResourceCollection() override;
  CTN3ResourceCollection(const CTN3ResourceCollection&) = delete;
  CTN3ResourceCollection& operator=(const CTN3ResourceCollection&) = delete;

  virtual CTN3ResourceCollection* SetFileFilter(FileFilter filter);
  virtual CTN3ResourceCollection* SetFolderFilter(FolderFilter filter);
  virtual CTN3ResourceCollection* SetSelectionCallback(SelectionCallback callback);
  virtual CTN3ResourceCollection* SetNameCheck(NameCheck check);

  // Copies both roots, makes the user root when missing (never the
  // built-in one: the installation may be read-only), scans when asked and
  // restores the recent items. 6 for a null owner or root, 24 when a copy
  // cannot be made; else 0.
  int Init(int32_t key, tCCmdTarget* owner, const tCFolderRef* builtInRoot,
           const tCFolderRef* userRoot, int scanNow, int32_t stateTag);
  // New categories from the roots: 0, or 24 when a reference cannot be
  // made. A built-in root that is missing or cannot be listed counts as
  // empty.
  int Rescan();

  int32_t GetKey() const { return m_key; }
  int32_t GetSerial() const { return m_serial; }
  tCCmdTarget* GetOwner() const { return m_owner; }
  const tCFolderRef* GetBuiltInRoot() const { return m_builtInRoot; }
  const tCFolderRef* GetUserRoot() const { return m_userRoot; }
  int GetRootIsCategory() const { return m_rootIsCategory; }
  // Before Init: whether the built-in root's loose files form a category.
  void SetRootIsCategory(int rootIsCategory) { m_rootIsCategory = rootIsCategory; }
  int IsScanned() const { return m_scanned; }
  int32_t GetStateTag() const { return m_stateTag; }
  FileFilter GetFileFilter() const { return m_fileFilter; }

  // Those marked "scans" scan the roots first when they are not scanned.
  int32_t GetCategoryCount();                    // scans
  CTN3ResourceCategory* GetCategory(int index);  // scans
  CTN3ResourceCategory* FindCategoryById(int32_t serial) const;
  int IndexOfCategoryById(int32_t serial) const;
  CTN3ResourceCategory* FindCategoryByName(const tCString& name);  // scans
  int IndexOfCategoryByName(const tCString& name) const;
  // 1 when the folder is some category's main or existing user folder,
  // compared exactly.
  int IsCategoryFolder(const tCBasePath* folder) const;
  int32_t GetTotalItemCount();  // scans; lists every category

  tCFRef* GetItemById(int32_t categorySerial, int index);  // scans
  // Appends each category's first item of the name; borrowed. 0. Scans.
  int FindItemsByName(const tCString& name, tCArray<tCFRef*>* out);
  // 1 when the file lies in or below the built-in root, ignoring case.
  int IsBuiltInFile(const tCFRef* file) const;

  // Adds the file in front of the recent items unless it is there already
  // or is refused; the oldest falls off past the limit. 0.
  int AddRecentItem(const tCFRef* file, int notify);
  // Appends the recent items as the state chunk; nothing for a null
  // stream, state tag -1 or no recent items. 0 or the write's code.
  int WriteState(tCStream* stream);
  // Restores the recent items from the settings file. 0.
  int ReadState();

  int SetCurrentItem(int32_t categorySerial, int index);
  // SetCurrentItem, then the selection callback's answer; 2 without one.
  int SelectItem(int32_t categorySerial, int index);
  int SetCurrentCategoryName(const tCString& name);
  int ClearCurrentItem(int keepCategory);
  tCString GetCurrentCategoryName() const { return m_currentCategoryName; }
  tCString GetCurrentItemPath() const { return m_currentItemPath; }

  // Editing on disk. Names that would leave the user root are refused
  // with 6; a refused but valid category name answers 0 and makes nothing.
  int CreateCategory(const tCString& name, int notify);
  int AcceptsCategoryName(const tCString& name) const;
  // Built-in items are never deleted or renamed (6); by name, the user's
  // item of that name is meant, never a built-in one beside it.
  // 1 when the file stays.
  int DeleteItem(int32_t categorySerial, int index);
  int DeleteItemByName(int32_t categorySerial, const tCString& name);
  // Onto an existing name: the user is told and nothing moves (0).
  int RenameItem(int32_t categorySerial, int index, const tCString& newName);
  int RenameItemByName(int32_t categorySerial, const tCString& oldName, const tCString& newName);

  // Appends an entry per category with items that opens a list of its
  // items, registered in the application's pool 0 until the next build or
  // release. 6 for a null list or without an interface manager.
  int BuildCategoryMenu(CTextList* list);
  int ReleaseMenuStrings();

  // Announces a category's change to the interface.
  void AnnounceCategory(const CTN3ResourceCategory* category);

  // Most recent first; read through GetItemCount and GetItem.
  CTN3ResourceCategory recentItems{0};

 private:
  // Scans when not scanned yet.
  void EnsureScanned();
  void DeleteCategories();
  // The scan's folder list: the root category and the built-in sub-folders.
  int CollectBuiltInFolders(tCArray<tCFolderRef*>& folders);
  // Pairs the user root's sub-folders with the built-in ones or appends them.
  void PairUserFolders(tCArray<tCFolderRef*>& folders, tCArray<tCFolderRef*>& userFolders);
  // Makes the category folder under the user root and its category.
  int MakeUserCategory(CTN3ResourceCategory* existing, const tCString& name, int notify);

  int32_t m_key = -1;
  int32_t m_serial;
  tCCmdTarget* m_owner = nullptr;
  tCFolderRef* m_builtInRoot = nullptr;
  tCFolderRef* m_userRoot = nullptr;
  int m_rootIsCategory = 1;
  int m_scanned = 0;
  tCArray<CTN3ResourceCategory*> m_categories{-1};
  int32_t m_stateTag = -1;
  FileFilter m_fileFilter = nullptr;
  FolderFilter m_folderFilter = nullptr;
  SelectionCallback m_selectionCallback = nullptr;
  NameCheck m_nameCheck = nullptr;
  tCArray<CTextList*> m_menuLists{-1};
  tCString m_currentCategoryName;
  tCString m_currentItemPath;
};
