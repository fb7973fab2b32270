/*
 * Compares two names and reduces the result to its sign.
 */
#include "script/values/ScriptNameOrder.h"

int CompareScriptNames(const tCString& key, const tCString& entry) {
  const int order = key.View().compare(entry.View());
  // The view's compare promises only a sign, so 5 becomes 1 - 0 = 1.
  return (order > 0) - (order < 0);
}
