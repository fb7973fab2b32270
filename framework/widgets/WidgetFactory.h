#pragma once
#include <cstdint>
#include <span>

class CWidget;
class tCStream;
class tCString;
struct SWidgetChunkTable;

// One kind of widget that data blocks may list as children: its type code
// (the tag of its records), the operation that creates one loaded from the
// record of that name, the text reported when that fails, and the chunks
// its reader takes (for the resource compiler).
struct SWidgetKind {
  int32_t typeCode;
  CWidget* (*createByName)(const tCString& name, tCStream* file);
  const char16_t* failure;
  const SWidgetChunkTable* chunks;
};

// The table of kinds: the toolkit's own, then those that libraries above it
// add at start-up. Adding a code that is there replaces its row; 5 when the
// table cannot grow, 6 for a row without its operation or chunks.
int RegisterWidgetKind(const SWidgetKind& kind);
std::span<const SWidgetKind> GetWidgetKinds();
// Null for a code that no row has.
const SWidgetKind* FindWidgetKind(int32_t typeCode);

// Creates the widget of that type loaded from the record of that name in the
// file (null: the application's resource file) and adds it in front of the
// parent, when one is given. Null, reported, and nothing left on failure.
CWidget* CreateWidgetByType(const tCString& name, int32_t typeCode, CWidget* parent,
                            tCStream* file);
// The widget of the first record with that name (compared exactly), of the
// class the record's type tag names, without parent. Null without a report
// when no record has the name.
CWidget* CreateWidgetByName(const tCString& name, tCStream* file);
