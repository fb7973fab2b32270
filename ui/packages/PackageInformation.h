#pragma once
#include "framework/base/WideString.h"

class CWidget;

// The package's name and author block (129015 with 129016 and 129017) and
// its description box (129020 with 129021), stacked from y down inside the
// root: an empty name shows the untitled text, an empty author the unknown
// one, and an empty description hides its box. Answers the y below them.
int LayOutPackageInformation(CWidget* root, const tCString& name, const tCString& author,
                             const tCString& description, int y);
