#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H

// The one FreeType library of the process. The application object starts it
// while it is constructed and stops it when it is destroyed; every font
// lookup fails with 24 while it is absent.

// 0 when the library exists already or was started; 5 without memory, 24
// when FreeType cannot start.
int InitFontLibrary();
// Stops the library after closing the rich-text faces, once every start
// has been stopped; the fonts must be gone by then.
void DoneFontLibrary();
// Null while the library is absent.
FT_Library GetFontLibrary();
