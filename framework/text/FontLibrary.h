#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H

// The one FreeType library of the process. The application object starts it
// while it is constructed and stops it when it is destroyed; every font
// lookup fails with 24 while it is absent. Each start is matched by a stop
// and the library closes at the last one, so that an application object
// that goes does not take the faces of another one still alive.

// 0 when the library exists already or was started; 5 without memory, 24
// when FreeType cannot start. Each start that answered 0 is matched by a
// stop.
int InitFontLibrary();
// The last stop ends the library after closing the rich-text faces; its
// owner's fonts must be gone by then.
void DoneFontLibrary();
// Null while the library is absent.
FT_Library GetFontLibrary();
