#pragma once
#include <string>
#include <string_view>
#include <vector>

// The fonts installed on the machine, as fontconfig lists them.

namespace platform {

struct InstalledFontFile {
  std::string path;  // UTF-8, as the file system takes it; empty when none
  int faceIndex = 0;
};

// The installed outline font whose full name, or whose family followed by
// its style words ("Bold", "Italic", "Bold Italic"; nothing for the regular
// style), equals the name; compared without case. Never a substitute: a name
// that no installed font carries gives an empty path.
InstalledFontFile FindInstalledFont(std::u16string_view faceName);

// The installed outline font that serves a family in a weight and slant:
// fontconfig's best match for the family (followed by the generic family,
// "sans-serif" and the like, when one is given), accepted when it is of
// that family or, with a generic family, whatever it is. bold and italic
// tell what the font itself is. An empty path when none is accepted.
struct InstalledFontMatch {
  InstalledFontFile file;
  std::u16string family;  // the matched font's first family name
  bool bold = false;
  bool italic = false;
};
InstalledFontMatch MatchInstalledFont(std::u16string_view family, bool bold, bool italic,
                                      const char* genericFamily);

// The family name of every installed outline font (TrueType and CFF), in
// the order fontconfig lists them; a family with several styles appears
// once for each.
std::vector<std::u16string> ListOutlineFontFamilies();

// Drops the font list read so far, so that the next lookup reads the
// configuration again (FONTCONFIG_FILE may name another one by then).
void ReloadInstalledFonts();

}  // namespace platform
