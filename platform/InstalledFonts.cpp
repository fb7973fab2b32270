#include "platform/InstalledFonts.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <mutex>

#include "platform/CaseMapping.h"
#include "platform/TextCodec.h"

namespace platform {
namespace {

std::mutex g_mutex;
FcConfig* g_config = nullptr;

// Fontconfig keeps part of a configuration where only destroying it frees
// it; the one in use goes as the process ends.
void ReleaseConfigAtExit() {
  std::lock_guard lock(g_mutex);
  if (g_config) FcConfigDestroy(g_config);
  g_config = nullptr;
}

FcConfig* Config() {
  static const bool releasedAtExit = std::atexit(ReleaseConfigAtExit) == 0;
  (void)releasedAtExit;
  if (!g_config) g_config = FcInitLoadConfigAndFonts();
  return g_config;
}

bool SameWithoutCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerCaseChar(a[i]) != LowerCaseChar(b[i])) return false;
  return true;
}

std::u16string Text(const FcChar8* utf8) {
  return NarrowToUtf16(reinterpret_cast<const char*>(utf8));
}

// The family with its style words: the regular style adds none.
std::u16string FamilyAndStyle(const FcChar8* family, const FcChar8* style) {
  std::u16string name = Text(family);
  const std::u16string words = Text(style);
  if (!words.empty() && !SameWithoutCase(words, u"Regular")) name += u" " + words;
  return name;
}

bool Carries(FcPattern* font, std::u16string_view name) {
  FcChar8* value = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FULLNAME, i, &value) == FcResultMatch; ++i)
    if (SameWithoutCase(Text(value), name)) return true;
  FcChar8* style = nullptr;
  if (FcPatternGetString(font, FC_STYLE, 0, &style) != FcResultMatch) return false;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &value) == FcResultMatch; ++i)
    if (SameWithoutCase(FamilyAndStyle(value, style), name)) return true;
  return false;
}

}  // namespace

InstalledFontFile FindInstalledFont(std::u16string_view faceName) {
  std::lock_guard lock(g_mutex);
  InstalledFontFile found;
  FcConfig* config = Config();
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FULLNAME, FC_FILE, FC_INDEX,
                                          static_cast<char*>(nullptr));
  if (!config || !pattern || !objects) {
    if (pattern) FcPatternDestroy(pattern);
    if (objects) FcObjectSetDestroy(objects);
    return found;
  }
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  if (FcFontSet* fonts = FcFontList(config, pattern, objects)) {
    for (int i = 0; i < fonts->nfont && found.path.empty(); ++i) {
      FcPattern* font = fonts->fonts[i];
      FcChar8* file = nullptr;
      if (!Carries(font, faceName) ||
          FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch)
        continue;
      found.path = reinterpret_cast<const char*>(file);
      if (FcPatternGetInteger(font, FC_INDEX, 0, &found.faceIndex) != FcResultMatch)
        found.faceIndex = 0;
    }
    FcFontSetDestroy(fonts);
  }
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}

std::vector<std::u16string> ListOutlineFontFamilies() {
  std::lock_guard lock(g_mutex);
  std::vector<std::u16string> families;
  FcConfig* config = Config();
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, static_cast<char*>(nullptr));
  if (config && pattern && objects) {
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    if (FcFontSet* fonts = FcFontList(config, pattern, objects)) {
      for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* format = nullptr;
        FcChar8* family = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FONTFORMAT, 0, &format) != FcResultMatch ||
            FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch)
          continue;
        const std::string_view kind = reinterpret_cast<const char*>(format);
        if (kind == "TrueType" || kind == "CFF") families.push_back(Text(family));
      }
      FcFontSetDestroy(fonts);
    }
  }
  if (objects) FcObjectSetDestroy(objects);
  if (pattern) FcPatternDestroy(pattern);
  return families;
}

void ReloadInstalledFonts() {
  std::lock_guard lock(g_mutex);
  if (g_config) FcConfigDestroy(g_config);
  g_config = nullptr;
}

}  // namespace platform
