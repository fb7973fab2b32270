/*
 * Turns a tool's property rows into list entries and finds a row by id, scanning in table order.
 */
#include "tools/base/ToolPropertyTable.h"

#include <new>

int ListTableProperties(const CToolBase& tool, ToolPropertyTable table,
                        tCArray<CToolProperty*>* list) {
  for (const SToolPropertyRow& row : table) {
    if (row.listed && !row.listed(tool)) continue;
    auto* property = new (std::nothrow) CToolProperty(row.id, row.kind);
    if (!property) return 5;
    if (row.describe) row.describe(property);
    // The list has not taken this property, so it is deleted here; those added for earlier rows
    // stay listed.
    if (list->Add(property) != 0) {
      delete property;
      return 5;
    }
  }
  return 0;
}

const SToolPropertyRow* FindPropertyRow(ToolPropertyTable table, int id) {
  for (const SToolPropertyRow& row : table)
    if (row.id == id) return &row;
  return nullptr;
}

void RebuildToolTables(CToolBase& tool) { tool.RebuildTables(); }
