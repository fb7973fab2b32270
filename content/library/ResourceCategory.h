#pragma once
#include <cstdint>

#include "framework/base/Array.h"
#include "framework/base/BaseObject.h"
#include "framework/base/WideString.h"

class CTN3ResourceCollection;
class tCBasePath;
class tCFRef;
class tCFolderRef;

// One category of a resource collection: the same-named folders under the
// built-in and the user root, and the content files in them that the
// collection's filter accepts. The recent-items list is a category too,
// filled only by hand. Items are listed on first use.
class CTN3ResourceCategory : public tCBaseObject {
 public:
  explicit CTN3ResourceCategory(int folderBacked);
  ~CTN3ResourceCategory() override;
  CTN3ResourceCategory(const CTN3ResourceCategory&) = delete;
  CTN3ResourceCategory& operator=(const CTN3ResourceCategory&) = delete;

  int32_t GetSerial() const { return m_serial; }
  CTN3ResourceCollection* GetCollection() const { return m_collection; }
  tCFolderRef* GetMainFolder() const { return m_mainFolder; }

  // Takes the folders over (also when refused): 6 without a collection, or
  // for a folder-backed category without a main folder.
  int Attach(CTN3ResourceCollection* collection, tCFolderRef* mainFolder, tCFolderRef* userFolder);

  // The last component of the main folder, else of the user folder.
  tCString GetName() const;

  // Both list the items first when needed; null outside the range.
  int GetItemCount();
  tCFRef* GetItem(int index);
  // By name ignoring case; null or -1 when none.
  tCFRef* FindItemByName(const tCString& name);
  int IndexOfItemByName(const tCString& name);
  // The main or the user folder, whichever holds the item; null for none.
  tCFolderRef* GetItemFolder(int index);

  // Lists the items from the folders again, sorted by name; with notify the
  // change is announced. 0.
  int ScanFiles(int notify);
  // Takes the reference over in every case. -1 appends; other indices are
  // clamped. 6 for a null reference or a file that cannot be read or is
  // refused by the filter.
  int AddItemAt(tCFRef* file, int index);
  // Deletes the reference; an index outside the list does nothing. 0.
  int RemoveItemAt(int index);

  // The folder under the user root where the user's items of this category
  // go: made on disk when missing, and, with create, the reference too.
  // Null without one. Borrowed.
  tCFolderRef* GetUserFolder(int create);
  // The user folder takes the path and the items are listed again: 0, 6
  // for null, 24 when no reference can be made.
  int SetUserFolder(const tCBasePath* folder);

 private:
  void DeleteItems();
  // The files of the folder that are readable regular files inside the
  // collection's roots, appended to the items.
  void ListFolderItems(const tCFolderRef* folder);
  // 1 when the collection's filter accepts the file.
  int Accepts(tCFRef* file);

  int32_t m_serial;
  CTN3ResourceCollection* m_collection = nullptr;
  tCFolderRef* m_mainFolder = nullptr;
  tCFolderRef* m_userFolder = nullptr;
  tCArray<tCFRef*> m_items;
  int m_folderBacked;
  int m_listed = 0;
};

// The index of the item that is this very file, its path compared exactly;
// -1 when none or for a null category. Names compare ignoring case and
// without the extension, so other files may answer to the item's name.
int IndexOfItemFile(CTN3ResourceCategory* category, const tCString& path);
