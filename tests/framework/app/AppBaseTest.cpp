/*
 * Builds a small application and checks the folders it reports and the state it shares with the
 * framework. An application is registered for as long as it lives, so GetApp, GetAppServices and
 * GetModalWindows answer between its constructor and destructor and give null outside, and each
 * test makes one at a time. The cursor and tick flags can be reached through the application and
 * through its services; an error box changes them while it is open and puts them back.
 */
#include "framework/app/AppBase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "framework/app/App.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/ModalWindows.h"
#include "platform/ProcessInfo.h"
#include "tests/framework/base/RecordingMessageBox.h"

namespace {

// The platform side of the system cursor, reduced to its hidden flag.
class TestApp : public CApp {
 public:
  int HideSystemCursor() override {
    m_systemCursorHidden = 1;
    return -1;
  }
  int ShowSystemCursor() override {
    m_systemCursorHidden = 0;
    return 0;
  }
};

// Sets or clears TINTORA_HOME for one test and puts the old value back.
class ProgramHome {
 public:
  explicit ProgramHome(const char* value) {
    // The old value is copied first, as setenv may invalidate the pointer that getenv returned.
    if (const char* old = std::getenv("TINTORA_HOME")) m_saved = old;
    if (value)
      setenv("TINTORA_HOME", value, 1);
    else
      unsetenv("TINTORA_HOME");
  }
  ~ProgramHome() {
    if (m_saved)
      setenv("TINTORA_HOME", m_saved->c_str(), 1);
    else
      unsetenv("TINTORA_HOME");
  }

 private:
  // Holds nothing when the variable was unset, which is not the same as set to an empty string.
  std::optional<std::string> m_saved;
};

}  // namespace

TEST(AppBase, FoldersAreTheExecutablesFolderWithoutProgramHome) {
  ProgramHome home(nullptr);
  TestApp app;
  const std::string executable = platform::ExecutablePath();
  const std::string folder = app.GetProgramFolder().ToNarrow();
  // The slash stays: "/usr/bin/x" gives "/usr/bin/".
  EXPECT_EQ(folder, executable.substr(0, executable.rfind('/') + 1));
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(app.GetBaseFolder(), app.GetProgramFolder());
}

TEST(AppBase, ProgramHomeStandsInForTheExecutablesFolder) {
  const struct {
    const char* home;
    const char16_t* folder;
  } cases[] = {
      {"/opt/tintora", u"/opt/tintora/"},
      {"/opt/tintora/", u"/opt/tintora/"},
      {"/srv/Mal\xc3\xa9", u"/srv/Mal\u00e9/"},
  };
  for (const auto& c : cases) {
    // Declared before the application, so the variable is set before its constructor and put back
    // after its destructor.
    ProgramHome home(c.home);
    TestApp app;
    EXPECT_EQ(app.GetProgramFolder(), c.folder) << c.home;
    EXPECT_EQ(app.GetBaseFolder(), c.folder) << c.home;
  }
}

TEST(AppBase, RegistersAsTheApplicationForItsLifetime) {
  EXPECT_EQ(GetApp(), nullptr);
  EXPECT_EQ(GetAppServices(), nullptr);
  EXPECT_EQ(GetModalWindows(), nullptr);
  {
    TestApp app;
    EXPECT_EQ(GetApp(), &app);
    // File dialogs switch the other windows off through the application.
    EXPECT_NE(GetModalWindows(), nullptr);
    EXPECT_EQ(GetMainWindow(), nullptr);
    tCAppServices* services = GetAppServices();
    ASSERT_NE(services, nullptr);
    EXPECT_EQ(services->GetMainWindowHandle(), 0u);

    EXPECT_EQ(services->IsTickReady(), 0);
    app.SetTickReady();
    EXPECT_EQ(services->IsTickReady(), 1);
    // Cleared through the services and read through the application: both see one flag.
    services->ClearTickReady();
    EXPECT_EQ(app.IsTickReady(), 0);

    EXPECT_EQ(services->IsSystemCursorVisible(), 1);
    services->HideAllCursors();
    EXPECT_EQ(app.IsSystemCursorVisible(), 0);
    EXPECT_EQ(services->IsCustomCursorVisible(), 0);
  }
  EXPECT_EQ(GetApp(), nullptr);
  EXPECT_EQ(GetAppServices(), nullptr);
  EXPECT_EQ(GetModalWindows(), nullptr);
}

TEST(AppBase, ErrorBoxShowsTheHiddenSystemCursorAndHoldsTicksWhileOpen) {
  TestApp app;
  app.HideSystemCursor();
  app.SetTickReady();
  RecordingMessageBox box;
  // Runs while the box is open; the checks at the end see the cursor hidden and the tick ready
  // again.
  box.onShow = [&app] {
    EXPECT_EQ(app.IsSystemCursorVisible(), 1);
    EXPECT_EQ(app.IsTickReady(), 0);
  };
  ReportErrorCode(kResultCreateFailed);
  ASSERT_EQ(box.boxes.size(), 1u);
  EXPECT_EQ(box.boxes[0].owner, 0u);
  EXPECT_EQ(app.IsSystemCursorVisible(), 0);
  EXPECT_EQ(app.IsTickReady(), 1);
}
