/*
 * Holds the texts in parallel arrays in which one index stands for one entry, and fills them from
 * string files. Loading works on a snapshot of the stream: a record is read, looked up among the
 * entries present, and then skipped, appended, or appended after the old entry is removed. Lookups
 * scan from the front and report a missing text through the error string, not through the return
 * code. The stream search at the end shares the record reader and the field selection but builds
 * no table.
 */
#include "framework/base/StringTable.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string_view>
#include <utility>

#include "framework/base/File.h"
#include "framework/base/RelativeFiles.h"
#include "framework/base/ResourceLine.h"
#include "framework/base/Result.h"
#include "framework/base/StreamSnapshot.h"

namespace {

// Every record starts with the id and the skipped value.
constexpr int64_t kRecordHeadSize = 8;

// Stops at the first failing read and returns its code; the outputs may then be partly filled and
// must not be used.
int ReadRecord(tCStream* stream, int* id, tCString* key, tCString* text) {
  int32_t skipped = 0;
  if (const int result = stream->ReadExactValue(id)) return result;
  if (const int result = stream->ReadExactValue(&skipped)) return result;
  if (const int result = ReadResourceLine(stream, key)) return result;
  return ReadResourceLine(stream, text);
}

// The part-th "|" field; a field that would start at the very end of the
// text is missing.
int SelectField(tCString& out, const tCString& text, int part) {
  const std::u16string_view units = text.View();
  size_t start = 0;
  // With "a|b|c" and part 1 the scan stops at start 2, just behind the first bar, and the field is
  // "b". With "a|" it stops at 2, the size of the text, so the field is missing. Part 0 takes the
  // first field.
  for (int passed = 0; passed < part && start < units.size(); ++start)
    if (units[start] == u'|') ++passed;
  if (start >= units.size()) return out.Assign(kStringTableError);
  // The last field has no bar behind it, so find gives npos and the minimum turns that into the
  // text's end. An empty field between two bars is a valid, empty answer.
  const size_t end = std::min(units.find(u'|', start), units.size());
  return out.Assign(units.data() + start, static_cast<int>(end - start));
}

}  // namespace

tCStringTable* tCStringTable::Create(tCStream* stream, int keepKeys) {
  tCStringTable* table = new (std::nothrow) tCStringTable;
  if (!table) return nullptr;
  table->m_keepKeys = keepKeys;
  if (table->Load(stream, 1) == kResultSuccess) return table;
  // The records read before the failure go with the table.
  delete table;
  return nullptr;
}

int tCStringTable::Load(tCStream* stream, int replace) {
  tCStreamSnapshot snapshot;
  if (const int result = snapshot.Take(stream)) return result;
  tCMemFile* file = snapshot.GetStream();
  const int64_t length = file->GetLength();
  while (length - file->GetPosition() > kRecordHeadSize) {
    int id = 0;
    tCString key;
    tCString text;
    if (const int result = ReadRecord(file, &id, &key, &text)) return result;
    const int existing = FindEntry(id, key);
    if (existing >= 0) {
      if (!replace) continue;
      RemoveEntry(existing);
    }
    if (const int result = AppendEntry(id, &key, &text)) return result;
  }
  return kResultSuccess;
}

int tCStringTable::LoadFromFile(const tCString& relativePath, int replace) {
  tCFile file;
  if (const int result = OpenRelativeFile(file, relativePath, kFileRead, 0)) return result;
  return Load(&file, replace);
}

int tCStringTable::Reload(tCStream* stream) {
  // The former entries are gone even when the load then fails.
  Clear();
  return Load(stream, 1);
}

void tCStringTable::Clear() {
  m_ids.RemoveAll();
  m_texts.RemoveAll();
  m_keys.RemoveAll();
}

int tCStringTable::FindEntry(int id, const tCString& key) const {
  for (int i = 0; i < m_ids.GetCount(); ++i)
    if (m_ids[i] == id || (m_keepKeys && i < m_keys.GetCount() && m_keys[i] == key)) return i;
  return -1;
}

int tCStringTable::AppendEntry(int id, tCString* key, tCString* text) {
  const int index = m_ids.GetCount();
  // Empty strings go in without memory; the texts are moved in after.
  if (m_ids.Add(id) != kResultSuccess) return kResultOutOfMemory;
  if (m_texts.Add(tCString()) != kResultSuccess) {
    m_ids.RemoveAt(index, 1);
    return kResultOutOfMemory;
  }
  // Keys kept only from some load on give the earlier entries empty keys.
  if (m_keepKeys && m_keys.SetSize(index + 1) != kResultSuccess) {
    m_ids.RemoveAt(index, 1);
    m_texts.RemoveAt(index, 1);
    return kResultOutOfMemory;
  }
  // No step from here on needs memory. Moving leaves the caller's string empty.
  m_texts[index] = std::move(*text);
  if (m_keepKeys) m_keys[index] = std::move(*key);
  return kResultSuccess;
}

void tCStringTable::RemoveEntry(int index) {
  m_ids.RemoveAt(index, 1);
  m_texts.RemoveAt(index, 1);
  m_keys.RemoveAt(index, 1);
}

int tCStringTable::GetString(tCString& out, int id, int part) const {
  for (int i = 0; i < m_ids.GetCount(); ++i)
    if (m_ids[i] == id) return SelectField(out, m_texts[i], part);
  return out.Assign(kStringTableError);
}

int tCStringTable::GetStringByKey(tCString& out, const tCString& key) const {
  if (m_keepKeys)
    for (int i = 0; i < m_keys.GetCount(); ++i)
      if (m_keys[i] == key) return out.Assign(m_texts[i]);
  return out.Assign(kStringTableError);
}

int tCStringTable::SetString(int id, const tCString& text) {
  for (int i = 0; i < m_ids.GetCount(); ++i)
    if (m_ids[i] == id) return m_texts[i].Assign(text);
  return kResultBadParameter;
}

// Reads the caller's stream in place, so after a hit the stream stands behind the matching record.
void FindStringInStream(tCString& out, tCStream* stream, const tCString& key, int part) {
  // Set first, so that the early returns and a search without a hit leave the error text.
  out.Assign(kStringTableError);
  if (!tCStreamSnapshot::CanTake(stream) || stream->SeekToStart()) return;
  int id = 0;
  tCString recordKey;
  tCString text;
  while (!stream->IsEOF() && ReadRecord(stream, &id, &recordKey, &text) == kResultSuccess) {
    if (recordKey == key) {
      SelectField(out, text, part);
      return;
    }
  }
}
