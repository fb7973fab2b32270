#pragma once
#include "framework/base/WideString.h"

class tCFolderRef;

// The one rule for where the settings, the layouts and the user's content
// live: <application data>/Brackwel Works/<product>/. Saving and loading
// use it alike, so what one run writes the next one finds.

inline constexpr tChar kMakerFolderName[] = u"Brackwel Works";
// Stands in for a product name the string files leave unset.
inline constexpr tChar kFallbackProductFolderName[] = u"Tintora 3";
inline constexpr int kProductFolderString = 200;

// The product folder's name: the text of string 200, or the fallback when
// that text is unset ("%%..."), empty or would name more than one folder.
tCString ProductFolderName();

// 1 for a text the string table gives for an id it lacks or leaves unset.
int IsUnsetStringText(const tCString& text);

// The folder, made with its missing parents when create is set: 0, or 24
// when the application-data folder cannot be told or the folder made.
int GetSettingsFolder(tCFolderRef& folder, int create);

// The file of that name (no folder part) in the settings folder, made
// first when create is set: 0, 6 for an empty name or one with a
// separator, 24 as above.
int GetSettingsPath(const tCString& fileName, tCString& path, int create = 0);
