/*
 * Settles a style's face name in two steps: a successful FindOrLoad leaves it alone, and otherwise
 * the installed-font match, made with the style's bold and italic flags, supplies a new family
 * name.
 */
#include "framework/text/StyleFaceServing.h"

#include "framework/base/Result.h"
#include "framework/text/Font.h"
#include "framework/text/FontLibrary.h"
#include "framework/text/TextRenderer.h"
#include "platform/InstalledFonts.h"

void ServeStyleFace(CTextRenderer& style) {
  if (!GetFontLibrary()) return;
  tCFont* font = nullptr;
  if (tCFont::FindOrLoad(&font, style.GetFaceName()) == kResultSuccess) return;
  const platform::InstalledFontMatch match = platform::MatchInstalledFont(
      style.GetFaceName().View(), style.GetBold() != 0, style.GetItalic() != 0, "sans-serif");
  if (match.family.empty()) return;
  style.SetFaceName(tCString(match.family.c_str()));
}
