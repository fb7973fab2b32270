/*
 * Registers each pane as an id with a ConstructPane function, so neither pane is built here.
 */
#include "ui/preferences/PreferencesPanes.h"

#include "ui/manager/PaneFactory.h"
#include "ui/preferences/KeyboardShortcutsPane.h"
#include "ui/preferences/PreferencesPane.h"

void RegisterPreferencesPanes() {
  RegisterPaneClass(CTN3PreferencesPane::kPaneId, ConstructPane<CTN3PreferencesPane>);
  RegisterPaneClass(CTN3KeyboardShortcutsPane::kPaneId, ConstructPane<CTN3KeyboardShortcutsPane>);
}
