/*
 * Looks the id up in the application's string table and turns missing resources or an unset text
 * into empty.
 */
#include "content/library/ImmutableTexts.h"

#include "framework/base/AppResources.h"
#include "framework/base/StringTable.h"
#include "settings/SettingsFolder.h"

tCString ImmutableText(int id) {
  tCString text;
  tCAppResources* resources = GetAppResources();
  if (resources) resources->GetStringTable().GetString(text, id, 0);
  return resources && !IsUnsetStringText(text) ? text : tCString();
}
