/*
 * Builds the shared generator on its first use and hands out draws from it.
 */
#include "script/interpreter/ScriptRandomSource.h"

#include <cmath>

tCRandom& ScriptRandomSource() {
  static tCRandom source(0, 0);
  return source;
}

float DrawScriptRandom() {
  const float draw = ScriptRandomSource().NextFloat();
  return draw < 1.0f ? draw : std::nextafter(1.0f, 0.0f);
}
