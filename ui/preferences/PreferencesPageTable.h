#pragma once
#include <span>

class CTN3PreferenceEntry;

// The pages of the preferences pane in the order they are shown.
struct SPreferencesPage {
  int pageId;
  CTN3PreferenceEntry* (*construct)();
  // Shown only on a machine with more than one processor.
  int needsSeveralProcessors;
};

std::span<const SPreferencesPage> PreferencesPageTable();
bool IsPageShown(const SPreferencesPage& page);
