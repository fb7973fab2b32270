/*
 * Answers font questions from one fontconfig configuration that is loaded on first use and kept
 * until a reload or the end of the process. The public functions take g_mutex for their whole run,
 * because they share that configuration and a reload destroys it. Exact look-ups and the family
 * list filter the installed fonts, while matching lets fontconfig pick its nearest font and then
 * checks whether that pick may be used. Results are copied into the program's own strings before
 * the fontconfig objects they came from are destroyed.
 */
#include "platform/InstalledFonts.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <mutex>

#include "platform/CaseMapping.h"
#include "platform/TextCodec.h"

namespace platform {
namespace {

// Guards g_config and every use of the configuration it points to, not just the pointer.
std::mutex g_mutex;
FcConfig* g_config = nullptr;

// Fontconfig keeps part of a configuration where only destroying it frees
// it; the one in use goes as the process ends.
void ReleaseConfigAtExit() {
  std::lock_guard lock(g_mutex);
  if (g_config) FcConfigDestroy(g_config);
  g_config = nullptr;
}

// The caller must hold g_mutex. The static registers the exit handler once, however often the
// configuration is reloaded. A failed load leaves g_config null, so the next call tries again and
// callers must check for null.
FcConfig* Config() {
  static const bool releasedAtExit = std::atexit(ReleaseConfigAtExit) == 0;
  (void)releasedAtExit;
  if (!g_config) g_config = FcInitLoadConfigAndFonts();
  return g_config;
}

// Compares UTF-16 units pairwise, so names match only at equal length: a letter whose other case
// takes two letters does not match that spelling.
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
  // "DejaVu Sans" with "Bold" gives "DejaVu Sans Bold", while with "Regular" or an empty style it
  // stays "DejaVu Sans".
  if (!words.empty() && !SameWithoutCase(words, u"Regular")) name += u" " + words;
  return name;
}

// Tries every full name the font lists, then each of its family names joined with its first style.
// A font without a style can match by full name only.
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
  // FcFontList returns patterns holding only the properties named here, so whatever Carries or the
  // loop below reads must be in this list. The null pointer ends the arguments and needs the cast
  // because they are variadic.
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FULLNAME, FC_FILE, FC_INDEX,
                                          static_cast<char*>(nullptr));
  if (!config || !pattern || !objects) {
    if (pattern) FcPatternDestroy(pattern);
    if (objects) FcObjectSetDestroy(objects);
    return found;
  }
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  if (FcFontSet* fonts = FcFontList(config, pattern, objects)) {
    // The first font that carries the name and has a file ends the loop; a match without a file is
    // passed over.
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
    // Frees the listed patterns too, and with them the string that file pointed to; found.path
    // holds its own copy.
    FcFontSetDestroy(fonts);
  }
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}

InstalledFontMatch MatchInstalledFont(std::u16string_view family, bool bold, bool italic,
                                      const char* genericFamily) {
  std::lock_guard lock(g_mutex);
  InstalledFontMatch match;
  const bool generic = genericFamily && *genericFamily;
  FcConfig* config = Config();
  FcPattern* pattern = FcPatternCreate();
  // Without a family or a generic family there is nothing to judge a match by, so the answer stays
  // empty.
  if (!config || !pattern || (family.empty() && !generic)) {
    if (pattern) FcPatternDestroy(pattern);
    return match;
  }
  const std::string familyUtf8 = Utf16ToNarrow(family);
  // Fontconfig prefers families in the order they are added, so the generic one only serves as a
  // fallback.
  if (!family.empty())
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyUtf8.c_str()));
  if (generic)
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(genericFamily));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  // FcFontMatch expects both substitutions to have run on the pattern: first the configuration's
  // rules, then the defaults for properties still unset.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* font = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!font) return match;
  // FcFontMatch returns its nearest font even when the family is not installed. If "Arial" is
  // asked for and "DejaVu Sans" comes back, the name check rejects it, unless a generic family was
  // given.
  bool accepted = generic;
  FcChar8* value = nullptr;
  for (int i = 0; !accepted && FcPatternGetString(font, FC_FAMILY, i, &value) == FcResultMatch; ++i)
    accepted = SameWithoutCase(Text(value), family);
  // The outline request only influences the match and does not filter it, so a bitmap font can
  // still come back; it is rejected here even with a generic family.
  FcBool outline = FcFalse;
  if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline)
    accepted = false;
  FcChar8* file = nullptr;
  if (accepted && FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch) {
    match.file.path = reinterpret_cast<const char*>(file);
    if (FcPatternGetString(font, FC_FAMILY, 0, &value) == FcResultMatch) match.family = Text(value);
    if (FcPatternGetInteger(font, FC_INDEX, 0, &match.file.faceIndex) != FcResultMatch)
      match.file.faceIndex = 0;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    // The font's own weight decides, not the requested one: a medium font (100) found for a bold
    // request reports false, a demibold one (180) true. Any slant but roman, oblique included,
    // counts as italic.
    match.bold = weight >= FC_WEIGHT_DEMIBOLD;
    match.italic = slant != FC_SLANT_ROMAN;
  }
  FcPatternDestroy(font);
  return match;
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
        // Other outline formats, such as Type 1, are left out.
        if (kind == "TrueType" || kind == "CFF") families.push_back(Text(family));
      }
      FcFontSetDestroy(fonts);
    }
  }
  if (objects) FcObjectSetDestroy(objects);
  if (pattern) FcPatternDestroy(pattern);
  return families;
}

// Only drops the configuration; the next look-up loads it through Config.
void ReloadInstalledFonts() {
  std::lock_guard lock(g_mutex);
  if (g_config) FcConfigDestroy(g_config);
  g_config = nullptr;
}

}  // namespace platform
