#pragma once
#include <functional>

class CTN3UIBaseObject;
class tCCmdTarget;

// The interface's managers in the order the interface makes them: a later
// one may use those before it. The panel states are the interface manager's
// own and load with the preferences.
enum class InterfaceManager : int {
  kShortcuts,
  kMenus,
  kCursors,
  kDrops,
  kFriskets,
  kPods,
  kReferences,
  kPresets,
  kCustomPickers,
  kCanvasPresets,
  kFileLocations,
  kSwatches,
  kCount,
};

// How the program makes one manager, whose class lies in a library above
// the interface manager's: constructed with no arguments (null when out of
// memory), then initialised (0, or the failure that drops it again).
struct SInterfaceManagerFactory {
  std::function<CTN3UIBaseObject*()> construct;
  std::function<int(CTN3UIBaseObject& manager)> initialise;
};

// The same for the interface sounds, which hear only their play message.
struct SInterfaceSoundFactory {
  std::function<tCCmdTarget*()> construct;
  std::function<int(tCCmdTarget& sound)> initialise;
};
