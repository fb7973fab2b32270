#pragma once
#include "framework/base/Array.h"
#include "framework/base/BaseObject.h"
#include "framework/base/WideString.h"

class tCStream;

// What every lookup answers when there is no such text; callers that must
// tell a missing text apart compare with it.
inline constexpr tChar kStringTableError[] = u"%%String Table Error";

// The program's texts by numeric id, loaded from string files: records of
// an int32 id, an int32 that readers skip, a key line and a text line, with
// no header. A text may hold several fields separated by "|". With keys
// kept, entries can also be found by their key.
class tCStringTable : public tCBaseObject {
 public:
  tCStringTable() = default;
  ~tCStringTable() override = default;
  tCStringTable(const tCStringTable&) = delete;
  tCStringTable& operator=(const tCStringTable&) = delete;

  // A new table loaded from the stream with replace 1; null when it cannot
  // be made or the load fails.
  static tCStringTable* Create(tCStream* stream, int keepKeys);

  // Adds the stream's records. An id already present (or, with keys kept,
  // a key) keeps its first text with replace 0; with replace 1 the entry is
  // removed and the new one appended. 6 for a null or closed stream (or a
  // memory stream over a borrowed block), 16 at a damaged or truncated
  // record, 5 out of memory, or the stream's code; the records before a
  // failure stay loaded. Up to 8 bytes after the last record are ignored.
  int Load(tCStream* stream, int replace);
  // The file below the program folder ("Resources:system.tsf"); 14 when it
  // cannot be opened.
  int LoadFromFile(const tCString& relativePath, int replace);
  // Clear, then Load with replace 1.
  int Reload(tCStream* stream);
  void Clear();

  // The part-th "|" field of the text of id; kStringTableError when the id
  // or the field is missing, or the field would start at the end of the
  // text. 0, or 5 when out cannot take the text.
  int GetString(tCString& out, int id, int part) const;
  // The whole text of the first entry with exactly that key (case matters),
  // which may be empty; kStringTableError without such an entry or when
  // keys are not kept.
  int GetStringByKey(tCString& out, const tCString& key) const;
  // Replaces the text of id; 6 when the id is absent (nothing is added).
  int SetString(int id, const tCString& text);

  // Takes effect for the loads that follow.
  void SetKeepKeys(int keepKeys) { m_keepKeys = keepKeys; }
  int GetKeepKeys() const { return m_keepKeys; }
  int GetCount() const { return m_ids.GetCount(); }

 private:
  // The first entry with that id or, with keys kept, that key; -1.
  int FindEntry(int id, const tCString& key) const;
  // All or nothing, so the arrays stay parallel; 5 out of memory.
  int AppendEntry(int id, tCString* key, tCString* text);
  void RemoveEntry(int index);

  tCArray<int> m_ids;
  tCArray<tCString> m_texts;
  tCArray<tCString> m_keys;  // only with keys kept
  int m_keepKeys = 0;
};

// Reads a string file straight from an open stream, from its start, without
// a table: out becomes the part-th field of the text of the first record
// with exactly that key, or kStringTableError when there is none before the
// end or a damaged record.
void FindStringInStream(tCString& out, tCStream* stream, const tCString& key, int part);
