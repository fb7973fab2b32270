#pragma once
#include <cstdint>

// The interface settings that only the preferences file and the pages that
// edit them use, with their defaults; the UI manager keeps one set.
struct SInterfacePreferences {
  // The pickers' modes run from 0 to this; a stored mode outside becomes
  // the default.
  static constexpr int kLastPickerMode = 8;
  static constexpr int kDefaultPickerMode = 2;
  // How long the pointer rests before a tool tip shows, milliseconds.
  static constexpr int kMinToolTipDelay = 250;
  static constexpr int kMaxToolTipDelay = 4000;

  int interfaceSounds = 1;
  int paneTransitions = 1;
  int toolTipDelay = 500;
  int pickerMode = kDefaultPickerMode;
  int secondPickerMode = kDefaultPickerMode;
  int swatchDisplayMode = 1;
  int interfaceValueA = 0;
  uint32_t interfaceValueB = 0;
  // Set by the first save of the main settings file, so that the later
  // steps of one quit write nothing; a cancelled quit clears it.
  int saveLatch = 0;
};
