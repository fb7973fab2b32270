/*
 * Looks up interface texts by id, giving an empty string without application resources.
 */
#include "paint/layers/LayerTexts.h"

#include "framework/base/AppResources.h"

tCString LayerText(uint32_t id) {
  tCString text;
  if (tCAppResources* resources = GetAppResources())
    resources->GetStringTable().GetString(text, static_cast<int>(id), 0);
  return text;
}
