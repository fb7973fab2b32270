#include "framework/app/UserLanguage.h"

#include <cstdlib>
#include <string_view>

#include "framework/app/AppWin.h"

namespace {

struct SLanguage {
  std::string_view language;
  // The code when the territory is the given one, else the other code.
  std::string_view territory;
  int territoryCode;
  int otherCode;
};

// Spain's Spanish and Brazil's Portuguese have codes of their own; Taiwan,
// Hong Kong and Macao write traditional Chinese.
constexpr SLanguage kLanguages[] = {
    {"en", "", 0, 0},     {"fr", "", 1, 1},     {"de", "", 2, 2},     {"it", "", 3, 3},
    {"es", "ES", 4, 14},  {"nl", "", 5, 5},     {"ru", "", 6, 6},     {"zh", "TW", 8, 7},
    {"zh", "HK", 8, 7},   {"zh", "MO", 8, 7},   {"ja", "", 9, 9},     {"el", "", 10, 10},
    {"tr", "", 11, 11},   {"pt", "BR", 13, 12}, {"ko", "", 15, 15},
};

}  // namespace

int LanguageCodeForLocale(const char* locale) {
  if (!locale) return -1;
  const std::string_view name(locale);
  const std::string_view language = name.substr(0, name.find_first_of("_.@"));
  std::string_view territory;
  if (const size_t underscore = name.find('_'); underscore != std::string_view::npos)
    territory = name.substr(underscore + 1, name.find_first_of(".@", underscore) - underscore - 1);
  int code = -1;
  for (const SLanguage& entry : kLanguages) {
    if (entry.language != language) continue;
    if (!entry.territory.empty() && entry.territory == territory) return entry.territoryCode;
    code = entry.otherCode;
  }
  return code;
}

// The messages locale decides, as it does for every program's texts.
int CAppWin::GetUserLanguageCode() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return LanguageCodeForLocale(value);
  }
  return -1;
}
