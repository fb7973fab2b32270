#pragma once
#include <cstdint>

#include "framework/base/Array.h"

class CStickerSheet;

// The numbers under which placed stickers name their sheets during one
// run. Numbers start at 1 and are never handed out twice; 0 is no sheet.
// A sheet whose id was numbered before gets that number again, so that
// records kept by undo still find a sheet reloaded under the same id.
// The table does not own the sheets.
class CStickerSheetTable {
 public:
  CStickerSheetTable() = default;
  CStickerSheetTable(const CStickerSheetTable&) = delete;
  CStickerSheetTable& operator=(const CStickerSheetTable&) = delete;

  // The sheet's number, binding its id's number to this sheet; 0 for a
  // null sheet or when memory runs out.
  uint32_t Add(CStickerSheet* sheet);
  // The sheet no longer resolves; its number stays with its id.
  void Remove(const CStickerSheet* sheet);
  // Null for 0, an unknown number or a removed sheet.
  CStickerSheet* Resolve(uint32_t number) const;
  // The number of a sheet id; 0 when it was never numbered.
  uint32_t NumberOf(const uint8_t* id) const;
  // The number of a sheet id, numbered now (resolving to no sheet) when it
  // never was: a sticker whose sheet is missing keeps its id through it,
  // and finds the sheet should one of that id come. 0 for a zero id or
  // when memory runs out.
  uint32_t NumberFor(const uint8_t* id);
  // The id a number stands for, also once its sheet went; null for 0 or
  // an unknown number.
  const uint8_t* IdOf(uint32_t number) const;

  // The table that renders resolve sheets through: the sticker manager's,
  // or a test's. Null when none is installed.
  static CStickerSheetTable* Installed();
  static void Install(CStickerSheetTable* table);

 private:
  struct SEntry {
    uint8_t id[16];
    CStickerSheet* sheet;
  };
  // Entry i holds number i + 1.
  tCArray<SEntry> m_entries;
};
