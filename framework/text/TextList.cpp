/*
 * Builds lists of text and value pairs, either row by row or from resource records. The pooled
 * lookups search the pool first; on a miss they have a new list made, filled from its record and
 * handed to the pool, and a failure on that path ends in null. Texts and values sit in two
 * parallel arrays that must stay the same length, because the row count comes from the texts alone
 * and is used to index both.
 */
#include "framework/text/TextList.h"

#include <new>

#include "framework/base/AppResources.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/ResourceDirectory.h"
#include "framework/base/RecordString.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/base/StringTable.h"

namespace {

// Hands back the code it was given, so a read can report its failure and return in one statement.
int Report(const char16_t* detail, int result) {
  ReportError(kResultResourceReadFailed, tCString(detail));
  return result;
}

// The interface string of the id's part, from the table or the
// application's strings; the error text when there is none.
tCString InterfaceString(tCStringTable* table, int id, int part) {
  if (!table)
    if (tCAppResources* resources = GetAppResources()) table = &resources->GetStringTable();
  tCString text;
  // A failed lookup still gives a text, so ReadEntries adds the row and the rows after it keep
  // their places.
  if (!table || table->GetString(text, id, part)) text.Assign(kStringTableError);
  return text;
}

// load answers 0 for success; any other code deletes the half-filled list, so the caller gets a
// complete list or null. The caller owns the result.
template <class Load>
CTextList* NewLoaded(Load load) {
  CTextList* list = new (std::nothrow) CTextList();
  if (list && load(*list)) {
    delete list;
    return nullptr;
  }
  return list;
}

// Takes over the list: the pool holds it afterwards, or it is deleted here and null is returned. A
// null list passes straight through, so the result of a failed load can be handed in unchecked.
CTextList* Pooled(CTextList* list) {
  tCAppResources* resources = GetAppResources();
  if (list && (!resources || resources->AddResource(kTextListPool, list))) {
    delete list;
    return nullptr;
  }
  return list;
}

}  // namespace

CTextList::CTextList() : tCResourceObject(kResourceTypeTextList) {}

int CTextList::Add(const tCString& text, int value) {
  if (const int result = m_strings.Add(text)) return result;
  if (const int result = m_values.Add(value)) {
    // Takes the new text off again, since a text without a value would leave the arrays with
    // different lengths.
    m_strings.RemoveAt(m_strings.GetCount() - 1, 1);
    return result;
  }
  return kResultSuccess;
}

int CTextList::InsertAt(int row, const tCString& text, int value) {
  // A row equal to the count is allowed and appends: with 3 entries, rows 0 to 3 are accepted.
  if (row < 0 || row > GetCount()) return kResultBadParameter;
  if (const int result = m_strings.InsertAt(row, text)) return result;
  if (const int result = m_values.InsertAt(row, value)) {
    m_strings.RemoveAt(row, 1);
    return result;
  }
  return kResultSuccess;
}

int CTextList::RemoveAt(int row) {
  if (row < 0 || row >= GetCount()) return kResultBadParameter;
  m_strings.RemoveAt(row, 1);
  m_values.RemoveAt(row, 1);
  return kResultSuccess;
}

int CTextList::Clear() {
  // Runs from the last row down, so each removal leaves the rows still to be visited at their old
  // indexes.
  for (int row = GetCount() - 1; row >= 0; --row) RemoveAt(row);
  return kResultSuccess;
}

tCString CTextList::GetString(int row) const {
  return row >= 0 && row < GetCount() ? m_strings[row] : tCString();
}

int CTextList::GetValue(int row) const {
  return row >= 0 && row < GetCount() ? m_values[row] : -1;
}

tCString CTextList::Select(int row) {
  if (row < 0 || row >= GetCount()) return tCString();
  m_current = row;
  return m_strings[row];
}

