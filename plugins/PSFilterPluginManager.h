#pragma once
#include "framework/base/CmdTarget.h"

// The host of the filter plug-ins: their folders, the modules found there
// and the filter menu. No module is looked for yet, so starting finds none.
class CPSFilterPluginManager : public tCCmdTarget {
 public:
  CPSFilterPluginManager() = default;
  ~CPSFilterPluginManager() override = default;

  // Scans the plug-in folders and loads what it finds: 0.
  int Start() { return 0; }
};
