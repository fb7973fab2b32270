#pragma once
#include <new>

#include "framework/base/CmdTarget.h"
#include "ui/manager/InterfaceManagers.h"
#include "ui/manager/UIBaseObject.h"
#include "ui/manager/UIManager.h"

// Every manager of the interface, and its sounds, made as a plain object
// that answers no message: the interface starts without the program's
// libraries.
inline void RegisterStandInManagers(CTN3UIManager& ui) {
  for (int slot = 0; slot < static_cast<int>(InterfaceManager::kCount); ++slot) {
    ui.SetManagerFactory(
        static_cast<InterfaceManager>(slot),
        {[]() -> CTN3UIBaseObject* { return new (std::nothrow) CTN3UIBaseObject(); }, nullptr});
  }
  ui.SetSoundFactory({[]() -> tCCmdTarget* { return new (std::nothrow) tCCmdTarget(); }, nullptr});
}
