/*
 * Frees a string's text before the object, as MemFree runs no destructor.
 */
#include "plugins/ZString.h"

#include "framework/base/MemHooks.h"

void SPSZString::Release(SPSZString* string) {
  if (!string) return;
  if (--string->refCount != 0) return;
  string->text.FreeBuffer();
  MemFree(string);
}
