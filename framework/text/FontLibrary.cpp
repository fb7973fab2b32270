#include "framework/text/FontLibrary.h"

#include <new>

#include "framework/base/Result.h"
#include "framework/text/RichTextFaces.h"

namespace {

// The holder cell of the library handle; null while it is absent.
FT_Library* g_library = nullptr;
// The starts not yet stopped: two application objects alive at once share
// the library, and the first to go must not close the faces of the other.
int g_users = 0;

}  // namespace

int InitFontLibrary() {
  if (g_library) {
    ++g_users;
    return kResultSuccess;
  }
  FT_Library* cell = new (std::nothrow) FT_Library(nullptr);
  if (!cell) return kResultOutOfMemory;
  if (FT_Init_FreeType(cell)) {
    delete cell;
    return kResultCreateFailed;
  }
  g_library = cell;
  g_users = 1;
  return kResultSuccess;
}

void DoneFontLibrary() {
  if (!g_library || --g_users > 0) return;
  ReleaseRichFaces();
  FT_Done_FreeType(*g_library);
  delete g_library;
  g_library = nullptr;
}

FT_Library GetFontLibrary() { return g_library ? *g_library : nullptr; }
