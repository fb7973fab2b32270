#pragma once

// The program's language code for a locale name as the environment gives
// it ("es_MX.UTF-8", "pt_BR", "C"); -1 for a language the program has no
// code for.
int LanguageCodeForLocale(const char* locale);
