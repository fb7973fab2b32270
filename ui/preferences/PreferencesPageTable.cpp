/*
 * Lists the preferences pages as rows of a page id, a function that makes the page and a processor
 * condition. BuildPages in the pane walks the rows in order, skips those that IsPageShown refuses
 * and calls the function of the rest.
 */
#include "ui/preferences/PreferencesPageTable.h"

#include <new>

#include "framework/base/JobGroup.h"
#include "ui/preferences/PrefAutoUpdateEntry.h"
#include "ui/preferences/PrefCursorEntry.h"
#include "ui/preferences/PrefExportEntry.h"
#include "ui/preferences/PrefFiltersEntry.h"
#include "ui/preferences/PrefMultithreadingEntry.h"
#include "ui/preferences/PrefPanelEntry.h"
#include "ui/preferences/PrefStyleEntry.h"
#include "ui/preferences/PrefTabletEntry.h"

namespace {

template <class Page>
CTN3PreferenceEntry* MakePage() {
  // Answers null when memory runs out, instead of throwing, and the caller then skips the row.
  // Otherwise the caller owns the page.
  return new (std::nothrow) Page();
}

constexpr SPreferencesPage kPages[] = {
    {CTN3PrefStyleEntry::kPageId, MakePage<CTN3PrefStyleEntry>, 0},
    {CTN3PrefAutoUpdateEntry::kPageId, MakePage<CTN3PrefAutoUpdateEntry>, 0},
    {CTN3PrefCursorEntry::kPageId, MakePage<CTN3PrefCursorEntry>, 0},
    {CTN3PrefTabletEntry::kPageId, MakePage<CTN3PrefTabletEntry>, 0},
    {CTN3PrefPanelEntry::kPageId, MakePage<CTN3PrefPanelEntry>, 0},
    {CTN3PrefFiltersEntry::kPageId, MakePage<CTN3PrefFiltersEntry>, 0},
    {CTN3PrefExportEntry::kPageId, MakePage<CTN3PrefExportEntry>, 0},
    {CTN3PrefMultithreadingEntry::kPageId, MakePage<CTN3PrefMultithreadingEntry>, 1},
};

}  // namespace

std::span<const SPreferencesPage> PreferencesPageTable() { return kPages; }

bool IsPageShown(const SPreferencesPage& page) {
  return !page.needsSeveralProcessors || ProcessorCount > 1;
}
