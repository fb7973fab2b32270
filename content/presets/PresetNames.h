#pragma once
#include "framework/base/WideString.h"

// The name rules of tool presets: a name the user types or a file brings
// loses blanks and the characters a file name cannot hold at both ends,
// and what is left must be one plain file name in the category's folder.

// Blanks (tab, space, line feed, carriage return) first, then the
// characters \ / : * ? < > " | from both ends; those inside stay.
tCString CleanPresetName(const tCString& typed);
// 1 when the cleaned name can name a preset file: not empty, "." or "..",
// and holding no "/" or NUL.
int IsUsablePresetName(const tCString& cleaned);
