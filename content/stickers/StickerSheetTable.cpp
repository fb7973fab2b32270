/*
 * Gives sheets small numbers and finds sheets and ids by them again. A number is an entry's
 * position plus 1; entries are added at the end and never erased, so a number stays valid for the
 * table's life. Removing a sheet only clears its pointer, and a later sheet with the same id is
 * bound to the old number. The table that others reach is held in one atomic pointer, which guards
 * the pointer and not the entries.
 */
#include "content/stickers/StickerSheetTable.h"

#include <atomic>
#include <cstring>

#include "content/stickers/StickerSheet.h"
#include "framework/base/Result.h"

namespace {

std::atomic<CStickerSheetTable*> installedTable{nullptr};

bool IsZeroId(const uint8_t* id) {
  for (int i = 0; i < CStickerSheet::kIdSize; ++i)
    if (id[i]) return false;
  return true;
}

}  // namespace

uint32_t CStickerSheetTable::Add(CStickerSheet* sheet) {
  if (!sheet) return 0;
  // A sheet without an id yet is its own: it never shares a number.
  if (sheet->HasId()) {
    if (const uint32_t number = NumberOf(sheet->GetId())) {
      // The latest sheet wins: if a sheet numbered 3 was removed and is loaded again as a new
      // object, 3 now leads to that object.
      m_entries[static_cast<int>(number) - 1].sheet = sheet;
      return number;
    }
  }
  for (int i = 0; i < m_entries.GetCount(); ++i) {
    if (m_entries[i].sheet != sheet) continue;
    // A sheet given its id since (on its first save) is found by it now.
    std::memcpy(m_entries[i].id, sheet->GetId(), sizeof m_entries[i].id);
    return static_cast<uint32_t>(i + 1);
  }
  SEntry entry{};
  std::memcpy(entry.id, sheet->GetId(), sizeof entry.id);
  entry.sheet = sheet;
  if (m_entries.Add(entry) != kResultSuccess) return 0;
  return static_cast<uint32_t>(m_entries.GetCount());
}

void CStickerSheetTable::Remove(const CStickerSheet* sheet) {
  if (!sheet) return;
  // The search goes through all entries, as a sheet whose id changed can be bound under two
  // numbers.
  for (int i = 0; i < m_entries.GetCount(); ++i)
    if (m_entries[i].sheet == sheet) m_entries[i].sheet = nullptr;
}

CStickerSheet* CStickerSheetTable::Resolve(uint32_t number) const {
  if (number == 0 || number > static_cast<uint32_t>(m_entries.GetCount())) return nullptr;
  return m_entries[static_cast<int>(number) - 1].sheet;
}

uint32_t CStickerSheetTable::NumberOf(const uint8_t* id) const {
  // Sheets without an id are stored with zero bytes, so a zero id would match the first of them.
  if (!id || IsZeroId(id)) return 0;
  for (int i = 0; i < m_entries.GetCount(); ++i)
    if (std::memcmp(m_entries[i].id, id, CStickerSheet::kIdSize) == 0)
      return static_cast<uint32_t>(i + 1);
  return 0;
}

uint32_t CStickerSheetTable::NumberFor(const uint8_t* id) {
  if (!id || IsZeroId(id)) return 0;
  if (const uint32_t number = NumberOf(id)) return number;
  SEntry entry{};
  std::memcpy(entry.id, id, sizeof entry.id);
  if (m_entries.Add(entry) != kResultSuccess) return 0;
  return static_cast<uint32_t>(m_entries.GetCount());
}

const uint8_t* CStickerSheetTable::IdOf(uint32_t number) const {
  if (number == 0 || number > static_cast<uint32_t>(m_entries.GetCount())) return nullptr;
  // The pointer leads into the table's own entry; copy the bytes if they are needed after another
  // sheet is added.
  return m_entries[static_cast<int>(number) - 1].id;
}

CStickerSheetTable* CStickerSheetTable::Installed() { return installedTable.load(); }

// Ownership does not pass to this pointer, and the table it replaces is not deleted. Install null
// or another table before the installed one is destroyed.
void CStickerSheetTable::Install(CStickerSheetTable* table) { installedTable.store(table); }
