#pragma once
// A German locale's numbers, whose decimal mark is a comma, for as long as
// the object lives; built from the system's locale sources into a folder of
// the test's own when none is installed. The "C" numbers come back after.
#include <stdlib.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

// Builds the German locale from the system's locale sources into a folder
// (for LOCPATH), where none is installed.
inline bool BuildGermanLocaleIn(const std::string& folder) {
  const std::string command =
      "localedef -i de_DE -f UTF-8 " + folder + "/de_DE.UTF-8 >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

class GermanNumbers {
 public:
  GermanNumbers() : m_active(Use()) {}
  ~GermanNumbers() { std::setlocale(LC_NUMERIC, "C"); }
  GermanNumbers(const GermanNumbers&) = delete;
  GermanNumbers& operator=(const GermanNumbers&) = delete;

  bool IsActive() const { return m_active; }

 private:
  static bool Use() {
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) return true;
    char folder[] = "/tmp/german-locale-XXXXXX";
    if (!mkdtemp(folder)) return false;
    const bool built = BuildGermanLocaleIn(folder);
    if (built) setenv("LOCPATH", folder, 1);
    const bool set = built && std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    unsetenv("LOCPATH");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);  // the loaded locale stays mapped
    return set;
  }

  bool m_active;
};
