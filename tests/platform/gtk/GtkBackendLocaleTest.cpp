/*
 * Checks that creating the GTK backend under a German locale takes over the language but leaves
 * number formatting with a decimal point. A temporary locale is built and announced through the
 * environment, and the test skips where that cannot be done.
 */
#include "platform/gtk/GtkBackend.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/GermanNumbers.h"

namespace {

// The user's language reaches GTK through the environment, as it does when a
// painter starts the program.
class GermanEnvironment {
 public:
  GermanEnvironment() {
    char folder[] = "/tmp/gtk-locale-XXXXXX";
    if (!mkdtemp(folder)) return;
    m_folder = folder;
    // The folder is already recorded here, so the destructor removes it even when the build fails.
    if (!BuildGermanLocaleIn(m_folder)) return;
    setenv("LOCPATH", folder, 1);
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    m_built = true;
  }
  ~GermanEnvironment() {
    unsetenv("LC_ALL");
    unsetenv("LOCPATH");
    std::setlocale(LC_ALL, "C");
    std::error_code ignored;
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
  }
  GermanEnvironment(const GermanEnvironment&) = delete;
  GermanEnvironment& operator=(const GermanEnvironment&) = delete;

  bool IsBuilt() const { return m_built; }

 private:
  std::string m_folder;
  bool m_built = false;
};

TEST(GtkBackendLocale, NumbersKeepTheirDecimalPointUnderAUsersLanguage) {
  // Must come before the backend, because GTK reads the locale variables when it is initialized.
  const GermanEnvironment german;
  if (!german.IsBuilt()) GTEST_SKIP() << "no German locale could be built here";
  const auto backend = platform::CreateGtkBackend();
  ASSERT_TRUE(backend) << "no display";
  // A null locale only queries the current setting.
  const char* const characters = std::setlocale(LC_CTYPE, nullptr);
  if (std::string(characters).find("de_DE") == std::string::npos)
    GTEST_SKIP() << "GTK was set up earlier in this process and took no locale now";

  EXPECT_STREQ(std::localeconv()->decimal_point, ".");
  char written[16];
  std::snprintf(written, sizeof written, "%.1f", 2.5);
  EXPECT_STREQ(written, "2.5");
  // With a decimal comma strtod would stop at the point and return 2.
  EXPECT_EQ(std::strtod("2.5", nullptr), 2.5);
}

}  // namespace
