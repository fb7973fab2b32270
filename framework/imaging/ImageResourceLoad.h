#pragma once
#include "framework/base/WideString.h"

class CImage;
class CImage8;
class tCResourceDirectory;
class tCStream;

// Images from 'imag' records of a resource file. A null stream, or the
// application's resource file, means that file with its directory. The
// creation functions answer null when the load fails and leave nothing.
CImage* CreateImageFromResourceId(int id, tCStream* stream, tCResourceDirectory* directory);
CImage* CreateImageFromResourceName(const tCString& name, tCStream* stream,
                                    tCResourceDirectory* directory);
CImage8* CreateImage8FromResourceId(int id, tCStream* stream, tCResourceDirectory* directory);
CImage8* CreateImage8FromResourceName(const tCString& name, tCStream* stream,
                                      tCResourceDirectory* directory);

// The image of that id shared through the application's image pool (pool
// 1), loaded and added on first use; the pool owns it. Null when it cannot
// be loaded or added, or when the application has no pools.
CImage* GetImageResource(int id, tCStream* stream, tCResourceDirectory* directory);
CImage8* GetImage8Resource(int id, tCStream* stream, tCResourceDirectory* directory);
