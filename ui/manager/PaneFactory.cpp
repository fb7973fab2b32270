/*
 * Maps pane ids to the functions that construct the panes. One shared list starts with an empty
 * row for each id of a fixed table; registering fills a row or appends one, and lookup returns
 * whatever the row holds. Removal empties a table row but erases any other. The registration
 * object builds on these calls, remembering the earlier constructor and restoring it when
 * destroyed. Nothing here takes a lock.
 */
#include "ui/manager/PaneFactory.h"

#include <algorithm>
#include <vector>

#include "framework/base/Result.h"

namespace {

// Every pane the program makes by id: prompts, new painting, pods and tool
// panes, content panes, dialogs, packages, scripts, news.
constexpr int32_t kPaneIds[] = {
    1000,   2000,   101000, 102000, 104000, 106000, 106500, 109100, 109200, 112151, 112160,
    112181, 113001, 118601, 119001, 122000, 122120, 122121, 122200, 122300, 124000, 124100,
    124200, 124300, 124400, 124500, 124600, 124700, 124800, 124820, 124850, 124900, 127500,
    128000, 128100, 128200, 128300, 128500, 128600, 128800, 129000, 129100, 129300, 129500,
    129700, 129750, 129800, 129850, 129900, 140250, 140300,
};

struct SPaneClass {
  int32_t paneId;
  PaneConstructor construct;
};

bool IsTableId(int32_t paneId) {
  return std::find(std::begin(kPaneIds), std::end(kPaneIds), paneId) != std::end(kPaneIds);
}

// A row for every id of the table, its class null until registered; rows
// of other ids follow.
std::vector<SPaneClass>& Registered() {
  // Built on the first call, so a registration made while another source file's statics are being
  // initialized already finds the rows.
  static std::vector<SPaneClass> classes = [] {
    std::vector<SPaneClass> rows;
    for (int32_t paneId : kPaneIds) rows.push_back({paneId, nullptr});
    return rows;
  }();
  return classes;
}

}  // namespace

std::span<const int32_t> FactoryPaneIds() { return kPaneIds; }

int RegisterPaneClass(int32_t paneId, PaneConstructor construct) {
  if (!construct || paneId == -1) return kResultBadParameter;
  std::vector<SPaneClass>& classes = Registered();
  const auto same = std::find_if(classes.begin(), classes.end(),
                                 [paneId](const SPaneClass& row) { return row.paneId == paneId; });
  if (same != classes.end()) {
    // Replacing in place keeps one row for an id, which the first-match lookup relies on.
    same->construct = construct;
    return 0;
  }
  classes.push_back({paneId, construct});
  return 0;
}

void UnregisterPaneClass(int32_t paneId) {
  std::vector<SPaneClass>& classes = Registered();
  if (!IsTableId(paneId)) {
    std::erase_if(classes, [paneId](const SPaneClass& row) { return row.paneId == paneId; });
    return;
  }
  for (SPaneClass& row : classes)
    if (row.paneId == paneId) row.construct = nullptr;
}

PaneConstructor FindPaneConstructor(int32_t paneId) {
  for (const SPaneClass& row : Registered())
    if (row.paneId == paneId) return row.construct;
  return nullptr;
}

// m_previous must be read before the new class is registered. Members are initialized in the order
// the class declares them, so m_result has to stay declared after it.
CTN3PaneClassRegistration::CTN3PaneClassRegistration(int32_t paneId, PaneConstructor construct)
    : m_paneId(paneId),
      m_previous(FindPaneConstructor(paneId)),
      m_result(RegisterPaneClass(paneId, construct)) {}

CTN3PaneClassRegistration::~CTN3PaneClassRegistration() {
  // A refused registration changed nothing, so there is nothing to undo. Overlapping registrations
  // of one id must end in reverse order, since each puts back what it found.
  if (m_result) return;
  if (m_previous)
    RegisterPaneClass(m_paneId, m_previous);
  else
    UnregisterPaneClass(m_paneId);
}
