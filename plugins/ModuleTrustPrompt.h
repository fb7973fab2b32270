#pragma once
#include "framework/base/FileRef.h"

// Asks the user whether a module that others may change is to be loaded,
// naming the module and its folder: true for yes.
bool AskToLoadModule(const tCFRef& file);
