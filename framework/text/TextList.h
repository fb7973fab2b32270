#pragma once
#include "framework/base/Array.h"
#include "framework/base/ResourceObject.h"
#include "framework/base/WideString.h"

class tCResourceDirectory;
class tCStream;
class tCStringTable;

// An ordered list of (text, value) entries with a current index: the
// choices of menus and pop-up lists, and the texts a label steps through.
// Shared lists live in the application's pool 0.
//
// 'txlt' record data: int32 exclusivity (not kept), int32 count, then the
// entries in the layout of the resource file's version: 1 a string (value
// -1), 2 a string and an int32 value, 3 an int32 string id and an int32 part
// (the text is that part of the interface string, the value the id); any
// other version has no entries. Strings end at their zero unit
// (ReadRecordString).
class CTextList : public tCResourceObject {
 public:
  CTextList();
  ~CTextList() override = default;

  int Add(const tCString& text, int value);
  int InsertAt(int row, const tCString& text, int value);
  // 6 for a row outside the entries.
  int RemoveAt(int row);
  int Clear();

  // Empty (and -1) for a row outside the entries.
  tCString GetString(int row) const;
  int GetValue(int row) const;
  // Makes the row current and answers its text; a row outside the entries
  // answers an empty text and keeps the current index.
  tCString Select(int row);
  int GetCurrentIndex() const { return m_current; }
  int GetCount() const { return m_strings.GetCount(); }

  // A null file is the application's resource file; a null table the
  // application's interface strings. 0; the seek's code without a report;
  // after a reported failure the stream's code (the entries read so far
  // stay).
  virtual int LoadFromResourceName(const tCString& name, tCStream* file,
                                   tCResourceDirectory* directory, tCStringTable* table);
  virtual int LoadFromResourceId(int id, tCStream* file, tCResourceDirectory* directory,
                                 tCStringTable* table);

  // New lists; null when they cannot be made or loaded.
  static CTextList* Load(int id, tCStream* file, tCResourceDirectory* directory,
                         tCStringTable* table);
  static CTextList* LoadByName(const tCString& name, tCStream* file,
                               tCResourceDirectory* directory, tCStringTable* table);
  // The pooled list, loaded into pool 0 on first use; the pool owns it.
  static CTextList* FindOrLoad(int id, tCStream* file, tCResourceDirectory* directory,
                               tCStringTable* table);
  static CTextList* FindOrLoadByName(const tCString& name, tCStream* file,
                                     tCResourceDirectory* directory, tCStringTable* table);

 private:
  template <class Find>
  int LoadRecord(tCStream* file, tCResourceDirectory* directory, tCStringTable* table, Find find);
  int ReadEntries(tCStream* source, int version, tCStringTable* table);

  int m_current = 0;
  tCArray<tCString> m_strings{-1};
  tCArray<int> m_values{-1};
};

// The pool that holds the shared text lists.
inline constexpr int kTextListPool = 0;
