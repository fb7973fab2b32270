/*
 * A set of addresses, compared but never dereferenced, tells whether a target still exists.
 */
#include "ui/manager/LiveControls.h"

#include <unordered_set>

namespace {

// Made on first use, so the order of static initialisation does not matter.
std::unordered_set<const tCCmdTarget*>& Controls() {
  static std::unordered_set<const tCCmdTarget*> controls;
  return controls;
}

}  // namespace

void AddLiveControl(const tCCmdTarget* control) { Controls().insert(control); }

void RemoveLiveControl(const tCCmdTarget* control) { Controls().erase(control); }

bool IsLiveControl(const tCCmdTarget* target) { return Controls().count(target) != 0; }