// Appends to whatever the list already holds; nothing is cleared first.
int CTextList::ReadEntries(tCStream* source, int version, tCStringTable* table) {
  // Read only to move the stream on to the count.
  int32_t exclusivity = 0;
  if (const int result = source->ReadExactValue(&exclusivity))
    return Report(u"Error reading exclusivity", result);
  int32_t count = 0;
  if (const int result = source->ReadExactValue(&count))
    return Report(u"Error reading number of entries", result);
  // Checked after both header fields, so a record cut off in its header fails whatever its
  // version.
  if (version < 1 || version > 3) return kResultSuccess;
  // Entries are read one by one: a count beyond the record ends at the first
  // entry that is not there, without anything allocated for the rest.
  for (int32_t i = 0; i < count; ++i) {
    tCString text;
    int32_t value = -1;
    // The id comes before the part in the stream. With id 128 and part 2, the entry's text is part
    // 2 of string 128 and its value is 128.
    if (version == 3) {
      int32_t part = 0;
      if (const int result = source->ReadExactValue(&value)) return result;
      if (const int result = source->ReadExactValue(&part)) return result;
      text = InterfaceString(table, value, part);
    } else {
      if (const int result = ReadRecordString(source, GetRecordEnd(), &text)) return result;
      if (version == 2)
        if (const int result = source->ReadExactValue(&value)) return result;
    }
    if (const int result = Add(text, value)) return result;
  }
  return kResultSuccess;
}

// Shared by both load methods, which differ only in the find step. A find that fails returns its
// code before any entry is read.
template <class Find>
int CTextList::LoadRecord(tCStream* file, tCResourceDirectory* directory, tCStringTable* table,
                          Find find) {
  // Must come before the find and the version check, because it may replace both pointers. They
  // are this method's own copies, so the caller's pointers do not change.
  if (tCAppResources* resources = GetAppResources())
    resources->ChooseSource(kSystemResourceFile, &file, &directory);
  tCStream* source = nullptr;
  if (const int result = find(file, directory, &source)) return result;
  // A stream read without a directory has the first version's layout.
  return ReadEntries(source, directory ? directory->GetVersion() : 1, table);
}

int CTextList::LoadFromResourceName(const tCString& name, tCStream* file,
                                    tCResourceDirectory* directory, tCStringTable* table) {
  // The lambda searches the stream and directory it is passed, not the captured file and
  // directory, which still hold the caller's values after LoadRecord has chosen others.
  return LoadRecord(file, directory, table,
                    [&](tCStream* chosen, tCResourceDirectory* entries, tCStream** source) {
                      return FindRecordByName(name, chosen, entries, source);
                    });
}

int CTextList::LoadFromResourceId(int id, tCStream* file, tCResourceDirectory* directory,
                                  tCStringTable* table) {
  return LoadRecord(file, directory, table,
                    [&](tCStream* chosen, tCResourceDirectory* entries, tCStream** source) {
                      return FindRecordById(id, chosen, entries, source);
                    });
}

CTextList* CTextList::Load(int id, tCStream* file, tCResourceDirectory* directory,
                           tCStringTable* table) {
  return NewLoaded(
      [&](CTextList& list) { return list.LoadFromResourceId(id, file, directory, table); });
}

CTextList* CTextList::LoadByName(const tCString& name, tCStream* file,
                                 tCResourceDirectory* directory, tCStringTable* table) {
  return NewLoaded(
      [&](CTextList& list) { return list.LoadFromResourceName(name, file, directory, table); });
}

// A pool hit depends on the id alone: file, directory and table matter only when the list has to
// be loaded. The cast relies on this pool holding nothing but CTextList objects. Without
// application resources there is no pool to own the list, so the result is null.
CTextList* CTextList::FindOrLoad(int id, tCStream* file, tCResourceDirectory* directory,
                                 tCStringTable* table) {
  if (tCAppResources* resources = GetAppResources())
    if (auto* list = static_cast<CTextList*>(resources->FindResourceById(kTextListPool, id)))
      return list;
  return Pooled(Load(id, file, directory, table));
}

CTextList* CTextList::FindOrLoadByName(const tCString& name, tCStream* file,
                                       tCResourceDirectory* directory, tCStringTable* table) {
  if (tCAppResources* resources = GetAppResources())
    if (auto* list = static_cast<CTextList*>(resources->FindResource(kTextListPool, name)))
      return list;
  return Pooled(LoadByName(name, file, directory, table));
}
