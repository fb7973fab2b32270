/*
 * Adds to and empties a list of entries left out of installing.
 */
#include "content/packages/PackageExclusion.h"

int AppendExclusion(tCArray<PackageExclusion>& list, const PackageExclusion& exclusion) {
  return list.Add(exclusion);
}

void EmptyExclusions(tCArray<PackageExclusion>& list) { list.RemoveAll(); }
