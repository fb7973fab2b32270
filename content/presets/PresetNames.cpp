/*
 * Trims a typed preset name and tests it against the plain content name rule.
 */
#include "content/presets/PresetNames.h"

#include "content/library/ContentNames.h"

tCString CleanPresetName(const tCString& typed) {
  tCString name = typed.Trimmed(tCString(u"\t \n\r"));
  name.Trim(tCString(u"\\/:*?<>\"|"));
  return name;
}

int IsUsablePresetName(const tCString& cleaned) { return IsPlainContentName(cleaned); }
