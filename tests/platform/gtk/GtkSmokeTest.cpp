// Starts a window of the gtk backend under a virtual X display, drives it
// with xdotool as a user would and reads the screen back with xwd. Skips
// when the tools are missing or the virtual display cannot start; every
// wait is bounded.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "tests/platform/FileContent.h"
#include "tests/platform/gtk/CloseRequest.h"
#include "tests/platform/gtk/ChildProcess.h"
#include "tests/platform/gtk/KeyboardFocus.h"
#include "tests/platform/gtk/XwdImage.h"
#include "tests/support/GermanNumbers.h"

namespace {

using namespace std::chrono_literals;
using tintora_test::ChildProcess;
using tintora_test::RunProgram;
using tintora_test::XwdImage;

constexpr auto kToolLimit = 30s;

bool IsOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':'))
    if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

// Polls until the condition holds or the time is up.
template <class Condition>
bool Eventually(Condition condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

class GtkSmokeTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "xwd"})
      if (!IsOnPath(tool)) GTEST_SKIP() << tool << " is not installed";
    char folder[] = "/tmp/tintora-gtk-smoke-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_folder = folder;
    if (!StartReachableDisplay()) GTEST_SKIP() << "the virtual display did not start";
  }

  // A stale socket left by a killed server, or servers starting side by
  // side as test shards start them, can hand out a display number that no
  // client reaches: another server is started, the unreachable one kept
  // running meanwhile so that its number is not handed out again.
  bool StartReachableDisplay() {
    ChildProcess unreachable[2];
    bool reached = false;
    for (int attempt = 0; attempt < 3 && !reached; ++attempt) {
      if (!StartDisplay()) break;
      reached = Tool({"xdotool", "getdisplaygeometry"}) == 0;
      if (!reached && attempt < 2) unreachable[attempt].Swap(m_display);
    }
    for (ChildProcess& kept : unreachable) kept.Stop(std::chrono::seconds(5));
    return reached;
  }

  void TearDown() override {
    m_window.Kill();
    m_display.Stop(std::chrono::seconds(5));
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder);
  }

  virtual std::string ScreenSize() const { return "640x480x24"; }

  // Xvfb picks a free display number and writes it to the descriptor. It
  // is kept from resetting when its last client leaves: a reset drops a
  // client whose connection came in meanwhile unanswered, and the program
  // started right after a tool's check would find the display refusing it.
  // The pipe reaches the server alone: no other program holds it open.
  bool StartDisplay() {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
    const bool started = m_display.Start(
        {"Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-screen", "0", ScreenSize(),
         "-nolisten", "tcp", "-noreset", "-br"},
        {}, {}, pipeEnds[1]);
    close(pipeEnds[1]);
    std::string number;
    pollfd reader = {pipeEnds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + kToolLimit;
    while (started && std::chrono::steady_clock::now() < deadline &&
           number.find('\n') == std::string::npos) {
      if (poll(&reader, 1, 100) <= 0) continue;
      char buffer[16];
      const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
      if (got <= 0) break;
      number.append(buffer, static_cast<size_t>(got));
    }
    close(pipeEnds[0]);
    if (number.find('\n') == std::string::npos) return false;
    m_displayName = ":" + number.substr(0, number.find('\n'));
    return true;
  }

  std::vector<std::string> Environment() const {
    return {"DISPLAY=" + m_displayName, "GDK_BACKEND=x11", "TINTORA_PLATFORM=gtk",
            "HOME=" + m_folder.string(), "XDG_RUNTIME_DIR=" + m_folder.string(),
            // Nothing here speaks to a session bus or keeps settings.
            "NO_AT_BRIDGE=1", "GSETTINGS_BACKEND=memory",
            // The display libraries keep caches for the life of the process.
            "ASAN_OPTIONS=detect_leaks=0"};
  }

  int Tool(const std::vector<std::string>& arguments) {
    return RunProgram(arguments, Environment(), kToolLimit);
  }

  std::string ToolOutput(const std::vector<std::string>& arguments) {
    const std::filesystem::path output = m_folder / "tool-output";
    if (RunProgram(arguments, Environment(), kToolLimit, output.string()) != 0) return {};
    return FileContent(output);
  }

  // The program's main window among the windows of its process: the one
  // whose title names the painting (the splash shows before it).
  static std::vector<std::string> MainWindowSearch(const std::string& pid) {
    return {"xdotool", "search", "--all", "--onlyvisible", "--pid", pid, "--name", "^Tintora - "};
  }

  // The first visible window with the title; empty when none shows up.
  std::string FindWindow(const std::string& title) {
    const std::string found =
        ToolOutput({"xdotool", "search", "--sync", "--onlyvisible", "--name", title});
    return found.substr(0, found.find('\n'));
  }

  // Whether the window lies wholly on the screen, as its geometry says.
  bool LiesOnScreen(const std::string& window) {
    std::istringstream shell(ToolOutput({"xdotool", "getwindowgeometry", "--shell", window}));
    int x = -1, y = -1, width = 0, height = 0;
    for (std::string line; std::getline(shell, line);) {
      const size_t equals = line.find('=');
      if (equals == std::string::npos) continue;
      const std::string name = line.substr(0, equals);
      const int value = std::atoi(line.c_str() + equals + 1);
      if (name == "X") x = value;
      if (name == "Y") y = value;
      if (name == "WIDTH") width = value;
      if (name == "HEIGHT") height = value;
    }
    int screenWidth = 0, screenHeight = 0;
    std::istringstream size(ScreenSize());
    char by = 0;
    size >> screenWidth >> by >> screenHeight;
    return x >= 0 && y >= 0 && width > 0 && x + width <= screenWidth && y + height <= screenHeight;
  }

  struct SWindowFrame {
    int x = 0, y = 0, width = 0, height = 0;
  };
  SWindowFrame FrameOf(const std::string& window) {
    const std::string shell = ToolOutput({"xdotool", "getwindowgeometry", "--shell", window});
    SWindowFrame frame;
    std::sscanf(shell.c_str(), "WINDOW=%*d\nX=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &frame.x,
                &frame.y, &frame.width, &frame.height);
    return frame;
  }

  // Whether the window lies wholly beside the screen, as GTK keeps helper
  // windows of its own.
  bool LiesOffScreen(const std::string& window) {
    const SWindowFrame frame = FrameOf(window);
    return frame.x + frame.width <= 0 || frame.y + frame.height <= 0;
  }

  // Whether no visible window has the title, asked until it holds.
  bool WindowGoes(const std::string& title) {
    return Eventually(
        [&] { return ToolOutput({"xdotool", "search", "--onlyvisible", "--name", title}).empty(); },
        std::chrono::seconds(20));
  }

  // The windows the program under test shows.
  std::vector<std::string> ShownWindows() {
    std::istringstream found(ToolOutput(
        {"xdotool", "search", "--onlyvisible", "--pid", std::to_string(m_window.GetPid())}));
    std::vector<std::string> windows;
    for (std::string line; std::getline(found, line);)
      if (!line.empty()) windows.push_back(line);
    return windows;
  }

  // Waits until one of the windows the program shows, other than those
  // given, has the keyboard, and gives it; empty when none takes it.
  std::string WindowTakingKeys(const std::vector<std::string>& others) {
    std::string taker;
    Eventually(
        [&] {
          const std::string found = ToolOutput({"xdotool", "getwindowfocus"});
          const std::string focused = found.substr(0, found.find('\n'));
          const std::vector<std::string> shown = ShownWindows();
          if (std::find(shown.begin(), shown.end(), focused) == shown.end() ||
              std::find(others.begin(), others.end(), focused) != others.end())
            return false;
          taker = focused;
          return true;
        },
        std::chrono::seconds(20));
    return taker;
  }

  // Whether the window is no longer shown, asked until it holds.
  bool WindowHides(const std::string& window) {
    return Eventually(
        [&] {
          const std::vector<std::string> shown = ShownWindows();
          return std::find(shown.begin(), shown.end(), window) == shown.end();
        },
        std::chrono::seconds(20));
  }

  // The pane probe on the resources of the build, writing to the log, once
  // it is ready and shows its main window.
  void StartPaneProbe(const std::filesystem::path& log, std::string& window) {
    std::vector<std::string> environment = Environment();
    environment.push_back(std::string("TINTORA_HOME=") + TINTORA_BUILD_FOLDER);
    ASSERT_TRUE(m_window.Start({TINTORA_GTK_PANE_PROBE}, environment, log.string()));
    ASSERT_TRUE(
        Eventually([&] { return FileContent(log).find("ready\n") != std::string::npos; }, 30s))
        << FileContent(log);
    Eventually(
        [&] {
          const std::vector<std::string> windows = ShownWindows();
          if (!windows.empty()) window = windows.front();
          return !window.empty() || !m_window.IsRunning();
        },
        30s);
    ASSERT_FALSE(window.empty()) << "the program showed no window";
  }

  // The main window of the program started as m_window; empty when it
  // ended or showed none.
  std::string ProgramWindow() {
    std::string window;
    const std::string pid = std::to_string(m_window.GetPid());
    Eventually(
        [&] {
          const std::string found = ToolOutput(MainWindowSearch(pid));
          window = found.substr(0, found.find('\n'));
          return !window.empty() || !m_window.IsRunning();
        },
        30s);
    return window;
  }

  // The window "root" is the whole screen.
  bool Screenshot(const std::string& window, XwdImage& out) {
    const std::string path = (m_folder / "screen.xwd").string();
    std::vector<std::string> arguments = {"xwd", "-silent", "-out", path};
    if (window == "root") {
      arguments.push_back("-root");
    } else {
      arguments.push_back("-id");
      arguments.push_back(window);
    }
    return Tool(arguments) == 0 && out.Load(path);
  }

  // Waits until the screenshot's pixel has the colour.
  bool ShowsColour(const std::string& window, int x, int y, uint32_t rgb) {
    return Eventually(
        [&] {
          XwdImage image;
          return Screenshot(window, image) && x < image.GetWidth() && y < image.GetHeight() &&
                 image.Rgb(x, y) == rgb;
        },
        20s);
  }

  // The shot once two in a row agree.
  bool Settled(XwdImage& shot, const std::string& window);
  // Whether the window's rectangle comes to differ from the shot before in
  // more than the least pixels, asked for a minute; the last shot stays.
  bool ShotChanges(const std::string& window, XwdImage& shot, const XwdImage& before, int left,
                   int top, int right, int bottom, int least);

  std::filesystem::path m_folder;
  std::string m_displayName;
  ChildProcess m_display;
  ChildProcess m_window;
};

TEST_F(GtkSmokeTest, WindowShowsItsImageAndTakesAClickAndAKey) {
  const std::filesystem::path log = m_folder / "probe.log";
  ASSERT_TRUE(m_window.Start({TINTORA_GTK_WINDOW_PROBE}, Environment(), log.string()));
  const std::string window = FindWindow("gtk window probe");
  ASSERT_FALSE(window.empty()) << "no window appeared";

  XwdImage image;
  ASSERT_TRUE(ShowsColour(window, 10, 10, 0x2040C0)) << "the image was not presented";
  ASSERT_TRUE(Screenshot(window, image));
  EXPECT_EQ(image.GetWidth(), 160);
  EXPECT_EQ(image.GetHeight(), 120);
  EXPECT_EQ(image.Rgb(150, 55), 0x2040C0u);
  // Alpha 0 in the image does not make an opaque window show through.
  EXPECT_EQ(image.Rgb(10, 100), 0xE0A020u);

  ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", "--window", window, "30", "20"}), 0);
  ASSERT_EQ(Tool({"xdotool", "click", "1"}), 0);
  ASSERT_EQ(Tool({"xdotool", "windowfocus", "--sync", window}), 0);
  ASSERT_EQ(Tool({"xdotool", "key", "k"}), 0);
  const bool delivered = Eventually(
      [&] {
        const std::string text = FileContent(log);
        return text.find("key-down 75\n") != std::string::npos &&
               text.find("char 107\n") != std::string::npos;
      },
      20s);
  const std::string received = FileContent(log);
  EXPECT_TRUE(delivered) << received;
  EXPECT_NE(received.find("left-down 30 20\n"), std::string::npos) << received;
  EXPECT_TRUE(ShowsColour(window, 80, 100, 0x20C040)) << "the window did not repaint";
  // The program became active, and the window with it.
  EXPECT_NE(received.find("activate-app 1\n"), std::string::npos) << received;
  EXPECT_NE(received.find("nc-activate 1\n"), std::string::npos) << received;

  // The wheel carries the screen point: the client area starts at (40, 30).
  ASSERT_EQ(Tool({"xdotool", "click", "4"}), 0);
  EXPECT_TRUE(Eventually(
      [&] { return FileContent(log).find("wheel 120 70 50\n") != std::string::npos; }, 20s))
      << FileContent(log);

  // Moved by someone else, the window reports where its client area went.
  ASSERT_EQ(Tool({"xdotool", "windowmove", "--sync", window, "100", "80"}), 0);
  EXPECT_TRUE(
      Eventually([&] { return FileContent(log).find("move 100 80\n") != std::string::npos; }, 20s))
      << FileContent(log);

  // Alt+F4 closes the window through the close message, which ends the
  // probe's loop.
  ASSERT_EQ(Tool({"xdotool", "key", "alt+F4"}), 0);
  EXPECT_EQ(m_window.Wait(kToolLimit), 0);
}

TEST_F(GtkSmokeTest, AnOwnedPopupIsTransientForItsOwnerAndClicksPassOutsideItsShape) {
  if (!IsOnPath("xprop")) GTEST_SKIP() << "xprop is not installed";
  ASSERT_TRUE(m_window.Start({TINTORA_GTK_WINDOW_PROBE, "owned"}, Environment(),
                             (m_folder / "probe.log").string()));
  const std::string owner = FindWindow("^gtk window probe$");
  const std::string popup = FindWindow("^gtk window probe tool$");
  ASSERT_FALSE(owner.empty() || popup.empty()) << "the windows did not appear";
  const std::string transientFor = ToolOutput({"xprop", "-id", popup, "WM_TRANSIENT_FOR"});
  const size_t hex = transientFor.find("0x");
  ASSERT_NE(hex, std::string::npos) << transientFor;
  EXPECT_EQ(std::stoul(transientFor.substr(hex), nullptr, 16), std::stoul(owner)) << transientFor;

  // The popup lies at (60, 50) over the owner's client area at (40, 30) and
  // takes the pointer on its left half: a click there is its own, one on
  // its right half falls through to the owner.
  const std::filesystem::path log = m_folder / "probe.log";
  for (const char* x : {"70", "110"}) {
    ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", x, "60"}), 0);
    ASSERT_EQ(Tool({"xdotool", "click", "1"}), 0);
  }
  EXPECT_TRUE(Eventually(
      [&] {
        const std::string text = FileContent(log);
        return text.find("left-down 10 10\n") != std::string::npos &&
               text.find("left-down 70 30\n") != std::string::npos;
      },
      20s))
      << FileContent(log);
}

TEST_F(GtkSmokeTest, AWidgetTreeShowsAndRepaintsTheWidgetAClickChanged) {
  const std::filesystem::path log = m_folder / "widgets.log";
  ASSERT_TRUE(m_window.Start({TINTORA_GTK_WIDGET_PROBE}, Environment(), log.string()));
  const std::string window = FindWindow("gtk widget probe");
  ASSERT_FALSE(window.empty()) << "no window appeared";
  // The backdrop's background and its three panels.
  ASSERT_TRUE(ShowsColour(window, 120, 80, 0x20C040)) << "the tree was not presented";
  XwdImage before;
  ASSERT_TRUE(Screenshot(window, before));
  EXPECT_EQ(before.Rgb(5, 5), 0x303050u);
  EXPECT_EQ(before.Rgb(40, 80), 0xC02020u);
  EXPECT_EQ(before.Rgb(200, 80), 0x2040C0u);

  ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", "--window", window, "120", "80"}), 0);
  ASSERT_EQ(Tool({"xdotool", "click", "1"}), 0);
  EXPECT_TRUE(ShowsColour(window, 120, 80, 0xE0E020)) << FileContent(log);
  XwdImage after;
  ASSERT_TRUE(Screenshot(window, after));
  EXPECT_EQ(after.Rgb(40, 80), 0xC02020u);
  EXPECT_EQ(after.Rgb(200, 80), 0x2040C0u);
  EXPECT_EQ(after.Rgb(5, 5), 0x303050u);
  EXPECT_NE(FileContent(log).find("clicked\n"), std::string::npos);

  ASSERT_TRUE(tintora_test::SendCloseRequest(m_displayName, std::stoul(window)));
  EXPECT_EQ(m_window.Wait(kToolLimit), 0);
}

// The press loop holds the pointer while the button is down, wherever the
// pointer goes, and tells a release over the widget from one elsewhere.
TEST_F(GtkSmokeTest, APressLoopHoldsThePointerUntilTheRelease) {
  const std::filesystem::path log = m_folder / "press.log";
  ASSERT_TRUE(m_window.Start({TINTORA_GTK_PRESS_PROBE}, Environment(), log.string()));
  const std::string window = FindWindow("gtk press probe");
  ASSERT_FALSE(window.empty()) << "no window appeared";
  ASSERT_TRUE(ShowsColour(window, 120, 80, 0x20C040)) << "the panel was not presented";
  auto logged = [&](const std::string& text) {
    return Eventually([&] { return FileContent(log).find(text) != std::string::npos; }, 20s);
  };

  ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", "--window", window, "120", "80"}), 0);
  ASSERT_EQ(Tool({"xdotool", "mousedown", "1"}), 0);
  ASSERT_TRUE(logged("held\n")) << FileContent(log);
  // Out of the window the loop goes on: the pointer is held.
  ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", "--window", window, "400", "300"}), 0);
  ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", "--window", window, "130", "90"}), 0);
  ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", "--window", window, "400", "300"}), 0);
  EXPECT_EQ(FileContent(log).find("released"), std::string::npos) << FileContent(log);
  ASSERT_EQ(Tool({"xdotool", "mouseup", "1"}), 0);
  ASSERT_TRUE(logged("released outside\n")) << FileContent(log);

  ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", "--window", window, "120", "80"}), 0);
  ASSERT_EQ(Tool({"xdotool", "mousedown", "1"}), 0);
  ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", "--window", window, "125", "85"}), 0);
  ASSERT_EQ(Tool({"xdotool", "mouseup", "1"}), 0);
  ASSERT_TRUE(logged("released over\n")) << FileContent(log);
  EXPECT_EQ(FileContent(log).find("lost"), std::string::npos) << FileContent(log);

  ASSERT_TRUE(tintora_test::SendCloseRequest(m_displayName, std::stoul(window)));
  EXPECT_EQ(m_window.Wait(kToolLimit), 0);
}

// Without a window that holds the keyboard focus, X takes the focus away
// from a window whenever the pointer leaves it; the grab still brings the
// release, so the press loop goes on (a pane's grip follows a fast drag).
TEST_F(GtkSmokeTest, APressLoopHoldsThePointerWhenTheFocusFollowsIt) {
  const std::filesystem::path log = m_folder / "press.log";
  ASSERT_TRUE(m_window.Start({TINTORA_GTK_PRESS_PROBE}, Environment(), log.string()));
  const std::string window = FindWindow("gtk press probe");
  ASSERT_FALSE(window.empty()) << "no window appeared";
  ASSERT_TRUE(ShowsColour(window, 120, 80, 0x20C040)) << "the panel was not presented";
  auto count = [&](const std::string& text) {
    const std::string content = FileContent(log);
    int found = 0;
    for (size_t at = content.find(text); at != std::string::npos; at = content.find(text, at + 1))
      ++found;
    return found;
  };

  int presses = 0;
  for (const auto focus : {tintora_test::UnheldFocus::kPointerRoot,
                           tintora_test::UnheldFocus::kRootWindow}) {
    SCOPED_TRACE(focus == tintora_test::UnheldFocus::kPointerRoot ? "pointer root" : "root window");
    ++presses;
    ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", "--window", window, "120", "80"}), 0);
    ASSERT_TRUE(tintora_test::LeaveFocusUnheld(m_displayName, focus));
    ASSERT_EQ(Tool({"xdotool", "mousedown", "1"}), 0);
    ASSERT_TRUE(Eventually([&] { return count("held\n") == presses; }, 20s)) << FileContent(log);
    // Out of the window in one jump, back in, and out again.
    ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", "--window", window, "120", "240"}), 0);
    ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", "--window", window, "130", "90"}), 0);
    ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", "--window", window, "400", "300"}), 0);
    ASSERT_EQ(Tool({"xdotool", "mouseup", "1"}), 0);
    ASSERT_TRUE(Eventually([&] { return count("released") + count("lost") == presses; }, 20s))
        << FileContent(log);
    EXPECT_EQ(count("released outside\n"), presses) << FileContent(log);
  }
  EXPECT_EQ(count("lost"), 0) << FileContent(log);

  ASSERT_TRUE(tintora_test::SendCloseRequest(m_displayName, std::stoul(window)));
  EXPECT_EQ(m_window.Wait(kToolLimit), 0);
}

TEST_F(GtkSmokeTest, ATableAndANoteFieldShowTheirRowsAndSelectAsTheUserSeesThem) {
  const std::filesystem::path log = m_folder / "edit-field.log";
  ASSERT_TRUE(m_window.Start({TINTORA_GTK_EDIT_FIELD_PROBE}, Environment(), log.string()));
  const std::string window = FindWindow("gtk edit field probe");
  ASSERT_FALSE(window.empty()) << "no window appeared: " << FileContent(log);
  // Right of the swatches: rows 0 and 2 white, row 1 selected, row 3 the
  // table's own colour, and the grid under row 0.
  ASSERT_TRUE(ShowsColour(window, 290, 15, 0xFFFFFF)) << "the table was not presented";
  XwdImage shown;
  ASSERT_TRUE(Screenshot(window, shown));
  EXPECT_EQ(shown.Rgb(290, 35), 0x3050A0u);
  EXPECT_EQ(shown.Rgb(290, 55), 0xFFFFFFu);
  EXPECT_EQ(shown.Rgb(290, 75), 0xE8ECF4u);
  EXPECT_NE(shown.Rgb(290, 29), 0xFFFFFFu);
  // A swatch, and dark ink of the names in the first row.
  EXPECT_EQ(shown.Rgb(230, 20), 0xC03020u);
  int dark = 0;
  for (int y = 10; y < 30; ++y)
    for (int x = 18; x < 100; ++x) dark += (shown.Rgb(x, y) & 0xFF) < 0x60;
  EXPECT_GT(dark, 20);
  // The note field: a click, typing at the end, then everything selected.
  ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", "--window", window, "300", "160"}), 0);
  ASSERT_EQ(Tool({"xdotool", "click", "1"}), 0);
  ASSERT_EQ(Tool({"xdotool", "windowfocus", "--sync", window}), 0);
  ASSERT_EQ(Tool({"xdotool", "type", "--delay", "20", "!"}), 0);
  ASSERT_EQ(Tool({"xdotool", "key", "ctrl+a"}), 0);
  EXPECT_TRUE(ShowsColour(window, 300, 130, 0x202050)) << FileContent(log);

  ASSERT_TRUE(tintora_test::SendCloseRequest(m_displayName, std::stoul(window)));
  EXPECT_EQ(m_window.Wait(kToolLimit), 0);
}

TEST_F(GtkSmokeTest, TextTypedIntoARichTextWidgetShowsAndSelectsAsTheUserSeesIt) {
  const std::filesystem::path log = m_folder / "rich-text.log";
  ASSERT_TRUE(m_window.Start({TINTORA_GTK_RICH_TEXT_PROBE}, Environment(), log.string()));
  const std::string window = FindWindow("gtk rich text probe");
  ASSERT_FALSE(window.empty()) << "no window appeared: " << FileContent(log);
  ASSERT_TRUE(ShowsColour(window, 120, 80, 0xFFFFFF)) << "the widget was not presented";
  ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", "--window", window, "120", "80"}), 0);
  ASSERT_EQ(Tool({"xdotool", "click", "1"}), 0);
  ASSERT_EQ(Tool({"xdotool", "windowfocus", "--sync", window}), 0);
  ASSERT_EQ(Tool({"xdotool", "type", "--delay", "20", "Hello"}), 0);
  ASSERT_EQ(Tool({"xdotool", "key", "Return", "ctrl+b"}), 0);
  ASSERT_EQ(Tool({"xdotool", "type", "--delay", "20", "bold"}), 0);
  // Dark ink on both lines of 16-pixel text below the top margin.
  const auto inked = [](const XwdImage& image, int top, int bottom) {
    int dark = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 10; x < 120; ++x) dark += (image.Rgb(x, y) & 0xFF) < 0x60;
    return dark;
  };
  XwdImage typed;
  ASSERT_TRUE(Eventually(
      [&] { return Screenshot(window, typed) && inked(typed, 33, 52) > 20; }, 20s))
      << "the typed lines did not show: " << FileContent(log);
  EXPECT_GT(inked(typed, 14, 33), 20);
  EXPECT_EQ(typed.Rgb(200, 20), 0xFFFFFFu);
  // Everything selected: the first line's band reaches the widget's right.
  ASSERT_EQ(Tool({"xdotool", "key", "ctrl+a"}), 0);
  EXPECT_TRUE(ShowsColour(window, 200, 20, 0x202050)) << FileContent(log);

  ASSERT_TRUE(tintora_test::SendCloseRequest(m_displayName, std::stoul(window)));
  EXPECT_EQ(m_window.Wait(kToolLimit), 0);
}

TEST_F(GtkSmokeTest, AFloatingPaneShowsItsContentTurnedAboutItsCentre) {
  const std::filesystem::path log = m_folder / "pane.log";
  ASSERT_TRUE(m_window.Start({TINTORA_GTK_WIDGET_PROBE, "pane"}, Environment(), log.string()));
  const std::string window = FindWindow("gtk widget probe");
  ASSERT_FALSE(window.empty()) << "no window appeared";
  // The white bar across the content's middle lies on the window's centre.
  ASSERT_TRUE(ShowsColour(window, 120, 80, 0xFFFFFF)) << "the pane was not presented";
  XwdImage image;
  ASSERT_TRUE(Screenshot(window, image));
  // Turned a tenth clockwise: the red half above and left of the centre,
  // the blue half below and right, and the unturned frame's corner bare.
  EXPECT_EQ(image.Rgb(107, 46), 0xC02020u);
  EXPECT_EQ(image.Rgb(132, 113), 0x2040C0u);
  EXPECT_EQ(image.Rgb(62, 42), image.Rgb(3, 3));
  EXPECT_EQ(image.Rgb(178, 118), image.Rgb(3, 3));
  // The bar runs along the turn: 40 pixels out along it is still white.
  EXPECT_EQ(image.Rgb(120 + 32, 80 + 24), 0xFFFFFFu);

  ASSERT_TRUE(tintora_test::SendCloseRequest(m_displayName, std::stoul(window)));
  EXPECT_EQ(m_window.Wait(kToolLimit), 0);
}

int Brightness(uint32_t rgb) { return (rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF); }

TEST_F(GtkSmokeTest, ATurnedPaneCastsItsShadowAlongItsTurnedEdges) {
  const std::filesystem::path log = m_folder / "shadowed.log";
  ASSERT_TRUE(m_window.Start({TINTORA_GTK_WIDGET_PROBE, "pane", "shadowed"}, Environment(),
                             log.string()));
  const std::string window = FindWindow("gtk widget probe");
  ASSERT_FALSE(window.empty()) << "no window appeared";
  ASSERT_TRUE(ShowsColour(window, 120, 80, 0xFFFFFF)) << "the pane was not presented";
  XwdImage image;
  ASSERT_TRUE(Screenshot(window, image));
  EXPECT_EQ(image.Rgb(107, 46), 0xC02020u);
  // Just outside the lower right edge, turned with the pane, lies shadow;
  // the upper left side stays bare.
  EXPECT_LT(Brightness(image.Rgb(173, 119)), Brightness(image.Rgb(3, 3)) - 60);
  EXPECT_EQ(image.Rgb(62, 42), image.Rgb(3, 3));
  ASSERT_TRUE(tintora_test::SendCloseRequest(m_displayName, std::stoul(window)));
  EXPECT_EQ(m_window.Wait(kToolLimit), 0);
}

TEST_F(GtkSmokeTest, ALayeredWindowShowsItsPixelsPremultipliedOnceWhereItWasPlaced) {
  const std::filesystem::path log = m_folder / "layered.log";
  ASSERT_TRUE(m_window.Start({TINTORA_GTK_WIDGET_PROBE, "layered"}, Environment(), log.string()));
  const std::string window = FindWindow("gtk widget probe");
  ASSERT_FALSE(window.empty()) << "no window appeared";
  // Red at alpha 128 comes out as 127 red on a display without a
  // compositor; premultiplied twice it would be 63.
  ASSERT_TRUE(ShowsColour(window, 5, 5, 0x7F0000)) << "the layered window was not presented";
  XwdImage image;
  ASSERT_TRUE(Screenshot(window, image));
  EXPECT_EQ(image.Rgb(40, 80), 0xC02020u);
  // Taking per-pixel alpha remade the window; it stayed centred on the
  // 640 x 480 screen.
  EXPECT_NE(ToolOutput({"xdotool", "getwindowgeometry", window}).find("Position: 200,160"),
            std::string::npos);

  // A click still repaints the panel, the whole window updated at once.
  ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", "--window", window, "120", "80"}), 0);
  ASSERT_EQ(Tool({"xdotool", "click", "1"}), 0);
  EXPECT_TRUE(ShowsColour(window, 120, 80, 0xE0E020)) << FileContent(log);
  ASSERT_TRUE(Screenshot(window, image));
  EXPECT_EQ(image.Rgb(5, 5), 0x7F0000u);

  ASSERT_TRUE(tintora_test::SendCloseRequest(m_displayName, std::stoul(window)));
  EXPECT_EQ(m_window.Wait(kToolLimit), 0);
}

// What differs from the backdrop's background inside a rectangle of the
// screenshot: the number of pixels, their bounds, the runs of rows that hold
// any and the longest run of pixels in one row.
struct Ink {
  Ink(const XwdImage& image, int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y) {
      bool row = false;
      int run = 0;
      for (int x = left; x < right; ++x) {
        if (image.Rgb(x, y) == kBackground) {
          run = 0;
          continue;
        }
        longestRun = std::max(longestRun, ++run);
        ++pixels;
        row = true;
        bounds = {std::min(bounds.left, x), std::min(bounds.top, y),
                  std::max(bounds.right, x + 1), std::max(bounds.bottom, y + 1)};
      }
      // A run of rows with ink after one without starts a line.
      if (row && !previousRow) ++lines;
      previousRow = row;
    }
  }
  static constexpr uint32_t kBackground = 0x303050;
  int pixels = 0;
  int lines = 0;
  int longestRun = 0;
  bool previousRow = false;
  struct { int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN; } bounds;
};

// A window of one colour has not drawn yet, however long it stays so.
bool HasDrawn(const XwdImage& image) {
  for (int y = 0; y < image.GetHeight(); y += 8)
    for (int x = 0; x < image.GetWidth(); x += 8)
      if (image.Rgb(x, y) != image.Rgb(0, 0)) return true;
  return false;
}

bool SamePixels(const XwdImage& a, const XwdImage& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (int y = 0; y < a.GetHeight(); ++y)
    for (int x = 0; x < a.GetWidth(); ++x)
      if (a.Rgb(x, y) != b.Rgb(x, y)) return false;
  return true;
}

bool GtkSmokeTest::Settled(XwdImage& shot, const std::string& window) {
  XwdImage previous;
  return Eventually(
      [&] {
        if (!Screenshot(window, shot)) return false;
        const bool same = HasDrawn(shot) && SamePixels(shot, previous);
        previous = shot;
        return same;
      },
      60s);
}

TEST_F(GtkSmokeTest, LabelsShowTheirTextInTheEmbeddedFaces) {
  std::vector<std::string> environment = Environment();
  environment.push_back(std::string("TINTORA_HOME=") + TINTORA_BUILD_FOLDER);
  const std::filesystem::path log = m_folder / "labels.log";
  ASSERT_TRUE(m_window.Start({TINTORA_GTK_LABEL_PROBE}, environment, log.string()));
  const std::string window = FindWindow("gtk label probe");
  ASSERT_FALSE(window.empty()) << "no window appeared: " << FileContent(log);
  // On a busy machine a shot can catch the window before its first whole
  // present: wait for the background at both corners, the first label, and
  // a second shot showing the same.
  XwdImage image;
  XwdImage previous;
  bool previousComplete = false;
  ASSERT_TRUE(Eventually(
      [&] {
        if (!Screenshot(window, image)) return false;
        const bool complete = image.GetWidth() == 320 && image.GetHeight() == 200 &&
                              image.Rgb(0, 0) == Ink::kBackground &&
                              image.Rgb(319, 199) == Ink::kBackground &&
                              Ink(image, 10, 10, 200, 30).pixels > 0;
        const bool settled = complete && previousComplete && SamePixels(image, previous);
        previous = image;
        previousComplete = complete;
        return settled;
      },
      20s))
      << "the labels were not presented: " << FileContent(log);

  // Each line of 16 pixels sits in its label, white where a stem covers a
  // pixel whole.
  const Ink plain(image, 0, 0, 320, 34);
  EXPECT_GE(plain.bounds.left, 10);
  EXPECT_GE(plain.bounds.top, 10);
  EXPECT_LE(plain.bounds.bottom, 30);
  EXPECT_GT(plain.bounds.right, 120);
  bool white = false;
  for (int y = plain.bounds.top; y < plain.bounds.bottom; ++y)
    for (int x = plain.bounds.left; x < plain.bounds.right; ++x)
      white = white || image.Rgb(x, y) == 0xFFFFFF;
  EXPECT_TRUE(white);
  const Ink bold(image, 0, 36, 320, 64);
  EXPECT_EQ(bold.lines, 1);
  EXPECT_GE(bold.bounds.left, 10);
  EXPECT_GE(bold.bounds.top, 40);
  // The bold italic line beside it, in the other embedded family.
  const Ink boldItalic(image, 165, 36, 320, 64);
  EXPECT_EQ(boldItalic.lines, 1);
  EXPECT_GE(boldItalic.bounds.left, 170);

  // The right-aligned text ends at the right of its box, far from its left.
  const Ink right(image, 0, 66, 320, 96);
  EXPECT_EQ(right.lines, 1);
  EXPECT_GT(right.bounds.left, 150);
  EXPECT_LE(right.bounds.right, 310);
  EXPECT_GT(right.bounds.right, 290);

  // The wrapped text keeps to its box, in more than one line.
  const Ink wrapped(image, 0, 98, 165, 150);
  EXPECT_GE(wrapped.lines, 2);
  EXPECT_GE(wrapped.bounds.left, 10);
  EXPECT_LE(wrapped.bounds.right, 160);

  // The underline runs unbroken under nearly the whole line.
  const Ink underlined(image, 0, 155, 165, 200);
  EXPECT_GE(underlined.bounds.left, 10);
  EXPECT_GE(underlined.bounds.top, 160);
  EXPECT_GT(underlined.longestRun * 10, 9 * (underlined.bounds.right - underlined.bounds.left));

  // Turned lines keep to their labels: the upside-down one lies wide, the
  // two quarter turns stand tall.
  const Ink upsideDown(image, 165, 165, 320, 200);
  EXPECT_GE(upsideDown.bounds.left, 170);
  EXPECT_GE(upsideDown.bounds.top, 170);
  EXPECT_GT(upsideDown.bounds.right - upsideDown.bounds.left,
            2 * (upsideDown.bounds.bottom - upsideDown.bounds.top));
  for (const auto& [left, from] : {std::pair{250, 255}, std::pair{285, 290}}) {
    const Ink turned(image, left, 98, left + 35, 165);
    EXPECT_GE(turned.bounds.left, from);
    EXPECT_GE(turned.bounds.top, 100);
    EXPECT_GT(turned.bounds.bottom - turned.bounds.top,
              2 * (turned.bounds.right - turned.bounds.left))
        << "the line at " << from;
  }

  ASSERT_TRUE(tintora_test::SendCloseRequest(m_displayName, std::stoul(window)));
  EXPECT_EQ(m_window.Wait(kToolLimit), 0);
}

TEST_F(GtkSmokeTest, ACompiledLayoutOfPanelsAndImagesShowsInItsWindow) {
  const std::filesystem::path log = m_folder / "layout.log";
  ASSERT_TRUE(m_window.Start({TINTORA_GTK_LAYOUT_PROBE}, Environment(), log.string()));
  const std::string window = FindWindow("gtk layout probe");
  ASSERT_FALSE(window.empty()) << "no window appeared: " << FileContent(log);
  ASSERT_TRUE(ShowsColour(window, 5, 5, 0xC03030)) << "the header was not presented: "
                                                   << FileContent(log);
  XwdImage image;
  ASSERT_TRUE(Screenshot(window, image));
  ASSERT_EQ(image.GetWidth(), 240);
  ASSERT_EQ(image.GetHeight(), 160);
  EXPECT_EQ(image.Rgb(239, 29), 0xC03030u);
  EXPECT_EQ(image.Rgb(120, 40), 0x203040u) << "the panel";
  const uint32_t glass = image.Rgb(50, 80);
  EXPECT_NEAR(static_cast<int>(glass >> 8 & 0xFF), (0xFF + 0x30) / 2, 1) << "half green";
  EXPECT_EQ(image.Rgb(143, 70), 0xFFDC00u) << "the ring";
  EXPECT_EQ(image.Rgb(160, 70), 0x203040u) << "the ring's hole";
  EXPECT_EQ(image.Rgb(220, 140), 0x00C8DCu) << "the list's second image";
  EXPECT_EQ(image.Rgb(235, 155), 0x203040u);
}

TEST_F(GtkSmokeTest, AWindowShowsTheLookOfItsCompiledBackdropRecord) {
  const std::filesystem::path log = m_folder / "backdrop.log";
  ASSERT_TRUE(m_window.Start({TINTORA_GTK_BACKDROP_PROBE}, Environment(), log.string()));
  const std::string window = FindWindow("gtk backdrop probe");
  ASSERT_FALSE(window.empty()) << "no window appeared: " << FileContent(log);
  ASSERT_TRUE(ShowsColour(window, 41, 31, 0x00FF00)) << "the badge was not presented: " << FileContent(log);
  XwdImage image;
  ASSERT_TRUE(Screenshot(window, image));
  ASSERT_EQ(image.GetWidth(), 120);
  ASSERT_EQ(image.GetHeight(), 80);
  EXPECT_NE(image.Rgb(46, 31), 0x00FF00u) << "the mask's black half";
  // The same pixel of the tile, lighter at the left than at the right.
  const uint32_t left = image.Rgb(3, 45), right = image.Rgb(103, 45);
  for (int shift : {0, 8, 16}) EXPECT_GT(left >> shift & 0xFF, right >> shift & 0xFF) << shift;

  ASSERT_TRUE(tintora_test::SendCloseRequest(m_displayName, std::stoul(window)));
  EXPECT_EQ(m_window.Wait(kToolLimit), 0);
}

TEST_F(GtkSmokeTest, SelfDrawnPanelsShowTheirCornersBordersShadowsAndGrid) {
  const std::filesystem::path log = m_folder / "panels.log";
  ASSERT_TRUE(m_window.Start({TINTORA_GTK_PANEL_PROBE}, Environment(), log.string()));
  const std::string window = FindWindow("gtk panel probe");
  ASSERT_FALSE(window.empty()) << "no window appeared: " << FileContent(log);
  constexpr uint32_t kBackground = 0x303050;
  constexpr uint32_t kCardFill = 0xF0F0F4;
  constexpr uint32_t kCardBorder = 0x305080;
  // The last panel the probe adds is the grid: its line shows once all are in.
  ASSERT_TRUE(ShowsColour(window, 236, 50, 0x8090A0)) << FileContent(log);
  XwdImage image;
  XwdImage previous;
  ASSERT_TRUE(Eventually(
      [&] {
        const bool same = Screenshot(window, image) && SamePixels(image, previous);
        previous = image;
        return same;
      },
      20s));
  const struct {
    int x, y;
    uint32_t rgb;
    const char* what;
  } expected[] = {
      {20, 20, kBackground, "the card's round corner"},
      {110, 30, kCardBorder, "the card's title bar"},
      {20, 80, kCardBorder, "the card's left border"},
      {110, 100, kCardFill, "the card's fill"},
      {230, 50, kBackground, "the grid's transparent fill"},
      {220, 60, 0x8090A0, "the grid's first line"},
      {260, 116, kBackground, "above the pill"},
      {220, 120, kBackground, "the pill's round corner"},
      {260, 135, 0xE0A040, "the pill's middle"},
      {20, 160, kBackground, "the tab's round top corner"},
      {20, 189, 0x204020, "the tab's square bottom corner"},
      {80, 175, 0x60A060, "the tab's fill"},
  };
  for (const auto& pixel : expected)
    EXPECT_EQ(image.Rgb(pixel.x, pixel.y), pixel.rgb) << pixel.what << " at " << pixel.x << ", " << pixel.y;
  // The shadow darkens the background under the card, less further down.
  const auto brightness = [&](int x, int y) {
    const uint32_t rgb = image.Rgb(x, y);
    return static_cast<int>((rgb >> 16) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF));
  };
  const int background = brightness(5, 5);
  EXPECT_LT(brightness(110, 142), background);
  EXPECT_LT(brightness(110, 142), brightness(110, 148));
  // The glow is brightest at its middle row and fades to the sides.
  EXPECT_GT(brightness(190, 191), brightness(162, 191));
  EXPECT_GT(brightness(162, 191), background - 1);

  ASSERT_TRUE(tintora_test::SendCloseRequest(m_displayName, std::stoul(window)));
  EXPECT_EQ(m_window.Wait(kToolLimit), 0);
}

TEST_F(GtkSmokeTest, ACompiledLayoutOfEffectsShowsInItsWindow) {
  const std::filesystem::path log = m_folder / "effects.log";
  ASSERT_TRUE(m_window.Start({TINTORA_GTK_EFFECTS_PROBE}, Environment(), log.string()));
  const std::string window = FindWindow("gtk effects probe");
  ASSERT_FALSE(window.empty()) << "no window appeared: " << FileContent(log);
  ASSERT_TRUE(ShowsColour(window, 5, 5, 0x808080)) << "the surface was not presented: " << FileContent(log);
  XwdImage image;
  ASSERT_TRUE(Screenshot(window, image));
  ASSERT_EQ(image.GetWidth(), 240);
  ASSERT_EQ(image.GetHeight(), 160);
  const auto brightness = [&](int x, int y) {
    const uint32_t rgb = image.Rgb(x, y);
    return static_cast<int>((rgb >> 16) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF));
  };
  const int background = brightness(5, 5);
  EXPECT_EQ(image.Rgb(50, 40), 0xE0E0E0u) << "the shadowed card";
  EXPECT_LT(brightness(50, 62), brightness(50, 70)) << "the shadow falls off";
  EXPECT_LT(brightness(50, 70), background);
  EXPECT_EQ(image.Rgb(150, 40), 0x404040u) << "the glowing card";
  EXPECT_GT(brightness(118, 40), brightness(113, 40)) << "the light fades outward";
  EXPECT_GT(brightness(113, 40), background);
  EXPECT_EQ(image.Rgb(50, 100), 0xFFFFFFu) << "the bevel's light top";
  EXPECT_EQ(image.Rgb(50, 139), 0x000000u) << "the bevel's dark bottom";
  EXPECT_LT(brightness(140, 100), brightness(140, 120) - 60) << "pressed in along the top";
  EXPECT_EQ(image.Rgb(200, 100), 0x000000u) << "the ramp's black top";
  EXPECT_GE(brightness(200, 139), 3 * 245) << "the ramp's white bottom";
  EXPECT_EQ(image.Rgb(200, 20), 0xFFFFFFu) << "the checker's unlit pixel";
  EXPECT_EQ(image.Rgb(201, 20) & 0xFFFF00, image.Rgb(201, 20)) << "the checker's yellow";
  EXPECT_GT(brightness(201, 20), 2 * 250);

  ASSERT_TRUE(tintora_test::SendCloseRequest(m_displayName, std::stoul(window)));
  EXPECT_EQ(m_window.Wait(kToolLimit), 0);
}

TEST_F(GtkSmokeTest, DesktopServicesAnswerFromTheDisplay) {
  // Held by another client while the probe asks, so that the answers come
  // from the display's state of the moment: the probe has no window that
  // events could reach. The server lets go of what a client held when it
  // disconnects, so the holder stays until the probe is done.
  ChildProcess holder;
  ASSERT_TRUE(holder.Start({"xdotool", "keydown", "shift", "mousedown", "1", "sleep", "8",
                            "mouseup", "1", "keyup", "shift"},
                           Environment()));
  const std::string report = ToolOutput({TINTORA_GTK_WINDOW_PROBE, "services"});
  holder.Kill();

  const char* expected[] = {
      "monitor whole 0 0 640 480 work 0 0 640 480 primary 1\n",
      "pointer 1 100 120\n",
      "shift-down 1\n",
      "control-down 0\n",
      "left-button-down 1\n",
      "right-button-down 0\n",
      "swapped 0\n",
      "key-characters 65 45 49 0\n",
      "clipboard-write 1\n",
      "clipboard-text 1 gr\xC3\xBC\xC3\x9F e\n",
      "clipboard-own 1 1 2 0 255\n",
      "clipboard-png 0\n",
      "clipboard-bmp-as-png 1 1 1 1\n",
  };
  for (const char* line : expected)
    EXPECT_NE(report.find(line), std::string::npos) << line << report;
}

// GTK takes the painter's language from the environment for everything; the
// numbers the program writes and reads in its scripts, settings and files
// keep their decimal point under a language whose mark is a comma.
TEST_F(GtkSmokeTest, NumbersKeepTheirDecimalPointUnderAPaintersLanguage) {
  const std::filesystem::path locales = m_folder / "locales";
  std::filesystem::create_directories(locales);
  if (!BuildGermanLocaleIn(locales.string())) GTEST_SKIP() << "no German locale can be built here";
  std::vector<std::string> variables = Environment();
  variables.push_back("LOCPATH=" + locales.string());
  variables.push_back("LC_ALL=de_DE.UTF-8");
  const std::filesystem::path output = m_folder / "numbers";
  ASSERT_EQ(RunProgram({TINTORA_GTK_WINDOW_PROBE, "numbers"}, variables, kToolLimit,
                       output.string()),
            0);
  EXPECT_EQ(FileContent(output), "decimal-point . written 2.5 read 25\n");
}

// A message far taller than the screen scrolls inside its box, which
// stays on the screen with its button, and Return still answers it.
TEST_F(GtkSmokeTest, ALongMessageKeepsItsBoxAndButtonOnTheScreen) {
  const std::filesystem::path log = m_folder / "probe.log";
  ASSERT_TRUE(m_window.Start({TINTORA_GTK_WINDOW_PROBE, "message"}, Environment(), log.string()));
  const std::string box = FindWindow("A long message");
  ASSERT_FALSE(box.empty()) << "no message box appeared";
  EXPECT_TRUE(LiesOnScreen(box)) << ToolOutput({"xdotool", "getwindowgeometry", box});
  ASSERT_EQ(Tool({"xdotool", "windowfocus", "--sync", box}), 0);
  ASSERT_EQ(Tool({"xdotool", "key", "Return"}), 0);
  EXPECT_EQ(m_window.Wait(kToolLimit), 0);
  EXPECT_NE(FileContent(log).find("answer 1\n"), std::string::npos) << FileContent(log);
}

TEST_F(GtkSmokeTest, ProgramShowsItsWindowAndTakesInput) {
#ifndef TINTORA_PROGRAM
  GTEST_SKIP() << "the program is built without the gtk backend";
#else
  ASSERT_TRUE(m_window.Start({TINTORA_PROGRAM}, Environment()));
  const std::string window = ProgramWindow();
  ASSERT_FALSE(window.empty()) << "the program showed no window";

  // The window shows what the program drew, not the black of the empty
  // display behind it.
  bool drawn = Eventually(
      [&] {
        XwdImage image;
        if (!Screenshot(window, image)) return false;
        for (int y = 0; y < image.GetHeight(); y += 4)
          for (int x = 0; x < image.GetWidth(); x += 4)
            if (image.Rgb(x, y) != 0) return true;
        return false;
      },
      20s);
  EXPECT_TRUE(drawn) << "the window stayed empty";

  ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", "--window", window, "20", "20"}), 0);
  ASSERT_EQ(Tool({"xdotool", "click", "1"}), 0);
  ASSERT_EQ(Tool({"xdotool", "windowfocus", "--sync", window}), 0);
  ASSERT_EQ(Tool({"xdotool", "key", "Escape"}), 0);
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(m_window.IsRunning()) << "the program ended after a click and a key";
#endif
}

// A window made as large as the screen comes back maximised at the next
// start; where no window manager maximises it, it is placed over the
// screen instead of showing at the single pixel it had before it was shown.
TEST_F(GtkSmokeTest, AWindowAsLargeAsTheScreenComesBackCoveringIt) {
#ifndef TINTORA_PROGRAM
  GTEST_SKIP() << "the program is built without the gtk backend";
#else
  ASSERT_TRUE(m_window.Start({TINTORA_PROGRAM}, Environment()));
  std::string window = ProgramWindow();
  ASSERT_FALSE(window.empty()) << "the program showed no window";
  ASSERT_EQ(Tool({"xdotool", "windowsize", "--sync", window, "640", "480"}), 0);
  // The program hears of its new size before it is closed.
  std::this_thread::sleep_for(1s);
  ASSERT_TRUE(tintora_test::SendCloseRequest(m_displayName, std::stoul(window)));
  ASSERT_EQ(m_window.Wait(kToolLimit), 0);

  ASSERT_TRUE(m_window.Start({TINTORA_PROGRAM}, Environment()));
  window = ProgramWindow();
  ASSERT_FALSE(window.empty()) << "the program showed no window";
  EXPECT_TRUE(Eventually(
      [&] {
        const SWindowFrame frame = FrameOf(window);
        return frame.x == 0 && frame.y == 0 && frame.width == 640 && frame.height == 480;
      },
      20s))
      << ToolOutput({"xdotool", "getwindowgeometry", window});
#endif
}

namespace {

// The program on a screen as wide as the widest backdrop that is restored
// to 90 % of itself: its window starts at 922 x 691 in the screen's middle.
class GtkWindowSizeSmokeTest : public GtkSmokeTest {
 protected:
  std::string ScreenSize() const override { return "1024x768x24"; }
};

}  // namespace

// The menu bar's window-size button covers the screen and gives the window
// back, press after press, where no window manager maximises it.
TEST_F(GtkWindowSizeSmokeTest, TheWindowSizeButtonCoversTheScreenAndGivesTheWindowBack) {
#ifndef TINTORA_PROGRAM
  GTEST_SKIP() << "the program is built without the gtk backend";
#else
  ASSERT_TRUE(m_window.Start({TINTORA_PROGRAM}, Environment()));
  const std::string window = ProgramWindow();
  ASSERT_FALSE(window.empty()) << "the program showed no window";
  const auto framed = [&](int x, int y, int width, int height) {
    return Eventually(
        [&] {
          const SWindowFrame frame = FrameOf(window);
          return frame.x == x && frame.y == y && frame.width == width && frame.height == height;
        },
        20s);
  };
  ASSERT_TRUE(framed(51, 39, 922, 691)) << ToolOutput({"xdotool", "getwindowgeometry", window});
  const SWindowFrame presses[] = {{0, 0, 1024, 768}, {51, 39, 922, 691}, {0, 0, 1024, 768}};
  int press = 0;
  for (const SWindowFrame& expected : presses) {
    SCOPED_TRACE(testing::Message() << "press " << ++press);
    // The button stands at the same place of the menu bar at both sizes.
    ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", "--window", window, "506", "25"}), 0);
    ASSERT_EQ(Tool({"xdotool", "click", "1"}), 0);
    EXPECT_TRUE(framed(expected.x, expected.y, expected.width, expected.height))
        << ToolOutput({"xdotool", "getwindowgeometry", window});
  }
#endif
}

// How many pixels of the rectangle differ between the two shots.
int ChangedPixels(const XwdImage& a, const XwdImage& b, int left, int top, int right, int bottom) {
  int changed = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) changed += a.Rgb(x, y) != b.Rgb(x, y);
  return changed;
}

bool GtkSmokeTest::ShotChanges(const std::string& window, XwdImage& shot, const XwdImage& before,
                               int left, int top, int right, int bottom, int least) {
  return Eventually(
      [&] {
        return Screenshot(window, shot) &&
               ChangedPixels(shot, before, left, top, right, bottom) > least;
      },
      60s);
}

// Where the pixels around a point changed between two shots: how many
// changed, and the nearest and farthest of them from the point.
struct SChangeAround {
  int count = 0;
  double nearest = 1e9;
  double farthest = 0.0;
};
SChangeAround ChangeAround(const XwdImage& a, const XwdImage& b, int cx, int cy, int reach) {
  SChangeAround change;
  for (int y = std::max(0, cy - reach); y < std::min(a.GetHeight(), cy + reach); ++y)
    for (int x = std::max(0, cx - reach); x < std::min(a.GetWidth(), cx + reach); ++x) {
      if (a.Rgb(x, y) == b.Rgb(x, y)) continue;
      const double d = std::hypot(x - cx, y - cy);
      ++change.count;
      change.nearest = std::min(change.nearest, d);
      change.farthest = std::max(change.farthest, d);
    }
  return change;
}

// With the oil brush current the pointer over the canvas is the nib's
// outline, a bead ring around the pointer as large as the nib, which
// follows the pointer and leaves the painting as it was where it has been;
// a stroke afterwards paints as ever.
TEST_F(GtkSmokeTest, TheProgramsOutlineCursorFollowsThePointerAndLeavesNothingBehind) {
#ifndef TINTORA_PROGRAM
  GTEST_SKIP() << "the program is built without the gtk backend";
#else
  ASSERT_TRUE(m_window.Start({TINTORA_PROGRAM}, Environment()));
  const std::string window = ProgramWindow();
  ASSERT_FALSE(window.empty()) << "the program showed no window";
  XwdImage painting;
  ASSERT_TRUE(Settled(painting, window)) << "the painting was not presented";
  ASSERT_GT(painting.GetWidth(), 560);
  ASSERT_GT(painting.GetHeight(), 420);

  auto moveTo = [&](int x, int y) {
    return Tool({"xdotool", "mousemove", "--sync", "--window", window, std::to_string(x),
                 std::to_string(y)});
  };
  // The default oil brush: a nib 45 cells across at zoom 1, drawn at 0.9
  // of it, half as wide across, with the bead's half-width either side.
  auto showsRingAt = [&](int x, int y, XwdImage& shot) {
    return Eventually(
        [&] {
          if (!Screenshot(window, shot)) return false;
          const SChangeAround ring = ChangeAround(shot, painting, x, y, 60);
          return ring.count > 60 && ring.nearest >= 6.0 && ring.farthest <= 26.0;
        },
        20s);
  };
  XwdImage first;
  ASSERT_EQ(moveTo(200, 200), 0);
  ASSERT_EQ(moveTo(204, 201), 0);
  EXPECT_TRUE(showsRingAt(204, 201, first))
      << ChangeAround(first, painting, 204, 201, 60).count << " pixels changed, from "
      << ChangeAround(first, painting, 204, 201, 60).nearest << " to "
      << ChangeAround(first, painting, 204, 201, 60).farthest << " away";
  // Upper right, clear of the colour picker in the bottom-right corner, of
  // the stroke below and of the menu bar above, whose undo button wakes
  // with the stroke.
  XwdImage second;
  ASSERT_EQ(moveTo(400, 89), 0);
  ASSERT_EQ(moveTo(404, 90), 0);
  EXPECT_TRUE(showsRingAt(404, 90, second));
  EXPECT_EQ(ChangeAround(second, painting, 204, 201, 35).count, 0)
      << "the first outline was left behind";

  // A stroke across the upper part (the pods stand in the corners and the
  // tool picker lower left) paints along its path.
  ASSERT_EQ(moveTo(150, 150), 0);
  ASSERT_EQ(Tool({"xdotool", "mousedown", "1"}), 0);
  for (int x = 160; x <= 450; x += 10) ASSERT_EQ(moveTo(x, 150), 0);
  ASSERT_EQ(Tool({"xdotool", "mouseup", "1"}), 0);
  XwdImage painted;
  // The sanitized program on a busy machine may take long over the stroke;
  // the pointer leaves once the stroke has ended, as a painter's hand does.
  EXPECT_TRUE(ShotChanges(window, painted, painting, 200, 140, 400, 160, 3000))
      << ChangedPixels(painted, painting, 200, 140, 400, 160) << " pixels of the path painted";
  ASSERT_EQ(moveTo(496, 99), 0);
  ASSERT_EQ(moveTo(500, 100), 0);
  EXPECT_TRUE(Eventually(
      [&] {
        return Screenshot(window, painted) &&
               ChangeAround(painted, painting, 500, 100, 35).count > 60;
      },
      20s))
      << "no outline beside the stroke";
  EXPECT_EQ(ChangeAround(painted, painting, 404, 90, 35).count, 0)
      << "the second outline was left behind";

  // The painting changed: the close asks to save it, and the test's end
  // closes the program.
#endif
}

// The program's own interface opens a pane of two push buttons over the
// painting, as a pod will: its frame, shadow and buttons show, a button
// glows under the pointer and its click reaches the command dispatcher, and
// the close button takes the pane away, leaving the painting as it was.
TEST_F(GtkSmokeTest, AProgramPaneShowsItsButtonsRunsTheirCommandsAndClosesByItsButton) {
  const std::filesystem::path log = m_folder / "pane.log";
  auto logged = [&](const std::string& text) {
    return Eventually([&] { return FileContent(log).find(text) != std::string::npos; }, 30s);
  };
  std::string window;
  ASSERT_NO_FATAL_FAILURE(StartPaneProbe(log, window));
  // The painting alone, once two shots agree.
  XwdImage painting;
  ASSERT_TRUE(Settled(painting, window)) << "the painting was not presented";

  ASSERT_EQ(Tool({"xdotool", "windowfocus", "--sync", window}), 0);
  ASSERT_EQ(Tool({"xdotool", "key", "--window", window, "shift"}), 0);
  ASSERT_TRUE(logged("open at ")) << FileContent(log);
  const std::string content = FileContent(log);
  std::istringstream where(content.substr(content.find("open at ") + 8));
  int left = 0;
  int top = 0;
  ASSERT_TRUE(where >> left >> top) << content;
  // The frame of 220 x 80: its title bar with the close button at the
  // right, the two buttons of 80 x 24 below it, and the shadow falling to
  // the right and below.
  const int closeX = left + 207, closeY = top + 11;
  const int firstX = left + 60, secondX = left + 160, buttonY = top + 48;
  ASSERT_LT(left + 240, painting.GetWidth());
  ASSERT_LT(top + 100, painting.GetHeight());
  XwdImage open;
  ASSERT_TRUE(Screenshot(window, open));
  const uint32_t close = open.Rgb(closeX, closeY);
  EXPECT_GT(close >> 16 & 0xFF, (close >> 8 & 0xFF) + 0x40) << "the close button is red";
  EXPECT_GT(ChangedPixels(open, painting, left + 20, top + 36, left + 100, top + 60), 1500)
      << "the first button covers the painting";
  EXPECT_GT(ChangedPixels(open, painting, left + 120, top + 36, left + 200, top + 60), 1500);
  EXPECT_LT(Brightness(open.Rgb(left + 222, top + 50)),
            Brightness(painting.Rgb(left + 222, top + 50)))
      << "the shadow falls right of the frame";
  EXPECT_LT(Brightness(open.Rgb(left + 110, top + 82)),
            Brightness(painting.Rgb(left + 110, top + 82)))
      << "the shadow falls below the frame";

  // Under the pointer the first button glows; the second stays as it was.
  ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", "--window", window, std::to_string(firstX),
                  std::to_string(buttonY)}),
            0);
  XwdImage hovered;
  EXPECT_TRUE(Eventually(
      [&] {
        return Screenshot(window, hovered) &&
               ChangedPixels(hovered, open, left + 20, top + 36, left + 100, top + 60) > 200;
      },
      20s))
      << "the button under the pointer did not change";
  EXPECT_EQ(ChangedPixels(hovered, open, left + 120, top + 36, left + 200, top + 60), 0);

  ASSERT_EQ(Tool({"xdotool", "click", "1"}), 0);
  ASSERT_TRUE(logged("command 0xB2DFA010\n")) << FileContent(log);
  ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", "--window", window, std::to_string(secondX),
                  std::to_string(buttonY)}),
            0);
  ASSERT_EQ(Tool({"xdotool", "click", "1"}), 0);
  ASSERT_TRUE(logged("command 0xB2DFA011\n")) << FileContent(log);
  EXPECT_EQ(FileContent(log).find("hidden"), std::string::npos) << "only the close button closes";

  // The close button: the closing transition runs, and the painting under
  // the pane and its shadow is back.
  ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", "--window", window, std::to_string(closeX),
                  std::to_string(closeY)}),
            0);
  ASSERT_EQ(Tool({"xdotool", "click", "1"}), 0);
  ASSERT_TRUE(logged("hidden\n")) << FileContent(log);
  XwdImage closed;
  EXPECT_TRUE(Eventually(
      [&] {
        return Screenshot(window, closed) &&
               ChangedPixels(closed, painting, left - 8, top - 8, left + 236, top + 96) == 0;
      },
      20s))
      << ChangedPixels(closed, painting, left - 8, top - 8, left + 236, top + 96)
      << " pixels of the painting did not come back";
  const std::string lines = FileContent(log);
  int commands = 0;
  for (size_t at = lines.find("command "); at != std::string::npos;
       at = lines.find("command ", at + 1))
    ++commands;
  EXPECT_EQ(commands, 2) << "one command per click: " << lines;

  ASSERT_TRUE(tintora_test::SendCloseRequest(m_displayName, std::stoul(window)));
  EXPECT_EQ(m_window.Wait(kToolLimit), 0);
}

// The program's file chooser on the desktop and a painting dragged onto the
// program from another window: a dab painted and saved through the save
// dialog (which proposes its default name in the paintings' folder), the
// open dialog cancelled with Escape, and in the next run the saved painting
// dragged over from a file manager's stand-in shows the dab again.
TEST_F(GtkSmokeTest, APaintingSavedThroughTheChooserAndDraggedOntoTheProgramShowsAgain) {
  std::vector<std::string> environment = Environment();
  environment.push_back(std::string("TINTORA_HOME=") + TINTORA_BUILD_FOLDER);
  const std::filesystem::path saved =
      m_folder / "Documents" / "Tintora Paintings" / "Untitled.ptg";
  const std::filesystem::path log = m_folder / "chooser.log";
  auto logged = [&](const std::string& text) {
    return Eventually([&] { return FileContent(log).find(text) != std::string::npos; }, 30s);
  };
  // The program's window once it shows the painting, two shots agreeing.
  auto shownWindow = [&](ChildProcess& program, XwdImage& painting) {
    std::string window;
    const std::string pid = std::to_string(program.GetPid());
    Eventually(
        [&] {
          const std::string found = ToolOutput(MainWindowSearch(pid));
          window = found.substr(0, found.find('\n'));
          return !window.empty() || !program.IsRunning();
        },
        30s);
    if (window.empty()) return window;
    XwdImage previous;
    const auto settled = [&] {
      if (!Screenshot(window, painting)) return false;
      const bool same = HasDrawn(painting) && SamePixels(painting, previous);
      previous = painting;
      return same;
    };
    return Eventually(settled, 20s) ? window : std::string();
  };
  constexpr int kDabX = 100, kDabY = 100;

  ASSERT_TRUE(m_window.Start({TINTORA_GTK_CHOOSER_PROBE}, environment, log.string()));
  ASSERT_TRUE(logged("ready\n")) << FileContent(log);
  XwdImage blank;
  std::string window = shownWindow(m_window, blank);
  ASSERT_FALSE(window.empty()) << "the program showed no painting";
  const uint32_t paper = blank.Rgb(kDabX, kDabY);
  ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", "--window", window, std::to_string(kDabX),
                  std::to_string(kDabY)}),
            0);
  ASSERT_EQ(Tool({"xdotool", "click", "1"}), 0);
  uint32_t dab = paper;
  ASSERT_TRUE(Eventually(
      [&] {
        XwdImage image;
        if (Screenshot(window, image)) dab = image.Rgb(kDabX, kDabY);
        return dab != paper;
      },
      20s))
      << "the click painted no dab";

  ASSERT_EQ(Tool({"xdotool", "windowfocus", "--sync", window}), 0);
  ASSERT_EQ(Tool({"xdotool", "key", "ctrl+s"}), 0);
  const std::string saveAs = FindWindow("Save As");
  ASSERT_FALSE(saveAs.empty()) << "no save dialog";
  // The chooser's own size passes this small screen: it is kept on it, its
  // name field and buttons within reach.
  EXPECT_TRUE(Eventually([&] { return LiesOnScreen(saveAs); }, 10s))
      << ToolOutput({"xdotool", "getwindowgeometry", saveAs});
  ASSERT_EQ(Tool({"xdotool", "key", "Return"}), 0);
  ASSERT_TRUE(Eventually([&] { return std::filesystem::is_regular_file(saved); }, 30s))
      << "the painting was not saved where the dialog proposed";
  ASSERT_TRUE(WindowGoes("Save As"));
  ASSERT_EQ(Tool({"xdotool", "windowfocus", "--sync", window}), 0);
  ASSERT_EQ(Tool({"xdotool", "key", "ctrl+o"}), 0);
  ASSERT_FALSE(FindWindow("Open").empty()) << "no open dialog";
  ASSERT_EQ(Tool({"xdotool", "key", "Escape"}), 0);
  ASSERT_TRUE(WindowGoes("Open"));
  EXPECT_TRUE(ShowsColour(window, kDabX, kDabY, dab)) << "cancelling the open changed the painting";
  ASSERT_TRUE(tintora_test::SendCloseRequest(m_displayName, std::stoul(window)));
  ASSERT_EQ(m_window.Wait(kToolLimit), 0);

  ChildProcess again;
  ASSERT_TRUE(again.Start({TINTORA_GTK_CHOOSER_PROBE}, environment, log.string()));
  XwdImage fresh;
  window = shownWindow(again, fresh);
  ASSERT_FALSE(window.empty()) << "the second run showed no painting";
  ASSERT_EQ(fresh.Rgb(kDabX, kDabY), paper) << "a new run starts on a blank painting";
  // The drag source lies over the program's window, away from the dab.
  ChildProcess source;
  const std::filesystem::path sourceLog = m_folder / "source.log";
  ASSERT_TRUE(source.Start({TINTORA_GTK_DRAG_SOURCE, saved.string(), "440", "320"}, Environment(),
                           sourceLog.string()));
  ASSERT_TRUE(Eventually(
      [&] { return FileContent(sourceLog).find("ready") != std::string::npos; }, 30s));
  std::this_thread::sleep_for(500ms);
  ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", "520", "380"}), 0);
  ASSERT_EQ(Tool({"xdotool", "mousedown", "1"}), 0);
  for (const auto& [x, y] : {std::pair{510, 370}, {480, 340}, {400, 300}, {300, 250}, {250, 220}}) {
    ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)}), 0);
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_EQ(Tool({"xdotool", "mouseup", "1"}), 0);
  EXPECT_TRUE(Eventually(
      [&] { return FileContent(sourceLog).find("dropped") != std::string::npos; }, 20s))
      << "the program's window took no drop";
  EXPECT_TRUE(ShowsColour(window, kDabX, kDabY, dab)) << "the dropped painting does not show";
  source.Kill();
  ASSERT_TRUE(tintora_test::SendCloseRequest(m_displayName, std::stoul(window)));
  EXPECT_EQ(again.Wait(kToolLimit), 0);
}

// A window's place on the screen as xwininfo tells it.
struct WindowPlace {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Whether a red pixel (the pane's close button) lies in the square of the
// size whose top left is given.
bool ShowsRedAt(const XwdImage& image, int left, int top, int size) {
  for (int y = std::max(top, 0); y < std::min(top + size, image.GetHeight()); ++y)
    for (int x = std::max(left, 0); x < std::min(left + size, image.GetWidth()); ++x) {
      const uint32_t rgb = image.Rgb(x, y);
      if ((rgb >> 16 & 0xFF) > (rgb >> 8 & 0xFF) + 0x40) return true;
    }
  return false;
}

bool ReadWindowPlace(const std::string& info, WindowPlace& out) {
  const auto field = [&](const std::string& name, int& value) {
    const size_t at = info.find(name);
    return at != std::string::npos && (std::istringstream(info.substr(at + name.size())) >> value);
  };
  return field("Absolute upper-left X:", out.x) && field("Absolute upper-left Y:", out.y) &&
         field("Width:", out.width) && field("Height:", out.height);
}

// The pane of the probe torn off by its frame menu's choice stands in a
// window of its own beside the main window, follows the pointer dragging
// its title bar, and docks back where it stood, its window gone; its dock
// host hears of both.
TEST_F(GtkSmokeTest, AProgramPaneFloatsIntoItsOwnWindowFollowsADragAndDocksBack) {
  if (!IsOnPath("xwininfo")) GTEST_SKIP() << "xwininfo is not installed";
  const std::filesystem::path log = m_folder / "floating.log";
  auto logged = [&](const std::string& text) {
    return Eventually([&] { return FileContent(log).find(text) != std::string::npos; }, 30s);
  };
  std::string window;
  ASSERT_NO_FATAL_FAILURE(StartPaneProbe(log, window));
  ASSERT_EQ(Tool({"xdotool", "windowfocus", "--sync", window}), 0);
  ASSERT_EQ(Tool({"xdotool", "key", "--window", window, "shift"}), 0);
  ASSERT_TRUE(logged("open at ")) << FileContent(log);

  ASSERT_EQ(Tool({"xdotool", "key", "--window", window, "j"}), 0);
  ASSERT_TRUE(logged("floating at ")) << FileContent(log);
  EXPECT_NE(FileContent(log).find("host 0xFF001119\n"), std::string::npos) << FileContent(log);
  const std::string content = FileContent(log);
  std::istringstream where(content.substr(content.find("floating at ") + 12));
  WindowPlace floated;
  ASSERT_TRUE(where >> floated.x >> floated.y >> floated.width >> floated.height) << content;
  std::string palette;
  ASSERT_TRUE(Eventually(
      [&] {
        for (const std::string& each : ShownWindows())
          if (each != window) palette = each;
        return !palette.empty();
      },
      20s))
      << "the pane has no window of its own";
  const auto placeOf = [&](const std::string& id) {
    WindowPlace place;
    EXPECT_TRUE(ReadWindowPlace(ToolOutput({"xwininfo", "-id", id}), place)) << id;
    return place;
  };
  const WindowPlace shown = placeOf(palette);
  EXPECT_EQ(shown.x, floated.x);
  EXPECT_EQ(shown.y, floated.y);
  EXPECT_EQ(shown.width, floated.width);
  EXPECT_EQ(shown.height, floated.height);
  const WindowPlace main = placeOf(window);
  EXPECT_GT(main.width, shown.width) << "the main window is another, larger one";
  const auto screen = [&](XwdImage& out) { return Screenshot("root", out); };
  XwdImage floating;
  ASSERT_TRUE(screen(floating));
  // The close button at the right of the title bar shows on top; the
  // window's transparent corner lets the painting through, shaped away
  // without a compositor rather than shown black.
  EXPECT_TRUE(ShowsRedAt(floating, shown.x + shown.width - 40, shown.y, 40));
  EXPECT_NE(floating.Rgb(shown.x + 1, shown.y + 1), 0u) << "the corner shows black";

  // The title bar dragged 70 across and 40 down takes the window along.
  const int pressX = shown.x + shown.width / 2;
  const int pressY = shown.y + 12;
  ASSERT_EQ(
      Tool({"xdotool", "mousemove", "--sync", std::to_string(pressX), std::to_string(pressY)}), 0);
  ASSERT_EQ(Tool({"xdotool", "mousedown", "1"}), 0);
  for (int step = 1; step <= 5; ++step) {
    ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", std::to_string(pressX + 14 * step),
                    std::to_string(pressY + 8 * step)}),
              0);
    std::this_thread::sleep_for(100ms);
  }
  std::this_thread::sleep_for(300ms);
  ASSERT_EQ(Tool({"xdotool", "mouseup", "1"}), 0);
  WindowPlace dragged;
  EXPECT_TRUE(Eventually(
      [&] {
        dragged = placeOf(palette);
        return dragged.x == shown.x + 70 && dragged.y == shown.y + 40;
      },
      20s))
      << "the window stands at " << dragged.x << ", " << dragged.y << " after a drag from "
      << shown.x << ", " << shown.y;
  // The release gives the main window the focus: the pane stays above it.
  XwdImage moved;
  EXPECT_TRUE(Eventually(
      [&] {
        return screen(moved) && ShowsRedAt(moved, dragged.x + dragged.width - 40, dragged.y, 40);
      },
      20s))
      << "the pane's window went below the main window";

  ASSERT_EQ(Tool({"xdotool", "key", "--window", window, "d"}), 0);
  ASSERT_TRUE(logged("docked\n")) << FileContent(log);
  EXPECT_NE(FileContent(log).find("host 0xFF001118\n"), std::string::npos) << FileContent(log);
  EXPECT_TRUE(Eventually([&] { return ShownWindows().size() == 1; }, 20s))
      << "the pane's window is still shown";
  XwdImage docked;
  EXPECT_TRUE(Eventually(
      [&] {
        return screen(docked) && ShowsRedAt(docked, dragged.x + dragged.width - 40, dragged.y, 40);
      },
      20s))
      << "the docked pane is not where its window stood";

  ASSERT_TRUE(tintora_test::SendCloseRequest(m_displayName, std::stoul(window)));
  EXPECT_EQ(m_window.Wait(kToolLimit), 0);
}

namespace {

// The numbers after the first line that begins with the key.
std::vector<int> LoggedNumbers(const std::string& log, const std::string& key) {
  std::vector<int> numbers;
  const size_t at = log.find("\n" + key + " ");
  if (at == std::string::npos) return numbers;
  std::istringstream line(log.substr(at + key.size() + 2, log.find('\n', at + 1) - at - key.size() - 2));
  for (int n; line >> n;) numbers.push_back(n);
  return numbers;
}

// Every rectangle logged under the key.
std::vector<std::vector<int>> LoggedRects(const std::string& log, const std::string& key) {
  std::vector<std::vector<int>> rects;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(key + " ", 0) != 0) continue;
    std::istringstream values(line.substr(key.size() + 1));
    std::vector<int> rect;
    for (int n; values >> n;) rect.push_back(n);
    if (rect.size() == 4) rects.push_back(rect);
  }
  return rects;
}

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

}  // namespace

// The program asks its yes/no question with three labels through the
// interface manager: the dialog stands finished in its own window over the
// middle of the main window, and a click on its third button answers 2.
// Then the save prompt shows its text and three buttons, and "n" answers
// do-not-save once, with the operation code it was opened with.
TEST_F(GtkSmokeTest, TheProgramAsksYesNoWithThreeAnswersAndThenWhetherToSave) {
  std::vector<std::string> environment = Environment();
  environment.push_back(std::string("TINTORA_HOME=") + TINTORA_BUILD_FOLDER);
  const std::filesystem::path log = m_folder / "dialogs.log";
  ASSERT_TRUE(m_window.Start({TINTORA_GTK_DIALOG_PROBE}, environment, log.string()));
  auto logged = [&](const std::string& text) {
    return Eventually([&] { return FileContent(log).find(text) != std::string::npos; }, 30s);
  };
  ASSERT_TRUE(logged("ready\n")) << FileContent(log);
  const std::string window = ProgramWindow();
  ASSERT_FALSE(window.empty()) << "the program showed no window";
  const std::string screen = (m_folder / "screen.xwd").string();
  auto shoot = [&](XwdImage& out) {
    return Tool({"xwd", "-silent", "-root", "-out", screen}) == 0 && out.Load(screen);
  };
  XwdImage painting;
  XwdImage previous;
  ASSERT_TRUE(Eventually(
      [&] {
        if (!shoot(painting)) return false;
        const bool settled = painting.GetWidth() > 0 && SamePixels(painting, previous);
        previous = painting;
        return settled;
      },
      20s));

  ASSERT_EQ(Tool({"xdotool", "windowfocus", "--sync", window}), 0);
  ASSERT_EQ(Tool({"xdotool", "key", "--window", window, "shift"}), 0);
  ASSERT_TRUE(logged("third ")) << FileContent(log);
  const std::string asked = FileContent(log);
  const std::vector<int> dialog = LoggedNumbers(asked, "yes/no");
  const std::vector<int> main = LoggedNumbers(asked, "main");
  const std::vector<int> third = LoggedNumbers(asked, "third");
  ASSERT_EQ(dialog.size(), 4u);
  ASSERT_EQ(main.size(), 4u);
  ASSERT_EQ(third.size(), 2u);
  // Centred on the main window; its window holds the frame's shadow too.
  EXPECT_LE(std::abs((dialog[0] + dialog[2]) - (main[0] + main[2])), 16) << asked;
  EXPECT_LE(std::abs((dialog[1] + dialog[3]) - (main[1] + main[3])), 16) << asked;
  XwdImage question;
  ASSERT_TRUE(shoot(question));
  EXPECT_GT(ChangedPixels(question, painting, dialog[0], dialog[1], dialog[2], dialog[3]),
            (dialog[2] - dialog[0]) * (dialog[3] - dialog[1]) / 2)
      << "the dialog covers the painting";
  // The third button's skin, not the dialog's background, under its centre.
  EXPECT_LT(Brightness(question.Rgb(third[0] - 30, third[1])),
            Brightness(question.Rgb(dialog[0] + 12, dialog[1] + 12)));

  ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", std::to_string(third[0]),
                  std::to_string(third[1])}),
            0);
  ASSERT_EQ(Tool({"xdotool", "click", "1"}), 0);
  ASSERT_TRUE(logged("answer 2\n")) << FileContent(log);

  ASSERT_TRUE(logged("save button ")) << FileContent(log);
  ASSERT_TRUE(Eventually([&] { return LoggedRects(FileContent(log), "save button").size() == 3; },
                         10s))
      << FileContent(log);
  const std::string saving = FileContent(log);
  const std::vector<int> text = LoggedNumbers(saving, "save text");
  ASSERT_EQ(text.size(), 4u);
  XwdImage prompt;
  ASSERT_TRUE(shoot(prompt));
  int dark = 0;
  for (int y = text[1]; y < text[3]; ++y)
    for (int x = text[0]; x < text[2]; ++x) dark += Brightness(prompt.Rgb(x, y)) < 300 ? 1 : 0;
  EXPECT_GT(dark, 300) << "the prompt's text is drawn";
  for (const std::vector<int>& button : LoggedRects(saving, "save button"))
    EXPECT_GT(ChangedPixels(prompt, painting, button[0], button[1], button[2], button[3]),
              (button[2] - button[0]) * (button[3] - button[1]) * 3 / 4)
        << "a button stands at " << button[0] << " " << button[1];

  ASSERT_EQ(Tool({"xdotool", "key", "n"}), 0);
  ASSERT_TRUE(logged("save answer 0xFF00001D 7\n")) << FileContent(log);
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(Count(FileContent(log), "save answer"), 1) << FileContent(log);

  ASSERT_TRUE(tintora_test::SendCloseRequest(m_displayName, std::stoul(window)));
  EXPECT_EQ(m_window.Wait(kToolLimit), 0) << FileContent(log);
}

// Keys pressed at the program's window run the shipped shortcuts' commands:
// after a stroke, B the pencil's, Ctrl+Z undo and Ctrl+Shift+Z redo. Then the assign
// dialog stands drawn in its own window and takes every key: Ctrl+S, the
// file save's key, runs nothing, and Enter answers the last key pressed,
// Ctrl+Alt+K.
TEST_F(GtkSmokeTest, TheProgramRunsTheShortcutsOfKeysAndTheAssignDialogCapturesOne) {
  std::vector<std::string> environment = Environment();
  environment.push_back(std::string("TINTORA_HOME=") + TINTORA_BUILD_FOLDER);
  const std::filesystem::path log = m_folder / "shortcuts.log";
  ASSERT_TRUE(m_window.Start({TINTORA_GTK_SHORTCUT_PROBE}, environment, log.string()));
  auto logged = [&](const std::string& text) {
    return Eventually([&] { return FileContent(log).find(text) != std::string::npos; }, 30s);
  };
  ASSERT_TRUE(logged("ready\n")) << FileContent(log);
  const std::string window = ProgramWindow();
  ASSERT_FALSE(window.empty()) << "the program showed no window";
  const std::string screen = (m_folder / "screen.xwd").string();
  auto shoot = [&](XwdImage& out) {
    return Tool({"xwd", "-silent", "-root", "-out", screen}) == 0 && out.Load(screen);
  };
  XwdImage painting;
  ASSERT_TRUE(Eventually([&] { return shoot(painting) && painting.GetWidth() > 0; }, 20s));

  ASSERT_EQ(Tool({"xdotool", "windowfocus", "--sync", window}), 0);
  // A stroke first: with nothing to undo the undo key would be swallowed.
  for (const char* x : {"300", "340", "380"})
    ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", "--window", window, x, "90"}), 0);
  ASSERT_EQ(Tool({"xdotool", "mousedown", "1"}), 0);
  for (const char* x : {"340", "380"})
    ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", "--window", window, x, "100"}), 0);
  ASSERT_EQ(Tool({"xdotool", "mouseup", "1"}), 0);
  // Each chord pressed and released at once, as a quick painter does: its
  // key is read with the modifiers it was pressed with.
  const struct {
    const char* keys;
    const char* command;
  } presses[] = {{"b", "command 0xB2DFA06A\n"},
                 {"ctrl+z", "command 0xB2DFA095\n"},
                 {"ctrl+shift+z", "command 0xB2DFA096\n"}};
  for (const auto& press : presses) {
    ASSERT_EQ(Tool({"xdotool", "key", "--delay", "0", press.keys}), 0) << press.keys;
    ASSERT_TRUE(logged(press.command)) << press.keys << ": " << FileContent(log);
  }
  EXPECT_NE(FileContent(log).find("command 0xB2DFA06A\ncommand 0xB2DFA095\ncommand 0xB2DFA096\n"),
            std::string::npos)
      << FileContent(log);

  ASSERT_TRUE(logged("assign ")) << FileContent(log);
  const std::vector<int> dialog = LoggedNumbers(FileContent(log), "assign");
  ASSERT_EQ(dialog.size(), 4u);
  XwdImage asking;
  ASSERT_TRUE(shoot(asking));
  EXPECT_GT(ChangedPixels(asking, painting, dialog[0], dialog[1], dialog[2], dialog[3]),
            (dialog[2] - dialog[0]) * (dialog[3] - dialog[1]) / 2)
      << "the dialog covers the painting";
  for (const char* keys : {"ctrl+s", "ctrl+alt+k", "Return"})
    ASSERT_EQ(Tool({"xdotool", "key", keys}), 0) << keys;
  ASSERT_TRUE(logged("assigned 1 key 75 ctrl 1 shift 0 alt 1\n")) << FileContent(log);
  EXPECT_EQ(Count(FileContent(log), "command 0xB2DFA044"), 0) << FileContent(log);

  // When the undo and redo leave the painting changed, the save prompt asks
  // and "n" lets it go unsaved.
  ASSERT_TRUE(tintora_test::SendCloseRequest(m_displayName, std::stoul(window)));
  if (!Eventually([&] { return !m_window.IsRunning(); }, 5s)) {
    ASSERT_EQ(Tool({"xdotool", "key", "n"}), 0);
  }
  EXPECT_EQ(m_window.Wait(kToolLimit), 0) << FileContent(log);
}

// The program as the README's run command builds it: the sanitizer build
// does not show faults of the optimised one's start and end.
const char* OptimisedProgram() {
  const char* program = std::getenv("TINTORA_OPTIMISED_PROGRAM");
  return program && *program ? program : nullptr;
}

TEST_F(GtkSmokeTest, TheOptimisedProgramEndsCleanlyWhenItsWindowIsClosed) {
  const char* program = OptimisedProgram();
  if (!program) GTEST_SKIP() << "TINTORA_OPTIMISED_PROGRAM is not set (scripts/test sets it)";
  ASSERT_TRUE(m_window.Start({program}, Environment()));
  const std::string pid = std::to_string(m_window.GetPid());
  std::string window;
  Eventually(
      [&] {
        const std::string found = ToolOutput(MainWindowSearch(pid));
        window = found.substr(0, found.find('\n'));
        return !window.empty() || !m_window.IsRunning();
      },
      30s);
  ASSERT_FALSE(window.empty()) << "the program showed no window";
  ASSERT_TRUE(tintora_test::SendCloseRequest(m_displayName, std::stoul(window)));
  EXPECT_EQ(m_window.Wait(kToolLimit), 0);
}

// Pixels that differ between two shots of the whole screen in the
// rectangle (screen coordinates).
int ChangedScreenPixels(const XwdImage& a, const XwdImage& b, int left, int top, int right,
                        int bottom) {
  right = std::min({right, a.GetWidth(), b.GetWidth()});
  bottom = std::min({bottom, a.GetHeight(), b.GetHeight()});
  return ChangedPixels(a, b, std::max(left, 0), std::max(top, 0), right, bottom);
}

// The program's own menus under GTK: the layer menu opened at the pointer
// through the menu manager (as the menu bar pod will) shows its items,
// Visible checked and Merge Layer Down disabled on the one layer, and its
// first item adds a layer; a floating pane's title bar opens the frame menu
// on a right click, and its last item docks the pane.
TEST_F(GtkSmokeTest, TheProgramsMenusOpenAtThePointerAndCarryOutTheChoice) {
  std::vector<std::string> environment = Environment();
  environment.push_back(std::string("TINTORA_HOME=") + TINTORA_BUILD_FOLDER);
  const std::filesystem::path requests = m_folder / "requests";
  std::filesystem::create_directories(requests);
  environment.push_back("TINTORA_PROBE_REQUESTS=" + requests.string());
  const auto request = [&](const char* name) { std::ofstream(requests / name).put('\n'); };
  const std::filesystem::path log = m_folder / "menu.log";
  ASSERT_TRUE(m_window.Start({TINTORA_GTK_MENU_PROBE}, environment, log.string()));
  // The start-up prompts may show an error box first; it is answered.
  ASSERT_TRUE(Eventually(
      [&] {
        const std::string found =
            ToolOutput({"xdotool", "search", "--onlyvisible", "--name", "^Error\\.$"});
        const std::string box = found.substr(0, found.find('\n'));
        if (!box.empty() && Tool({"xdotool", "windowfocus", "--sync", box}) == 0)
          Tool({"xdotool", "key", "--window", box, "Return"});
        return FileContent(log).find("ready\n") != std::string::npos || !m_window.IsRunning();
      },
      60s))
      << FileContent(log);
  ASSERT_NE(FileContent(log).find("layers 1\n"), std::string::npos) << FileContent(log);
  const std::string window = FindWindow("^Tintora - ");
  ASSERT_FALSE(window.empty());
  const auto screen = [&](XwdImage& out) {
    const std::string path = (m_folder / "root.xwd").string();
    return Tool({"xwd", "-silent", "-root", "-out", path}) == 0 && out.Load(path);
  };
  const auto logged = [&](const std::string& text) {
    return Eventually([&] { return FileContent(log).find(text) != std::string::npos; }, 30s);
  };

  ASSERT_EQ(Tool({"xdotool", "windowfocus", "--sync", window}), 0);
  // A question the program asks at its first start (whether to look for a
  // newer version) is answered by Esc.
  ASSERT_EQ(Tool({"xdotool", "key", "--window", window, "Escape"}), 0);
  std::this_thread::sleep_for(500ms);
  ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", "--window", window, "60", "40"}), 0);
  const std::string pointer = ToolOutput({"xdotool", "getmouselocation", "--shell"});
  int x = 0;
  int y = 0;
  ASSERT_EQ(std::sscanf(pointer.c_str(), "X=%d\nY=%d", &x, &y), 2) << pointer;
  XwdImage before;
  ASSERT_TRUE(screen(before));
  request("menu");
  ASSERT_TRUE(logged("menu shown\n")) << FileContent(log);
  // The menu's left edge at the pointer, its top there too unless the menu
  // is taller than the screen below it, when it moves up to fit: a column
  // of items right of the pointer, the painting left of it as it was.
  XwdImage shown;
  ASSERT_TRUE(Eventually(
      [&] {
        return screen(shown) && ChangedScreenPixels(shown, before, x, 0, x + 150, y + 350) > 20000;
      },
      20s))
      << "no menu opened at the pointer";
  int top = 0;
  while (top < y && ChangedScreenPixels(shown, before, x + 2, top, x + 150, top + 1) < 100) ++top;
  EXPECT_LE(top, y);
  EXPECT_EQ(ChangedScreenPixels(shown, before, x - 40, top, x - 2, top + 300), 0);
  // Its first item, "Add New Layer", adds a layer.
  ASSERT_EQ(
      Tool({"xdotool", "mousemove", "--sync", std::to_string(x + 40), std::to_string(top + 16)}), 0);
  ASSERT_EQ(Tool({"xdotool", "click", "1"}), 0);
  ASSERT_TRUE(logged("layers 2\n")) << FileContent(log);

  // A floating pane; without a window manager its window is raised by hand.
  XwdImage painting;
  ASSERT_TRUE(screen(painting));
  request("pane");
  ASSERT_TRUE(logged("title at ")) << FileContent(log);
  const std::string content = FileContent(log);
  std::istringstream where(content.substr(content.find("title at ") + 9));
  int titleX = 0;
  int titleY = 0;
  ASSERT_TRUE(where >> titleX >> titleY) << content;
  XwdImage floating;
  ASSERT_TRUE(Eventually(
      [&] {
        std::istringstream ids(
            ToolOutput({"xdotool", "search", "--onlyvisible", "--class", "gtk_menu_probe"}));
        for (std::string id; std::getline(ids, id);)
          if (!id.empty() && id != window) Tool({"xdotool", "windowraise", id});
        // The program settles its windows' order after the pane shows.
        std::this_thread::sleep_for(500ms);
        return screen(floating) && ChangedScreenPixels(floating, painting, titleX - 60, titleY - 5,
                                                       titleX + 60, titleY + 5) > 200;
      },
      20s))
      << "the floating pane did not show";
  ASSERT_EQ(
      Tool({"xdotool", "mousemove", "--sync", std::to_string(titleX), std::to_string(titleY)}), 0);
  // The pointer comes to rest over the title bar before the click.
  std::this_thread::sleep_for(300ms);
  ASSERT_EQ(Tool({"xdotool", "click", "3"}), 0);
  XwdImage frameMenu;
  ASSERT_TRUE(Eventually(
      [&] {
        return screen(frameMenu) &&
               ChangedScreenPixels(frameMenu, floating, titleX, titleY + 30, titleX + 150,
                                   titleY + 230) > 10000;
      },
      20s))
      << "no frame menu opened";
  // Its ninth item, "Dock", docks the pane.
  ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", std::to_string(titleX + 40),
                  std::to_string(titleY + 16 + 8 * 25)}),
            0);
  ASSERT_EQ(Tool({"xdotool", "click", "1"}), 0);
  EXPECT_TRUE(logged("docked\n")) << FileContent(log);
  EXPECT_TRUE(m_window.IsRunning());
}

TEST_F(GtkSmokeTest, TheOptimisedProgramWithoutItsResourcesReportsItAndEndsWithAFailure) {
  const char* program = OptimisedProgram();
  if (!program) GTEST_SKIP() << "TINTORA_OPTIMISED_PROGRAM is not set (scripts/test sets it)";
  const std::filesystem::path empty = m_folder / "no-resources";
  std::filesystem::create_directories(empty);
  std::vector<std::string> environment = Environment();
  environment.push_back("TINTORA_HOME=" + empty.string());
  ASSERT_TRUE(m_window.Start({program}, environment));
  // Every error box is answered as a user would, until the program ends.
  int boxes = 0;
  Eventually(
      [&] {
        const std::string found =
            ToolOutput({"xdotool", "search", "--onlyvisible", "--name", "^Error\\.$"});
        const std::string box = found.substr(0, found.find('\n'));
        if (!box.empty() && Tool({"xdotool", "windowfocus", "--sync", box}) == 0 &&
            Tool({"xdotool", "key", "--window", box, "Return"}) == 0)
          ++boxes;
        return !m_window.IsRunning();
      },
      60s);
  EXPECT_GE(boxes, 1) << "no error box was shown";
  EXPECT_EQ(m_window.Wait(kToolLimit), 24);
}

// A painting that cannot be read, named on the command line with a name
// of 250 bytes: the box naming it breaks the name and stays on the screen.
TEST_F(GtkSmokeTest, TheBoxNamingAnUnreadablePaintingOfALongNameStaysOnTheScreen) {
#ifndef TINTORA_PROGRAM
  GTEST_SKIP() << "the program is built without the gtk backend";
#else
  const std::filesystem::path painting = m_folder / (std::string(246, 'n') + ".ptg");
  std::ofstream(painting).close();
  ASSERT_TRUE(m_window.Start({TINTORA_PROGRAM, painting.string()}, Environment()));
  std::string box;
  Eventually(
      [&] {
        const std::string found =
            ToolOutput({"xdotool", "search", "--onlyvisible", "--name", "error"});
        box = found.substr(0, found.find('\n'));
        return !box.empty() || !m_window.IsRunning();
      },
      30s);
  ASSERT_FALSE(box.empty()) << "no box told of the unreadable painting";
  EXPECT_TRUE(LiesOnScreen(box)) << ToolOutput({"xdotool", "getwindowgeometry", box});
  ASSERT_EQ(Tool({"xdotool", "windowfocus", "--sync", box}), 0);
  ASSERT_EQ(Tool({"xdotool", "key", "--window", box, "Return"}), 0);
  EXPECT_TRUE(WindowHides(box));
#endif
}

// A painting saved under a name of 250 bytes stands first in the recent
// paintings: the submenu that lists it stays on the screen.
TEST_F(GtkSmokeTest, TheRecentPaintingsMenuOfALongNameStaysOnTheScreen) {
#ifndef TINTORA_PROGRAM
  GTEST_SKIP() << "the program is built without the gtk backend";
#else
  const std::string name(246, 'w');
  const std::filesystem::path saved =
      m_folder / "Documents" / "Tintora Paintings" / (name + ".ptg");
  ASSERT_TRUE(m_window.Start({TINTORA_PROGRAM}, Environment()));
  const std::string window = ProgramWindow();
  ASSERT_FALSE(window.empty()) << "the program showed no window";
  ASSERT_TRUE(Eventually(
      [&] {
        XwdImage image;
        return Screenshot(window, image) && HasDrawn(image);
      },
      20s));
  ASSERT_EQ(Tool({"xdotool", "windowfocus", "--sync", window}), 0);
  ASSERT_EQ(Tool({"xdotool", "key", "ctrl+shift+s"}), 0);
  ASSERT_FALSE(FindWindow("Save As").empty()) << "no save dialog";
  ASSERT_EQ(Tool({"xdotool", "key", "ctrl+a"}), 0);
  ASSERT_EQ(Tool({"xdotool", "type", "--delay", "5", name}), 0);
  ASSERT_EQ(Tool({"xdotool", "key", "Return"}), 0);
  ASSERT_TRUE(Eventually([&] { return std::filesystem::is_regular_file(saved); }, 30s))
      << "the painting was not saved under its long name";
  ASSERT_TRUE(WindowGoes("Save As"));

  // File in the menu bar, then Open Recent, its third item: two menus of
  // the program's own (GTK keeps a helper window beside the screen).
  const std::vector<std::string> before = ShownWindows();
  const auto menus = [&] {
    std::vector<std::string> shown;
    for (const std::string& candidate : ShownWindows())
      if (std::find(before.begin(), before.end(), candidate) == before.end() &&
          !LiesOffScreen(candidate))
        shown.push_back(candidate);
    return shown;
  };
  ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", "--window", window, "46", "25"}), 0);
  ASSERT_EQ(Tool({"xdotool", "click", "1"}), 0);
  ASSERT_TRUE(Eventually([&] { return menus().size() == 1; }, 20s)) << "no File menu";
  ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", "--window", window, "90", "106"}), 0);
  ASSERT_TRUE(Eventually([&] { return menus().size() == 2; }, 20s)) << "no recent paintings menu";
  // GTK cuts a menu wider than the screen to the screen's width, the texts
  // running off its edge: each menu lies on the screen and is narrower.
  const int screenWidth = std::atoi(ScreenSize().c_str());
  for (const std::string& menu : menus()) {
    EXPECT_TRUE(LiesOnScreen(menu)) << ToolOutput({"xdotool", "getwindowgeometry", menu});
    EXPECT_LT(FrameOf(menu).width, screenWidth) << "menu " << menu << " is cut to the screen";
  }
  ASSERT_EQ(Tool({"xdotool", "key", "Escape", "Escape"}), 0);
#endif
}

// The session ends while the save dialog is open: GTK's own loop runs the
// dialog, so it is closed, and the program keeps the painting for its next
// start and ends.
TEST_F(GtkSmokeTest, TheSessionEndingUnderTheSaveDialogKeepsThePaintingAndEnds) {
  std::vector<std::string> environment = Environment();
  environment.push_back(std::string("TINTORA_HOME=") + TINTORA_BUILD_FOLDER);
  const std::filesystem::path log = m_folder / "chooser.log";
  ASSERT_TRUE(m_window.Start({TINTORA_GTK_CHOOSER_PROBE}, environment, log.string()));
  ASSERT_TRUE(Eventually([&] { return FileContent(log).find("ready\n") != std::string::npos; },
                         30s));
  const std::string window = ProgramWindow();
  ASSERT_FALSE(window.empty()) << "the program showed no painting";
  XwdImage blank;
  ASSERT_TRUE(Eventually([&] { return Screenshot(window, blank) && HasDrawn(blank); }, 20s));
  ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", "--window", window, "100", "100"}), 0);
  ASSERT_EQ(Tool({"xdotool", "click", "1"}), 0);
  ASSERT_TRUE(Eventually(
      [&] {
        XwdImage image;
        return Screenshot(window, image) && image.Rgb(100, 100) != blank.Rgb(100, 100);
      },
      20s))
      << "the click painted no dab";
  ASSERT_EQ(Tool({"xdotool", "windowfocus", "--sync", window}), 0);
  ASSERT_EQ(Tool({"xdotool", "key", "ctrl+s"}), 0);
  ASSERT_FALSE(FindWindow("Save As").empty()) << "no save dialog";

  kill(m_window.GetPid(), SIGTERM);
  EXPECT_NE(m_window.Wait(30s), -1) << "the program did not end under its dialog";
  bool kept = false;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder))
    kept = kept || entry.path().filename() == "TNRestart.ptg";
  EXPECT_TRUE(kept) << "the painting was not kept for the next start";
}

// The program's own string prompts asked through its interface manager:
// the number prompt opens at the pointer with its text selected, refuses a
// number its requester's check refuses with the refusal dialog while it
// stays open, and answers an accepted number; the multi-line prompt takes
// two typed lines in place of its initial text and answers both at a click
// on its OK button.
TEST_F(GtkSmokeTest, TheProgramsStringPromptsAskAtThePointerAndAnswerTheirRequester) {
  std::vector<std::string> environment = Environment();
  environment.push_back(std::string("TINTORA_HOME=") + TINTORA_BUILD_FOLDER);
  const std::filesystem::path log = m_folder / "prompt.log";
  ASSERT_TRUE(m_window.Start({TINTORA_GTK_PROMPT_PROBE}, environment, log.string()));
  auto logged = [&](const std::string& text) {
    return Eventually([&] { return FileContent(log).find(text) != std::string::npos; }, 30s);
  };
  ASSERT_TRUE(logged("ready\n")) << FileContent(log);
  std::string window;
  const std::string pid = std::to_string(m_window.GetPid());
  Eventually(
      [&] {
        const std::string found = ToolOutput({"xdotool", "search", "--onlyvisible", "--pid", pid});
        window = found.substr(0, found.find('\n'));
        return !window.empty() || !m_window.IsRunning();
      },
      30s);
  ASSERT_FALSE(window.empty()) << "the program showed no window";
  ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", "300", "200"}), 0);
  ASSERT_EQ(Tool({"xdotool", "windowfocus", "--sync", window}), 0);
  ASSERT_EQ(Tool({"xdotool", "key", "--window", window, "shift"}), 0);
  ASSERT_TRUE(logged("prompt at 300 200 in ")) << FileContent(log);
  const std::string opened = FileContent(log);
  std::istringstream bounds(opened.substr(opened.find(" in ") + 4));
  int left = 0, top = 0, right = 0, bottom = 0;
  ASSERT_TRUE(bounds >> left >> top >> right >> bottom) << opened;
  EXPECT_TRUE(left <= 300 && 300 < right && top <= 200 && 200 < bottom) << opened;
  EXPECT_TRUE(logged("selected 2\n")) << "the initial text is selected";
  // Keys are typed only once the window meant to take them has the
  // keyboard: the display moves it when a window maps, not at once.
  const std::string prompt = WindowTakingKeys({window});
  ASSERT_FALSE(prompt.empty()) << "the prompt did not take the keyboard";

  ASSERT_EQ(Tool({"xdotool", "type", "--delay", "50", "250"}), 0);
  ASSERT_EQ(Tool({"xdotool", "key", "Return"}), 0);
  ASSERT_TRUE(logged("refused 250\n")) << FileContent(log);
  EXPECT_EQ(FileContent(log).find("answer"), std::string::npos) << "a refused text is no answer";
  const std::string refusal = WindowTakingKeys({window, prompt});
  ASSERT_FALSE(refusal.empty()) << "the refusal did not take the keyboard";
  // Enter answers the refusal; the prompt holds the refused text still.
  ASSERT_EQ(Tool({"xdotool", "key", "Return"}), 0);
  ASSERT_TRUE(WindowHides(refusal)) << "the refusal stayed open";
  ASSERT_TRUE(logged("refusal closed\n")) << FileContent(log);
  // With no window manager on the display, nothing gives the prompt the
  // keyboard back as a desktop would. The probe is busy as Ctrl+A goes by:
  // the chord still selects the whole text.
  ASSERT_EQ(Tool({"xdotool", "windowfocus", "--sync", prompt}), 0);
  ASSERT_EQ(Tool({"xdotool", "key", "ctrl+a"}), 0);
  ASSERT_EQ(Tool({"xdotool", "type", "--delay", "50", "42"}), 0);
  ASSERT_EQ(Tool({"xdotool", "key", "Return"}), 0);
  ASSERT_TRUE(logged("answer 42\n")) << FileContent(log);

  ASSERT_TRUE(logged("notes abc\n")) << FileContent(log);
  const std::string notes = FileContent(log);
  std::istringstream okAt(notes.substr(notes.find("notes OK at ") + 12));
  int okX = 0, okY = 0;
  ASSERT_TRUE(okAt >> okX >> okY) << notes;
  ASSERT_FALSE(WindowTakingKeys({window, prompt, refusal}).empty())
      << "the notes prompt did not take the keyboard";
  ASSERT_EQ(Tool({"xdotool", "type", "--delay", "30", "First line"}), 0);
  ASSERT_EQ(Tool({"xdotool", "key", "Return"}), 0);
  ASSERT_EQ(Tool({"xdotool", "type", "--delay", "30", "Second line"}), 0);
  EXPECT_TRUE(logged("notes First line\\nSecond line\n")) << FileContent(log);
  ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", std::to_string(okX), std::to_string(okY)}),
            0);
  ASSERT_EQ(Tool({"xdotool", "click", "1"}), 0);
  EXPECT_TRUE(logged("answer First line\\nSecond line\n")) << FileContent(log);

  ASSERT_TRUE(tintora_test::SendCloseRequest(m_displayName, std::stoul(window)));
  EXPECT_EQ(m_window.Wait(kToolLimit), 0) << FileContent(log);
}

// Resting on a tool of the program's tool picker shows its name beside the
// pointer, in the interface's lime tint; a move of 4 pixels keeps the tip,
// one of 5 closes it.
TEST_F(GtkSmokeTest, AToolTipShowsBesideTheRestingPointerAndAFivePixelMoveClosesIt) {
#ifndef TINTORA_PROGRAM
  GTEST_SKIP() << "the program is built without the gtk backend";
#else
  ASSERT_TRUE(m_window.Start({TINTORA_PROGRAM}, Environment()));
  const std::string window = ProgramWindow();
  ASSERT_FALSE(window.empty()) << "the program showed no window";
  // The tool picker stands at the lower left at the first start; its first
  // tool, the oil brush, at its top left.
  const int x = 173, y = 266;
  // The lime pixels of the tip's corner, and the leftmost column holding one
  // (-1 with none).
  struct STipPixels {
    int count = -1;
    int left = -1;
  };
  const auto tipAt = [&] {
    STipPixels tip;
    XwdImage image;
    if (!Screenshot("root", image)) return tip;
    tip.count = 0;
    for (int dy = 0; dy < 40; ++dy)
      for (int dx = 0; dx < 110; ++dx)
        if (image.Rgb(32 + x + dx, 24 + y + dy) == 0xD3FF4Cu) {
          ++tip.count;
          if (tip.left < 0 || dx < tip.left) tip.left = dx;
        }
    return tip;
  };
  const auto tipPixels = [&] { return tipAt().count; };
  const auto rest = [&](int atX, int atY) {
    return Tool({"xdotool", "mousemove", "--sync", "--window", window, std::to_string(atX),
                 std::to_string(atY)});
  };
  // From the canvas, where no tip shows, onto the tool.
  ASSERT_TRUE(Eventually([&] { return rest(300, 60) == 0 && tipPixels() == 0; }, 20s));
  ASSERT_EQ(rest(x, y), 0);
  ASSERT_TRUE(Eventually([&] { return tipPixels() > 200; }, 10s)) << "no tip beside the pointer";
  const int firstLeft = tipAt().left;
  ASSERT_EQ(rest(x + 4, y + 4), 0);
  std::this_thread::sleep_for(400ms);
  const STipPixels kept = tipAt();
  EXPECT_GT(kept.count, 200) << "a move of 4 pixels closed the tip";
  EXPECT_EQ(kept.left, firstLeft) << "a move of 4 pixels moved the tip";
  ASSERT_EQ(rest(x + 9, y + 4), 0);
  // The tip fades out over its own time, which a loaded machine stretches;
  // the pointer resting on the tool again shows it anew beside the pointer,
  // so on a slow machine the closing shows as a tip shown anew 9 pixels on,
  // beside where the pointer now rests (5 pixels on has been seen too).
  STipPixels last;
  EXPECT_TRUE(Eventually(
      [&] {
        last = tipAt();
        return last.count == 0 ||
               (last.count > 200 && (last.left == firstLeft + 5 || last.left == firstLeft + 9));
      },
      10s))
      << "a move of 5 kept the tip: " << last.count << " lime pixels from column " << last.left
      << ", first at " << firstLeft;
  // The painting changed: the close asks to save it, and the test's end
  // closes the program.
#endif
}

// A tool chosen while its tip shows paints at the first stroke, begun as
// soon as a painter's hand reaches the canvas: the tip, shown only to tell,
// never takes the keys from the painting's window, whose loss would start
// the guard against the click that activates the program.
TEST_F(GtkWindowSizeSmokeTest, AToolChosenUnderItsTipPaintsAtTheFirstStroke) {
#ifndef TINTORA_PROGRAM
  GTEST_SKIP() << "the program is built without the gtk backend";
#else
  ASSERT_TRUE(m_window.Start({TINTORA_PROGRAM}, Environment()));
  const std::string window = ProgramWindow();
  ASSERT_FALSE(window.empty()) << "the program showed no window";
  const auto focused = [&] {
    const std::string found = ToolOutput({"xdotool", "getwindowfocus"});
    return found.substr(0, found.find('\n'));
  };
  ASSERT_TRUE(Eventually([&] { return focused() == window; }, 20s))
      << "the painting's window never took the keys";
  XwdImage painting;
  ASSERT_TRUE(Settled(painting, "root")) << "the painting was not presented";

  const auto moveTo = [&](int x, int y) {
    return Tool({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)});
  };
  // The pencil, first of the tool picker's second row, and its tip's lime
  // pixels below and to the right of the pointer resting on it.
  const int toolX = 223, toolY = 607;
  const auto tipPixels = [&] {
    XwdImage image;
    if (!Screenshot("root", image)) return -1;
    int count = 0;
    for (int y = toolY; y < toolY + 40; ++y)
      for (int x = toolX; x < toolX + 110; ++x) count += image.Rgb(x, y) == 0xD3FF4Cu;
    return count;
  };
  const int withoutTip = tipPixels();
  ASSERT_EQ(moveTo(toolX, toolY), 0);
  ASSERT_TRUE(Eventually([&] { return tipPixels() > withoutTip + 200; }, 10s))
      << "no tip beside the pointer";
  EXPECT_EQ(focused(), window) << "the tip took the keys";

  ASSERT_EQ(Tool({"xdotool", "click", "1"}), 0);
  ASSERT_EQ(moveTo(300, 200), 0);
  ASSERT_EQ(Tool({"xdotool", "mousedown", "1"}), 0);
  for (int x = 320; x <= 600; x += 20) ASSERT_EQ(moveTo(x, 200), 0);
  ASSERT_EQ(Tool({"xdotool", "mouseup", "1"}), 0);
  // Away from the path, so that the pointer's outline leaves it.
  ASSERT_EQ(moveTo(700, 450), 0);
  XwdImage painted;
  EXPECT_TRUE(ShotChanges("root", painted, painting, 320, 194, 580, 206, 200))
      << ChangedPixels(painted, painting, 320, 194, 580, 206) << " pixels of the path painted";
  EXPECT_EQ(focused(), window);
  // The painting changed: the close asks to save it, and the test's end
  // closes the program.
#endif
}

}  // namespace

// The control gallery in the program itself under GTK: the probe's home
// holds the shipped resources with the gallery's layout joined to them,
// and reports where its controls lie and what they report.
class GtkGallerySmokeTest : public GtkSmokeTest {
 protected:
  struct SPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int CentreX() const { return x + width / 2; }
    int CentreY() const { return y + height / 2; }
  };

  void StartGallery() {
    const std::filesystem::path home = m_folder / "home";
    std::filesystem::create_directories(home);
    std::filesystem::copy(std::filesystem::path(TINTORA_BUILD_FOLDER) / "Resources",
                          home / "Resources", std::filesystem::copy_options::recursive);
    {
      std::ofstream system(home / "Resources/system.trf", std::ios::binary | std::ios::app);
      system << FileContent(TINTORA_GALLERY_LAYOUT);
    }
    std::vector<std::string> environment = Environment();
    environment.push_back("TINTORA_HOME=" + home.string());
    m_requests = m_folder / "requests";
    std::filesystem::create_directories(m_requests);
    environment.push_back("TINTORA_PROBE_REQUESTS=" + m_requests.string());
    m_log = m_folder / "gallery.log";
    ASSERT_TRUE(m_window.Start({TINTORA_GTK_GALLERY_PROBE}, environment, m_log.string()));
    ASSERT_TRUE(Eventually(
        [&] {
          const std::string found =
              ToolOutput({"xdotool", "search", "--onlyvisible", "--name", "^Error\\.$"});
          const std::string box = found.substr(0, found.find('\n'));
          if (!box.empty() && Tool({"xdotool", "windowfocus", "--sync", box}) == 0)
            Tool({"xdotool", "key", "--window", box, "Return"});
          return Log().find("ready\n") != std::string::npos || !m_window.IsRunning();
        },
        60s))
        << Log();
    m_main = FindWindow("^Tintora - ");
    ASSERT_FALSE(m_main.empty());
    ASSERT_EQ(Tool({"xdotool", "windowfocus", "--sync", m_main}), 0);
    // The first start's question (whether to look for a newer version).
    ASSERT_EQ(Tool({"xdotool", "key", "--window", m_main, "Escape"}), 0);
    std::this_thread::sleep_for(500ms);
    Request("gallery");
    ASSERT_TRUE(Logged("popup at ")) << Log();
    // Without a window manager the pane's window is raised by hand.
    std::istringstream ids(
        ToolOutput({"xdotool", "search", "--onlyvisible", "--class", "gtk_gallery_probe"}));
    for (std::string id; std::getline(ids, id);) {
      if (id.empty() || id == m_main) continue;
      // The pane's window is the one the gallery lies in.
      const std::string shape = ToolOutput({"xdotool", "getwindowgeometry", "--shell", id});
      int width = 0;
      if (std::sscanf(shape.c_str(), "WINDOW=%*d\nX=%*d\nY=%*d\nWIDTH=%d", &width) == 1 &&
          width > 300)
        m_pane = id;
      Tool({"xdotool", "windowraise", id});
    }
    ASSERT_FALSE(m_pane.empty());
    std::this_thread::sleep_for(800ms);
  }

  std::string Log() const { return FileContent(m_log); }
  void Request(const char* name) { std::ofstream(m_requests / name).put('\n'); }
  bool Logged(const std::string& text) {
    return Eventually([&] { return Log().find(text) != std::string::npos; }, 30s);
  }
  SPlace Place(const std::string& part) {
    SPlace place;
    const std::string log = Log();
    const size_t at = log.find(part + " at ");
    if (at == std::string::npos) return place;
    std::istringstream(log.substr(at + part.size() + 4)) >> place.x >> place.y >> place.width >>
        place.height;
    return place;
  }
  // The last value the control reported, or NaN.
  float LastValue(int controlId) {
    const std::string log = Log();
    const std::string key = "value " + std::to_string(controlId) + " ";
    const size_t at = log.rfind(key);
    if (at == std::string::npos) return std::nanf("");
    return std::stof(log.substr(at + key.size()));
  }
  bool Move(int x, int y) {
    return Tool({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)}) == 0;
  }
  // A press, moves along the points and the release at the last.
  void DragAlong(const std::vector<std::pair<int, int>>& points) {
    ASSERT_TRUE(Move(points.front().first, points.front().second));
    std::this_thread::sleep_for(200ms);
    ASSERT_EQ(Tool({"xdotool", "mousedown", "1"}), 0);
    for (const auto& [x, y] : points) {
      std::this_thread::sleep_for(60ms);
      ASSERT_TRUE(Move(x, y));
    }
    std::this_thread::sleep_for(200ms);
    ASSERT_EQ(Tool({"xdotool", "mouseup", "1"}), 0);
  }
  // The whole screen; kept as <name>.xwd in the folder TINTORA_SMOKE_SHOTS
  // names, when it names one, for a person to look at.
  bool Shot(const std::string& name, XwdImage& out) {
    const std::string path = (m_folder / "root.xwd").string();
    if (Tool({"xwd", "-silent", "-root", "-out", path}) != 0 || !out.Load(path)) return false;
    if (const char* keep = std::getenv("TINTORA_SMOKE_SHOTS"); keep && *keep) {
      std::error_code error;
      std::filesystem::copy_file(path, std::filesystem::path(keep) / (name + ".xwd"),
                                 std::filesystem::copy_options::overwrite_existing, error);
    }
    return true;
  }

  // A menu the program shows: a window of its own besides the main
  // window and the pane's, raised by hand as the pane's is (the program
  // raises its windows over it as it settles their order).
  bool FindMenu(SPlace& place) {
    std::istringstream ids(
        ToolOutput({"xdotool", "search", "--onlyvisible", "--class", "gtk_gallery_probe"}));
    for (std::string id; std::getline(ids, id);) {
      if (id.empty() || id == m_main || id == m_pane) continue;
      const std::string shape = ToolOutput({"xdotool", "getwindowgeometry", "--shell", id});
      SPlace found;
      if (std::sscanf(shape.c_str(), "WINDOW=%*d\nX=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &found.x,
                      &found.y, &found.width, &found.height) != 4 ||
          found.width < 40 || found.height < 40 || found.x < 0 || found.y < 0)
        continue;
      Tool({"xdotool", "windowraise", id});
      std::this_thread::sleep_for(300ms);
      place = found;
      return true;
    }
    return false;
  }

  std::filesystem::path m_requests;
  std::filesystem::path m_log;
  std::string m_main;
  std::string m_pane;
};

// A drag along the slider from a tenth to eight tenths of its range
// reports about 0.8 and fills the track; a drag round the dial to its top
// sets the middle; a click on the popup list opens a GTK menu with its
// entry checked, and the third entry chosen is shown and reported.
TEST_F(GtkGallerySmokeTest, TheSliderDialAndPopupListTakeTheirValuesFromThePointer) {
  ASSERT_NO_FATAL_FAILURE(StartGallery());
  const SPlace slider = Place("slider");
  const SPlace dial = Place("dial");
  const SPlace popup = Place("popup");
  ASSERT_GT(slider.width, 45) << Log();
  ASSERT_GT(dial.width, 0) << Log();
  ASSERT_GT(popup.width, 0) << Log();
  XwdImage before;
  ASSERT_TRUE(Shot("gallery", before));

  const int range = slider.width - 45;
  std::vector<std::pair<int, int>> along;
  for (int step = 1; step <= 8; ++step)
    along.emplace_back(slider.x + range * step / 10, slider.CentreY());
  ASSERT_NO_FATAL_FAILURE(DragAlong(along));
  ASSERT_TRUE(Eventually([&] { return std::fabs(LastValue(130550) - 0.8f) < 0.02f; }, 20s))
      << Log();
  XwdImage filled;
  ASSERT_TRUE(Shot("slider", filled));
  EXPECT_GT(ChangedScreenPixels(filled, before, slider.x, slider.y, slider.x + range,
                                slider.y + slider.height),
            range * slider.height / 4);

  // The ring's middle, from its left end up to the top.
  const double cx = dial.x + (dial.width - 1) * 0.5;
  const double cy = dial.y + dial.height - 1.0;
  const double radius = 0.36 * (std::max(dial.width, dial.height) - 1);
  std::vector<std::pair<int, int>> round;
  for (const double turn : {0.78, 0.83, 0.88, 0.93, 0.97, 1.0}) {
    const double angle = (turn - 0.5) * 2.0 * M_PI;
    round.emplace_back(static_cast<int>(std::lround(cx - radius * std::sin(angle))),
                       static_cast<int>(std::lround(cy + radius * std::cos(angle))));
  }
  ASSERT_NO_FATAL_FAILURE(DragAlong(round));
  ASSERT_TRUE(Eventually([&] { return std::fabs(LastValue(130122) - 0.5f) < 0.03f; }, 20s))
      << Log();
  XwdImage turned;
  ASSERT_TRUE(Shot("dial", turned));
  EXPECT_GT(ChangedScreenPixels(turned, filled, dial.x, dial.y, dial.x + dial.width,
                                dial.y + dial.height),
            50);

  ASSERT_TRUE(Move(popup.CentreX(), popup.CentreY()));
  std::this_thread::sleep_for(300ms);
  ASSERT_EQ(Tool({"xdotool", "click", "1"}), 0);
  SPlace menu;
  ASSERT_TRUE(Eventually([&] { return FindMenu(menu); }, 20s)) << "no menu opened\n" << Log();
  XwdImage shown;
  ASSERT_TRUE(Shot("popup-menu", shown));
  EXPECT_GT(
      ChangedScreenPixels(shown, turned, menu.x, menu.y, menu.x + menu.width, menu.y + menu.height),
      menu.width * menu.height / 2);
  Request("checked");
  ASSERT_TRUE(Logged("checked 2\n")) << Log();
  // Its third item of five, "Hard".
  ASSERT_TRUE(Move(menu.CentreX(), menu.y + menu.height / 2));
  ASSERT_EQ(Tool({"xdotool", "click", "1"}), 0);
  ASSERT_TRUE(Eventually([&] { return LastValue(130425) == 2.0f; }, 20s)) << Log();
  XwdImage chosen;
  std::this_thread::sleep_for(500ms);
  ASSERT_TRUE(Shot("popup-chosen", chosen));
  EXPECT_GT(ChangedScreenPixels(chosen, turned, popup.x, popup.y, popup.x + popup.width,
                                popup.y + popup.height),
            20);
  EXPECT_TRUE(m_window.IsRunning());
}

// The gallery's list, toggle, type control and font size field in the
// program itself under GTK: the wheel over the scroll bar and a drag of
// its thumb scroll the rows; a click turns the toggle on; a right click on
// the type control opens a GTK menu with its choice checked, and a click
// on a segment selects it; the font size arrow's menu sets 24.
TEST_F(GtkGallerySmokeTest, TheListScrollsAndTheChoicesTakeClicksAndTheirMenus) {
  ASSERT_NO_FATAL_FAILURE(StartGallery());
  const SPlace list = Place("list");
  const SPlace bar = Place("scrollbar");
  const SPlace toggle = Place("toggle");
  const SPlace type = Place("type");
  const SPlace arrow = Place("fontarrow");
  ASSERT_GT(list.width, 0) << Log();
  XwdImage before;
  ASSERT_TRUE(Shot("rows-first", before));

  ASSERT_TRUE(Move(bar.CentreX(), bar.CentreY()));
  std::this_thread::sleep_for(200ms);
  for (int notch = 0; notch < 3; ++notch) ASSERT_EQ(Tool({"xdotool", "click", "5"}), 0);
  XwdImage wheeled;
  ASSERT_TRUE(Eventually(
      [&] {
        return Shot("rows-wheeled", wheeled) &&
               ChangedScreenPixels(wheeled, before, list.x, list.y, list.x + list.width,
                                   list.y + list.height) > 200;
      },
      20s))
      << "the wheel scrolled nothing";
  Request("thumb");
  ASSERT_TRUE(Logged("thumb at ")) << Log();
  const SPlace thumb = Place("thumb");
  ASSERT_NO_FATAL_FAILURE(DragAlong({{thumb.CentreX(), thumb.CentreY()},
                                     {thumb.CentreX(), thumb.CentreY() + 10},
                                     {thumb.CentreX(), thumb.CentreY() + 25}}));
  XwdImage dragged;
  ASSERT_TRUE(Eventually(
      [&] {
        return Shot("rows-dragged", dragged) &&
               ChangedScreenPixels(dragged, wheeled, list.x, list.y, list.x + list.width,
                                   list.y + list.height) > 200;
      },
      20s))
      << "the thumb drag scrolled nothing";

  ASSERT_TRUE(Move(toggle.x + toggle.width - 15, toggle.CentreY()));
  std::this_thread::sleep_for(200ms);
  ASSERT_EQ(Tool({"xdotool", "click", "1"}), 0);
  ASSERT_TRUE(Eventually([&] { return LastValue(130200) == 1.0f; }, 20s)) << Log();

  // The segments lie on the background below the name, five of them.
  const int segmentY = type.y + 16 + 15;
  const int segmentWidth = type.width / 5;
  ASSERT_TRUE(Move(type.x + segmentWidth / 2, segmentY));
  std::this_thread::sleep_for(200ms);
  ASSERT_EQ(Tool({"xdotool", "click", "3"}), 0);
  SPlace menu;
  ASSERT_TRUE(Eventually([&] { return FindMenu(menu); }, 20s)) << "no type menu\n" << Log();
  XwdImage typeMenu;
  ASSERT_TRUE(Shot("type-menu", typeMenu));
  // The gallery opens the type control on its third scale, "100%", whose
  // value 3000000384 the menu keeps as a 32-bit id.
  Request("checked");
  ASSERT_TRUE(Logged("checked " + std::to_string(static_cast<int32_t>(3000000384u)) + "\n"))
      << Log();
  ASSERT_EQ(Tool({"xdotool", "key", "Escape"}), 0);
  ASSERT_TRUE(Eventually(
      [&] {
        SPlace still;
        return !FindMenu(still);
      },
      20s));
  ASSERT_TRUE(Move(type.x + segmentWidth * 3 + segmentWidth / 2, segmentY));
  std::this_thread::sleep_for(200ms);
  ASSERT_EQ(Tool({"xdotool", "click", "1"}), 0);
  ASSERT_TRUE(Eventually([&] { return LastValue(130400) == 3.0f; }, 20s)) << Log();

  ASSERT_TRUE(Move(arrow.CentreX(), arrow.CentreY()));
  std::this_thread::sleep_for(300ms);
  ASSERT_EQ(Tool({"xdotool", "click", "1"}), 0);
  SPlace presets;
  ASSERT_TRUE(Eventually([&] { return FindMenu(presets); }, 20s)) << "no preset menu\n" << Log();
  XwdImage presetMenu;
  ASSERT_TRUE(Shot("font-size-menu", presetMenu));
  // The tenth of the fifteen sizes, 24.
  ASSERT_TRUE(Move(presets.CentreX(), presets.y + presets.height * 19 / 30));
  ASSERT_EQ(Tool({"xdotool", "click", "1"}), 0);
  ASSERT_TRUE(Eventually([&] { return LastValue(130560) == 24.0f; }, 20s)) << Log();
  XwdImage chosen;
  std::this_thread::sleep_for(500ms);
  ASSERT_TRUE(Shot("font-size-24", chosen));
  EXPECT_TRUE(m_window.IsRunning());
}

// A layer copied in one running program pastes into a second one on the
// same display: the desktop's clipboard carries the program's own layer
// record from one process to the other, and the second shows the stroke
// where the first painted it.
TEST_F(GtkSmokeTest, ALayerCopiedInOneProgramPastesIntoAnotherOnTheSameDisplay) {
#ifndef TINTORA_PROGRAM
  GTEST_SKIP() << "the program is built without the gtk backend";
#else
  // Each program keeps its settings in a home of its own.
  const auto environmentIn = [&](const std::string& name) {
    const std::filesystem::path home = m_folder / name;
    std::filesystem::create_directories(home);
    std::vector<std::string> environment = Environment();
    for (std::string& variable : environment)
      if (variable.rfind("HOME=", 0) == 0) variable = "HOME=" + home.string();
    return environment;
  };
  // The program's window once it has drawn, and the painting it shows.
  const auto shownWindow = [&](ChildProcess& program, XwdImage& shown) {
    std::string window;
    const std::string pid = std::to_string(program.GetPid());
    Eventually(
        [&] {
          const std::string found = ToolOutput(MainWindowSearch(pid));
          window = found.substr(0, found.find('\n'));
          return !window.empty() || !program.IsRunning();
        },
        30s);
    if (window.empty()) return window;
    return Settled(shown, window) ? window : std::string();
  };
  const auto bluish = [](uint32_t rgb) { return (rgb & 0xFF) > (rgb >> 16 & 0xFF) + 0x30; };
  constexpr int kX = 300, kY = 130;

  ChildProcess first;
  ASSERT_TRUE(first.Start({TINTORA_PROGRAM}, environmentIn("first")));
  XwdImage blank;
  const std::string from = shownWindow(first, blank);
  ASSERT_FALSE(from.empty()) << "the first program showed no painting";
  ASSERT_FALSE(bluish(blank.Rgb(kX, kY)));
  ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", "--window", from, "230", "130"}), 0);
  ASSERT_EQ(Tool({"xdotool", "mousedown", "1"}), 0);
  for (int x = 240; x <= 370; x += 10) {
    ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", "--window", from, std::to_string(x), "130"}),
              0);
  }
  ASSERT_EQ(Tool({"xdotool", "mouseup", "1"}), 0);
  ASSERT_TRUE(Eventually(
      [&] {
        XwdImage image;
        return Screenshot(from, image) && bluish(image.Rgb(kX, kY));
      },
      20s))
      << "the stroke did not show";
  ASSERT_EQ(Tool({"xdotool", "windowfocus", "--sync", from}), 0);
  ASSERT_EQ(Tool({"xdotool", "key", "ctrl+c"}), 0);

  ChildProcess second;
  ASSERT_TRUE(second.Start({TINTORA_PROGRAM}, environmentIn("second")));
  XwdImage fresh;
  const std::string to = shownWindow(second, fresh);
  ASSERT_FALSE(to.empty()) << "the second program showed no painting";
  ASSERT_FALSE(bluish(fresh.Rgb(kX, kY))) << "the second program starts on a blank painting";
  ASSERT_EQ(Tool({"xdotool", "windowraise", to}), 0);
  ASSERT_EQ(Tool({"xdotool", "windowfocus", "--sync", to}), 0);
  ASSERT_EQ(Tool({"xdotool", "key", "ctrl+v"}), 0);
  EXPECT_TRUE(Eventually(
      [&] {
        XwdImage image;
        return Screenshot(to, image) && bluish(image.Rgb(kX, kY));
      },
      20s))
      << "the pasted layer does not show in the second program";
  second.Kill();
  first.Kill();
#endif
}

// The program started with a layered PSD file on its command line (one
// ImageMagick writes: a green ground and an orange square above it) shows
// the layers' composite: the square whole, in its place on the ground.
TEST_F(GtkSmokeTest, TheProgramStartedWithALayeredPsdShowsItsComposite) {
#ifndef TINTORA_PROGRAM
  GTEST_SKIP() << "the program is built without the gtk backend";
#else
  const std::string psd = (m_folder / "dunes.psd").string();
  ASSERT_EQ(Tool({"/usr/bin/convert", "-size", "400x300", "xc:#2E8B57", "(", "-size", "400x300",
                  "xc:#2E8B57", "-set", "label", "Ground", ")", "(", "-size", "160x120",
                  "xc:#FF8C00", "-alpha", "set", "-repage", "+40+30", "-set", "label", "Sun", ")",
                  "-compress", "RLE", psd}),
            0);
  ASSERT_TRUE(m_window.Start({TINTORA_PROGRAM, psd}, Environment()));
  const std::string window = ProgramWindow();
  ASSERT_FALSE(window.empty()) << "the program showed no window";
  // The title names the painting once the file has opened.
  EXPECT_TRUE(Eventually(
      [&] { return ToolOutput({"xdotool", "getwindowname", window}) == "Tintora - dunes\n"; },
      30s))
      << ToolOutput({"xdotool", "getwindowname", window});
  const auto orange = [](uint32_t p) {
    return (p >> 16 & 0xFF) > 0xC0 && (p >> 8 & 0xFF) > 0x60 && (p >> 8 & 0xFF) < 0xB0 &&
           (p & 0xFF) < 0x50;
  };
  const auto green = [](uint32_t p) {
    return (p >> 8 & 0xFF) > (p >> 16 & 0xFF) + 0x30 && (p >> 8 & 0xFF) > (p & 0xFF) + 0x10;
  };
  // The longest runs of orange across and down: the square's sides, which
  // no orange of the interface's small buttons reaches.
  int across = 0, down = 0, greens = 0;
  const bool shown = Eventually(
      [&] {
        XwdImage shot;
        if (!Screenshot(window, shot)) return false;
        across = down = greens = 0;
        std::vector<int> column(static_cast<size_t>(shot.GetWidth()));
        for (int y = 0; y < shot.GetHeight(); ++y) {
          int run = 0;
          for (int x = 0; x < shot.GetWidth(); ++x) {
            const uint32_t p = shot.Rgb(x, y);
            greens += green(p);
            run = orange(p) ? run + 1 : 0;
            column[static_cast<size_t>(x)] = orange(p) ? column[static_cast<size_t>(x)] + 1 : 0;
            across = std::max(across, run);
            down = std::max(down, column[static_cast<size_t>(x)]);
          }
        }
        return across > 100 && greens > 20000;
      },
      30s);
  ASSERT_TRUE(shown) << "no orange square over a green ground: " << across << " x " << down;
  // The square keeps its 4:3 shape on the ground.
  EXPECT_NEAR(static_cast<double>(across) / down, 160.0 / 120.0, 0.1) << across << " x " << down;
  EXPECT_TRUE(m_window.IsRunning());
#endif
}

namespace {

// The program on a screen large enough that the presets pod stands clear
// of the colour picker: the window is 1152 x 864 in the middle of the
// screen, the tool picker open in its bottom-left corner with the settings
// pod above it and the presets pod beside it; the settings pane opens in
// its own window in the middle.
class GtkToolSettingsSmokeTest : public GtkSmokeTest {
 protected:
  std::string ScreenSize() const override { return "1280x960x24"; }

  int MoveTo(int x, int y) {
    return Tool({"xdotool", "mousemove", "--sync", "--window", m_main, std::to_string(x),
                 std::to_string(y)});
  }
  // A drag of the left button along a row of the canvas, right of the pane.
  void Stroke(int y) {
    ASSERT_EQ(MoveTo(700, y), 0);
    ASSERT_EQ(Tool({"xdotool", "mousedown", "1"}), 0);
    for (int x = 710; x <= 1050; x += 10) ASSERT_EQ(MoveTo(x, y), 0);
    ASSERT_EQ(Tool({"xdotool", "mouseup", "1"}), 0);
    ASSERT_EQ(MoveTo(1000, 60), 0);
  }
  // How many pixels of the column across a stroke's row changed.
  static int StrokeHeight(const XwdImage& after, const XwdImage& before, int y) {
    return ChangedPixels(after, before, 875, y - 60, 876, y + 60);
  }

  std::string m_main;
};

constexpr int kSettingsPodX = 40, kSettingsPodY = 612;
constexpr int kPickerSizeX = 82, kPickerSizeY = 748;
constexpr int kPresetsPodX = 435, kPresetsPodY = 824;
// On the screen: the settings pane's area, and the mouse pressure dial's
// gauge in it.
constexpr int kPaneLeft = 549, kPaneTop = 315, kPaneRight = 739, kPaneBottom = 653;
constexpr int kGaugeLeft = 559, kGaugeTop = 375, kGaugeRight = 630, kGaugeBottom = 410;

}  // namespace

// The painter opens the settings pane from its pod; widening the oil brush
// by a drag of the tool picker's preview widens the next stroke; the broad
// preset from the presets pod's menu puts its mouse pressure on the pane's
// dial and its size on the next stroke.
TEST_F(GtkToolSettingsSmokeTest, ThePaneTheSizeAndAPresetChangeTheOilBrushAsThePainterSeesIt) {
#ifndef TINTORA_PROGRAM
  GTEST_SKIP() << "the program is built without the gtk backend";
#else
  ASSERT_TRUE(m_window.Start({TINTORA_PROGRAM}, Environment()));
  m_main = ProgramWindow();
  ASSERT_FALSE(m_main.empty()) << "the program showed no window";
  XwdImage start;
  ASSERT_TRUE(Settled(start, m_main)) << "the painting was not presented";
  ASSERT_EQ(start.GetWidth(), 1152);
  XwdImage screen;
  ASSERT_TRUE(Screenshot("root", screen));

  ASSERT_EQ(MoveTo(kSettingsPodX, kSettingsPodY), 0);
  ASSERT_EQ(Tool({"xdotool", "click", "1"}), 0);
  ASSERT_EQ(MoveTo(1000, 60), 0);
  XwdImage pane;
  ASSERT_TRUE(
      ShotChanges("root", pane, screen, kPaneLeft, kPaneTop, kPaneRight, kPaneBottom, 40000))
      << "the settings pane did not open";
  ASSERT_TRUE(Settled(pane, "root"));
  XwdImage painting;
  ASSERT_TRUE(Settled(painting, m_main));

  Stroke(100);
  XwdImage first;
  ASSERT_TRUE(Eventually(
      [&] { return Settled(first, m_main) && StrokeHeight(first, painting, 100) > 20; }, 60s));
  // A hundred pixels to the right: fifty per cent more size.
  ASSERT_EQ(MoveTo(kPickerSizeX, kPickerSizeY), 0);
  ASSERT_EQ(Tool({"xdotool", "mousedown", "1"}), 0);
  for (int x = kPickerSizeX + 4; x <= kPickerSizeX + 100; x += 4)
    ASSERT_EQ(MoveTo(x, kPickerSizeY), 0);
  ASSERT_EQ(Tool({"xdotool", "mouseup", "1"}), 0);
  Stroke(300);
  XwdImage second;
  ASSERT_TRUE(Eventually(
      [&] { return Settled(second, m_main) && StrokeHeight(second, first, 300) > 20; }, 60s));
  const int narrow = StrokeHeight(first, painting, 100);
  const int wide = StrokeHeight(second, first, 300);
  EXPECT_GT(wide, narrow * 3 / 2) << narrow << " then " << wide << " pixels across";

  // The preset menu opens at the pointer: its category, then its preset,
  // each waited for, as a menu shown late would take the pointer elsewhere.
  // The areas looked at are the window's, on the screen.
  const SWindowFrame window = FrameOf(m_main);
  const auto shows = [&](const XwdImage& before, int left, int top, int right, int bottom) {
    XwdImage now;
    return ShotChanges("root", now, before, window.x + kPresetsPodX + left,
                       window.y + kPresetsPodY + top, window.x + kPresetsPodX + right,
                       window.y + kPresetsPodY + bottom, 100);
  };
  ASSERT_EQ(MoveTo(kPresetsPodX, kPresetsPodY), 0);
  XwdImage closed;
  ASSERT_TRUE(Screenshot("root", closed));
  ASSERT_EQ(Tool({"xdotool", "click", "3"}), 0);
  ASSERT_TRUE(shows(closed, 10, 20, 170, 56)) << "the preset menu did not open";
  XwdImage menu;
  ASSERT_TRUE(Settled(menu, "root"));
  ASSERT_EQ(MoveTo(kPresetsPodX + 50, kPresetsPodY + 42), 0);
  ASSERT_TRUE(shows(menu, 200, 30, 280, 70)) << "the category's presets did not open";
  ASSERT_EQ(MoveTo(kPresetsPodX + 200, kPresetsPodY + 42), 0);
  ASSERT_EQ(MoveTo(kPresetsPodX + 231, kPresetsPodY + 42), 0);
  ASSERT_EQ(Tool({"xdotool", "click", "1"}), 0);
  ASSERT_EQ(MoveTo(1000, 60), 0);
  XwdImage dials;
  EXPECT_TRUE(Eventually(
      [&] {
        return Settled(dials, "root") && ChangedPixels(dials, pane, kGaugeLeft, kGaugeTop,
                                                       kGaugeRight, kGaugeBottom) > 100;
      },
      60s))
      << "the mouse pressure dial did not change";
  XwdImage applied;
  ASSERT_TRUE(Settled(applied, m_main));
  Stroke(500);
  XwdImage third;
  ASSERT_TRUE(Eventually(
      [&] { return Settled(third, m_main) && StrokeHeight(third, applied, 500) > 20; }, 60s));
  // The broad preset's size lies between the default and the widened one.
  const int broad = StrokeHeight(third, applied, 500);
  EXPECT_GT(broad, narrow) << broad;
  EXPECT_LT(broad, wide) << broad;

  ASSERT_TRUE(tintora_test::SendCloseRequest(m_displayName, std::stoul(m_main)));
  m_window.Wait(kToolLimit);
#endif
}

// Two pictures dragged from another program onto the painting, as a file
// manager drags them: the program asks what to make of them, and "each as
// a new layer" shows both in the painting.
TEST_F(GtkSmokeTest, TwoDroppedPicturesBecomeLayersOfThePainting) {
#ifndef TINTORA_PROGRAM
  GTEST_SKIP() << "the program is built without the gtk backend";
#else
  if (!IsOnPath("convert")) GTEST_SKIP() << "convert is not installed";
  const std::filesystem::path red = m_folder / "red.png";
  const std::filesystem::path blue = m_folder / "blue.png";
  ASSERT_EQ(Tool({"convert", "-size", "120x80", "xc:#D02020", red.string()}), 0);
  ASSERT_EQ(Tool({"convert", "-size", "100x100", "xc:#2040D0", blue.string()}), 0);
  ASSERT_TRUE(m_window.Start({TINTORA_PROGRAM}, Environment()));
  const std::string window = ProgramWindow();
  ASSERT_FALSE(window.empty()) << "the program showed no window";
  WindowPlace place;
  ASSERT_TRUE(ReadWindowPlace(ToolOutput({"xwininfo", "-id", window}), place));
  // A picture laid into the painting is lit with it, so its colour shows
  // near its own, not exactly.
  const auto count = [&](uint32_t rgb) {
    XwdImage image;
    if (!Screenshot(window, image)) return 0;
    const auto near = [rgb](uint32_t shown) {
      for (const int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((shown >> shift) & 0xFF) -
                     static_cast<int>((rgb >> shift) & 0xFF)) > 40)
          return false;
      return true;
    };
    int found = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
      for (int x = 0; x < image.GetWidth(); ++x) found += near(image.Rgb(x, y));
    return found;
  };
  ASSERT_TRUE(Eventually(
      [&] {
        XwdImage image;
        return Screenshot(window, image) && HasDrawn(image);
      },
      20s))
      << "the window stayed empty";
  // The pods and panes hold some of these colours already.
  const int redBefore = count(0xD02020);
  const int blueBefore = count(0x2040D0);

  ChildProcess source;
  const std::filesystem::path sourceLog = m_folder / "source.log";
  const int sourceX = place.x + place.width / 2;
  const int sourceY = place.y + place.height / 2;
  ASSERT_TRUE(source.Start({TINTORA_GTK_DRAG_SOURCE, red.string(), std::to_string(sourceX),
                            std::to_string(sourceY), blue.string()},
                           Environment(), sourceLog.string()));
  ASSERT_TRUE(Eventually(
      [&] { return FileContent(sourceLog).find("ready") != std::string::npos; }, 30s));
  std::this_thread::sleep_for(500ms);
  const auto at = [](int x, int y) {
    return std::vector<std::string>{std::to_string(x), std::to_string(y)};
  };
  const std::vector<std::string> grab = at(sourceX + 80, sourceY + 60);
  ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", grab[0], grab[1]}), 0);
  ASSERT_EQ(Tool({"xdotool", "mousedown", "1"}), 0);
  for (int step = 1; step <= 5; ++step) {
    const std::vector<std::string> point = at(sourceX + 80 - step * 30, sourceY + 60 - step * 20);
    ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", point[0], point[1]}), 0);
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_EQ(Tool({"xdotool", "mouseup", "1"}), 0);
  ASSERT_TRUE(Eventually(
      [&] { return FileContent(sourceLog).find("dropped") != std::string::npos; }, 20s))
      << "the program's window took no drop";
  source.Kill();
  // The question stands in a window of its own centred over the program's,
  // "each as a new layer" its second button, a little above the middle.
  const int middleX = place.x + place.width / 2;
  const int middleY = place.y + place.height / 2;
  ASSERT_TRUE(ShowsColour("root", middleX - 130, middleY, 0xF2F1EC))
      << "the program did not ask what to make of the pictures";
  const std::vector<std::string> layers = at(middleX, middleY - 15);
  ASSERT_EQ(Tool({"xdotool", "mousemove", "--sync", layers[0], layers[1]}), 0);
  ASSERT_EQ(Tool({"xdotool", "click", "1"}), 0);
  // Both pictures show, in part behind the pods of the small screen: both
  // centred, the second over the first, which shows at its sides.
  EXPECT_TRUE(Eventually([&] { return count(0xD02020) - redBefore >= 500; }, 20s))
      << "the first picture is not in the painting";
  EXPECT_TRUE(Eventually([&] { return count(0x2040D0) - blueBefore >= 1500; }, 20s))
      << "the second picture is not in the painting";
  // The painting changed: the close asks to save it, and the test's end
  // closes the program.
#endif
}

namespace {

// Where the parts stand in the main window.
constexpr int kOakTickX = 315, kOakTickY = 460;
constexpr int kInstallerOkX = 514, kInstallerOkY = 587;
constexpr int kFileMenuX = 45, kFileMenuY = 25;
constexpr int kPackagesItemX = 89, kPackagesItemY = 257;
constexpr int kShowInstalledX = 309, kShowInstalledY = 282;
constexpr int kRemoveX = 339, kRemoveY = 241;
constexpr int kQuestionYesX = 334, kQuestionYesY = 383;
constexpr int kCreatePackageX = 309, kCreatePackageY = 307;
constexpr int kAddGroupX = 339, kAddGroupY = 415;
constexpr int kOptionsX = 459, kOptionsY = 415;
constexpr int kPromptOkX = 414, kPromptOkY = 486;

// The program on a screen tall enough for the package panes: the window is
// 922 x 691 at the top left of the screen's middle, and both package panes
// open in windows of their own over its middle.
class GtkPackageSmokeTest : public GtkSmokeTest {
 protected:
  std::string ScreenSize() const override { return "1024x768x24"; }

  // A click at the point of the main window.
  int ClickAt(int x, int y) {
    if (Tool({"xdotool", "mousemove", "--sync", "--window", m_main, std::to_string(x),
              std::to_string(y)}) != 0)
      return 1;
    return Tool({"xdotool", "click", "1"});
  }
  int MoveTo(int x, int y) {
    return Tool({"xdotool", "mousemove", "--sync", "--window", m_main, std::to_string(x),
                 std::to_string(y)});
  }
  // Opens File, then its Packages submenu, and rests on the submenu. Each
  // menu is a window of its own, waited for: a loaded display can take
  // longer than any fixed pause to show it.
  bool OpenPackagesMenu() {
    const size_t before = ShownWindows().size();
    if (ClickAt(kFileMenuX, kFileMenuY) != 0 ||
        !Eventually([&] { return ShownWindows().size() > before; }, 20s))
      return false;
    const size_t withFileMenu = ShownWindows().size();
    if (MoveTo(kPackagesItemX, kPackagesItemY) != 0 ||
        !Eventually([&] { return ShownWindows().size() > withFileMenu; }, 20s))
      return false;
    return MoveTo(kPackagesItemX + 190, kPackagesItemY) == 0;
  }
  // The files below the folder, relative to it, in order.
  static std::vector<std::string> Files(const std::filesystem::path& folder) {
    std::vector<std::string> files;
    if (!std::filesystem::exists(folder)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
      if (entry.is_regular_file())
        files.push_back(std::filesystem::relative(entry.path(), folder).string());
    std::sort(files.begin(), files.end());
    return files;
  }
  // Whether the screen came to rest: two shots in a row agree.
  bool Settle() {
    XwdImage previous;
    return Eventually(
        [&] {
          XwdImage shot;
          if (!Screenshot("root", shot)) return false;
          const bool settled = SamePixels(shot, previous);
          previous = shot;
          return settled;
        },
        20s);
  }
  // Keeps the screen for a person to look at, when a folder is named.
  void Keep(const char* name) {
    const char* folder = std::getenv("TINTORA_SHOT_FOLDER");
    if (folder) Tool({"xwd", "-silent", "-root", "-out", (std::filesystem::path(folder) / name).string()});
  }

  std::string m_main;
};


}  // namespace

// The painter starts the program with a package our writer made: the
// installer shows it; with one file unticked OK installs the others into
// the sticker folder; "Show Installed Packages" from the File menu lists
// it, and Remove answered with yes takes its files and record away.
TEST_F(GtkPackageSmokeTest, APackageInstallsListsAndRemovesAsThePainterSeesIt) {
#ifndef TINTORA_PROGRAM
  GTEST_SKIP() << "the program is built without the gtk backend";
#else
  const std::filesystem::path package = m_folder / "Garden.tnpkg";
  ASSERT_EQ(RunProgram({TINTORA_TEST_PACKAGE_MAKER, package.string(), (m_folder / "made").string()},
                       {}, kToolLimit),
            0);
  const std::filesystem::path data = m_folder / ".local/share/Brackwel Works/Tintora 3";
  ASSERT_TRUE(m_window.Start({TINTORA_PROGRAM, package.string()}, Environment()));
  m_main = ProgramWindow();
  ASSERT_FALSE(m_main.empty()) << "the program showed no window";
  // The installer over the painting: its preview's sun, yellow.
  ASSERT_TRUE(Eventually(
      [&] {
        XwdImage screen;
        if (!Screenshot("root", screen)) return false;
        const uint32_t sun = screen.Rgb(615, 202);
        return (sun >> 16 & 0xFF) > 0xD0 && (sun >> 8 & 0xFF) > 0xA0 && (sun & 0xFF) < 0x60;
      },
      30s))
      << "the installer shows no preview";
  Keep("package-installer.xwd");

  ASSERT_EQ(ClickAt(kOakTickX, kOakTickY), 0);
  ASSERT_EQ(ClickAt(kInstallerOkX, kInstallerOkY), 0);
  const std::vector<std::string> installed = {"Creatures/bee.png", "Creatures/snail.png",
                                              "Leaves/fern.png",   "Leaves/maple.png",
                                              "Petals/daisy.png",  "Petals/rose.png"};
  ASSERT_TRUE(Eventually([&] { return Files(data / "Stickers") == installed; }, 20s))
      << "oak stays out, the rest are installed";
  EXPECT_TRUE(Settle()) << "the report shows";
  Keep("package-report.xwd");
  const size_t withInstaller = ShownWindows().size();
  ASSERT_EQ(ClickAt(kInstallerOkX, kInstallerOkY), 0);
  ASSERT_TRUE(Eventually([&] { return ShownWindows().size() < withInstaller; }, 20s))
      << "OK closes the installer";

  ASSERT_TRUE(OpenPackagesMenu()) << "File › Packages shows its menu";
  ASSERT_EQ(ClickAt(kShowInstalledX, kShowInstalledY), 0);
  // The installed package's preview, lower down in its pane.
  ASSERT_TRUE(Eventually(
      [&] {
        XwdImage screen;
        if (!Screenshot("root", screen)) return false;
        const uint32_t sun = screen.Rgb(615, 354);
        return (sun >> 16 & 0xFF) > 0xD0 && (sun >> 8 & 0xFF) > 0xA0 && (sun & 0xFF) < 0x60;
      },
      30s))
      << "the installed packages pane shows no preview";
  Keep("installed-packages.xwd");
  const size_t windows = ShownWindows().size();
  ASSERT_EQ(ClickAt(kRemoveX, kRemoveY), 0);
  ASSERT_TRUE(Eventually([&] { return ShownWindows().size() > windows; }, 20s))
      << "Remove asks first";
  EXPECT_TRUE(Settle()) << "the question fades in";
  Keep("remove-question.xwd");
  ASSERT_EQ(ClickAt(kQuestionYesX, kQuestionYesY), 0);
  EXPECT_TRUE(Eventually([&] { return Files(data / "Stickers").empty(); }, 20s))
      << "the package's files are gone";
  // The record goes after the files, so a busy program may still be at it.
  EXPECT_TRUE(Eventually([&] { return Files(data / "Installed Packages").empty(); }, 20s))
      << "and its record";
  EXPECT_TRUE(std::filesystem::is_directory(data / "Stickers"));
  EXPECT_TRUE(Settle()) << "the question fades out";
  Keep("package-removed.xwd");
  ASSERT_TRUE(tintora_test::SendCloseRequest(m_displayName, std::stoul(m_main)));
  m_window.Wait(kToolLimit);
#endif
}

// The package creator is a pane of its own window over the main one, and
// is brought to the front after its menus open: "Add Group" shows the
// kinds below the button, its first one asks for the group's name and
// makes a sticker group row, and "Options" shows its menu as well.
TEST_F(GtkPackageSmokeTest, TheCreatorsMenusShowOverItsWindowAndTakeTheirChoice) {
#ifndef TINTORA_PROGRAM
  GTEST_SKIP() << "the program is built without the gtk backend";
#else
  ASSERT_TRUE(m_window.Start({TINTORA_PROGRAM}, Environment()));
  m_main = ProgramWindow();
  ASSERT_FALSE(m_main.empty()) << "the program showed no window";
  std::istringstream geometry(ToolOutput({"xdotool", "getwindowgeometry", "--shell", m_main}));
  int left = 0;
  int top = 0;
  for (std::string line; std::getline(geometry, line);) {
    if (line.rfind("X=", 0) == 0) left = std::stoi(line.substr(2));
    if (line.rfind("Y=", 0) == 0) top = std::stoi(line.substr(2));
  }
  EXPECT_TRUE(Settle());
  const size_t alone = ShownWindows().size();
  ASSERT_TRUE(OpenPackagesMenu()) << "File › Packages shows its menu";
  ASSERT_EQ(ClickAt(kCreatePackageX, kCreatePackageY), 0);
  ASSERT_TRUE(Eventually([&] { return ShownWindows().size() > alone; }, 20s))
      << "the creator shows";
  EXPECT_TRUE(Settle());
  // The menus open below their buttons, over the creator's white group
  // list: their texts change it.
  const auto opensMenuBelow = [&](int x, int y, const char* name) {
    XwdImage before;
    if (!Screenshot("root", before) || ClickAt(x, y) != 0) return false;
    const bool shown = Eventually(
        [&] {
          XwdImage shot;
          return Screenshot("root", shot) &&
                 ChangedScreenPixels(shot, before, left + x, top + y + 15, left + x + 180,
                                     top + y + 160) > 1500;
        },
        20s);
    Keep(name);
    return shown;
  };
  const size_t withCreator = ShownWindows().size();
  ASSERT_TRUE(opensMenuBelow(kAddGroupX, kAddGroupY, "add-group-menu.xwd"))
      << "no add-group menu";
  ASSERT_EQ(ClickAt(kAddGroupX + 10, kAddGroupY + 30), 0);
  ASSERT_TRUE(Eventually([&] { return ShownWindows().size() > withCreator; }, 20s))
      << "Stickers asks for the group's name";
  EXPECT_TRUE(Settle());
  ASSERT_EQ(ClickAt(kPromptOkX, kPromptOkY), 0);
  ASSERT_TRUE(Eventually([&] { return ShownWindows().size() == withCreator; }, 20s));
  EXPECT_TRUE(Settle());
  EXPECT_TRUE(opensMenuBelow(kOptionsX, kOptionsY, "options-menu.xwd")) << "no options menu";
  Tool({"xdotool", "key", "Escape"});
  ASSERT_TRUE(tintora_test::SendCloseRequest(m_displayName, std::stoul(m_main)));
  m_window.Wait(kToolLimit);
#endif
}

// The selection tool picked by its key: a rectangle dragged on the canvas
// shows the ants on its border and leaves its inside as it was; an oil
// stroke after it, from left of the rectangle to right of it, paints only
// inside.
TEST_F(GtkSmokeTest, AProgramsSelectionRectangleShowsItsAntsAndKeepsAStrokeInside) {
#ifndef TINTORA_PROGRAM
  GTEST_SKIP() << "the program is built without the gtk backend";
#else
  ASSERT_TRUE(m_window.Start({TINTORA_PROGRAM}, Environment()));
  const std::string window = ProgramWindow();
  ASSERT_FALSE(window.empty()) << "the program showed no window";
  XwdImage painting;
  ASSERT_TRUE(Settled(painting, window)) << "the painting was not presented";
  auto moveTo = [&](int x, int y) {
    return Tool({"xdotool", "mousemove", "--sync", "--window", window, std::to_string(x),
                 std::to_string(y)});
  };
  // Below the menu bar, above the tool picker and left of the pods.
  constexpr int kLeft = 200, kTop = 110, kRight = 380, kBottom = 200;
  ASSERT_EQ(Tool({"xdotool", "windowfocus", "--sync", window}), 0);
  // The oil brush's outline stands around the pointer until the key has
  // picked the selection tool, whose pointer is a small cross.
  ASSERT_EQ(moveTo(kLeft + 4, kTop), 0);
  ASSERT_EQ(moveTo(kLeft, kTop), 0);
  XwdImage picked;
  ASSERT_TRUE(Eventually(
      [&] {
        return Screenshot(window, picked) &&
               ChangeAround(picked, painting, kLeft, kTop, 40).farthest >= 16.0;
      },
      20s))
      << "no outline of the oil brush";
  ASSERT_EQ(Tool({"xdotool", "key", "--window", window, "m"}), 0);
  ASSERT_TRUE(Eventually(
      [&] {
        return Screenshot(window, picked) &&
               ChangeAround(picked, painting, kLeft, kTop, 40).farthest < 16.0;
      },
      20s))
      << "the key did not pick the selection tool: pixels changed "
      << ChangeAround(picked, painting, kLeft, kTop, 40).farthest << " from the pointer";
  ASSERT_EQ(Tool({"xdotool", "mousedown", "1"}), 0);
  for (int step = 1; step <= 10; ++step) {
    ASSERT_EQ(moveTo(kLeft + step * (kRight - kLeft) / 10, kTop + step * (kBottom - kTop) / 10), 0);
  }
  ASSERT_EQ(Tool({"xdotool", "mouseup", "1"}), 0);
  // The pointer waits away from the rectangle, and its cross with it.
  ASSERT_EQ(moveTo(500, 100), 0);
  // The program reads where the pointer is as it takes the press, which
  // may be a step of the drag later: the rectangle is where the ants are.
  // The band shown during the drag is taken away by a later repaint: the
  // ants are read once all inside them is as it was.
  XwdImage ants;
  int left = kRight, top = kBottom, right = kLeft, bottom = kTop;
  const auto findAnts = [&] {
    left = kRight, top = kBottom, right = kLeft, bottom = kTop;
    // The colour picker's ring reaches to within 16 pixels of the corner
    // below and right, and its shading may change meanwhile.
    for (int y = kTop - 30; y < kBottom + 12; ++y)
      for (int x = kLeft - 30; x < kRight + 12; ++x) {
        if (ants.Rgb(x, y) == painting.Rgb(x, y)) continue;
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
      }
  };
  EXPECT_TRUE(Eventually(
      [&] {
        if (!Screenshot(window, ants)) return false;
        findAnts();
        return right - left > 20 && bottom - top > 20 &&
               ChangedPixels(ants, painting, left + 4, top + 4, right - 4, bottom - 4) == 0;
      },
      30s))
      << "no ants, or the band's trace stayed inside them";
  ASSERT_GE(right - left, 100) << "the ants stand around a rectangle";
  ASSERT_GE(bottom - top, 50);
  EXPECT_GE(left, kLeft - 2);
  EXPECT_GE(top, kTop - 2);
  EXPECT_LE(right, kRight + 2);
  EXPECT_LE(bottom, kBottom + 2);
  EXPECT_GT(ChangedPixels(ants, painting, left + 10, top, right - 10, top + 2), 30)
      << "the ants run along the top border";
  EXPECT_EQ(ChangedPixels(ants, painting, left + 4, top + 4, right - 4, bottom - 4), 0)
      << "the inside is as it was";

  // The oil brush by its key, and a stroke across the middle row, from
  // left of the rectangle to right of it.
  ASSERT_EQ(Tool({"xdotool", "key", "--window", window, "o"}), 0);
  const int row = (top + bottom) / 2;
  ASSERT_EQ(moveTo(kLeft - 60, row), 0);
  ASSERT_EQ(Tool({"xdotool", "mousedown", "1"}), 0);
  for (int x = kLeft - 50; x <= kRight + 60; x += 10) ASSERT_EQ(moveTo(x, row), 0);
  ASSERT_EQ(Tool({"xdotool", "mouseup", "1"}), 0);
  ASSERT_EQ(moveTo(500, 100), 0);
  XwdImage painted;
  EXPECT_TRUE(Eventually(
      [&] {
        return Screenshot(window, painted) &&
               ChangedPixels(painted, ants, left + 5, row - 8, right - 5, row + 8) > 1500;
      },
      60s))
      << ChangedPixels(painted, ants, left + 5, row - 8, right - 5, row + 8)
      << " pixels of the row inside painted";
  // Beside the rectangle, short of where the nib's outline last stood.
  EXPECT_EQ(ChangedPixels(painted, ants, left - 28, row - 30, left - 3, row + 30), 0)
      << "the stroke painted left of the rectangle";
  EXPECT_EQ(ChangedPixels(painted, ants, right + 3, row - 30, right + 28, row + 30), 0)
      << "the stroke painted right of the rectangle";
#endif
}

namespace {

// The painted blue in the part of the 640 x 480 screen's window that no
// pod or pane covers: how many pixels and their bounding box.
struct SBlueBox {
  int count = 0;
  int left = INT_MAX;
  int top = INT_MAX;
  int right = -1;
  int bottom = -1;
  int Height() const { return bottom - top + 1; }
};
SBlueBox BlueIn(const XwdImage& shot) {
  SBlueBox box;
  for (int y = 46; y < 221; ++y)
    for (int x = 78; x < 388; ++x) {
      const uint32_t p = shot.Rgb(x, y);
      if ((p & 0xFF) <= 180 || (p >> 16 & 0xFF) >= 150 || (p >> 8 & 0xFF) >= 150) continue;
      ++box.count;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x);
      box.bottom = std::max(box.bottom, y);
    }
  return box;
}

}  // namespace

// The painter moves the view and a layer: Shift with a right drag and
// Control with the wheel zoom in on a painted disc, a right drag pans it by
// the pointer's travel; the move tool's frame scales the disc by its corner
// live, Enter bakes it and one undo gives it back; a Control drag paints a
// straight line whatever way the pointer wanders.
TEST_F(GtkSmokeTest, TheViewZoomsAndPansAndTheMoveToolsFrameScalesAPaintedDisc) {
  // A dozen settled screens in a row: the sanitizer build takes longer than
  // a test may.
  const char* program = OptimisedProgram();
  if (!program) GTEST_SKIP() << "TINTORA_OPTIMISED_PROGRAM is not set (scripts/test sets it)";
  ASSERT_TRUE(m_window.Start({program}, Environment()));
  const std::string window = ProgramWindow();
  ASSERT_FALSE(window.empty()) << "the program showed no window";
  XwdImage shot;
  ASSERT_TRUE(Settled(shot, window)) << "the painting was not presented";
  const auto moveTo = [&](int x, int y) {
    return Tool({"xdotool", "mousemove", "--sync", "--window", window, std::to_string(x),
                 std::to_string(y)});
  };
  // The pointer rests clear of the disc, so that the brush outline or the
  // cursor does not count as paint.
  const auto restingBox = [&] {
    EXPECT_EQ(moveTo(440, 300), 0);
    XwdImage rested;
    EXPECT_TRUE(Settled(rested, window));
    return BlueIn(rested);
  };
  const auto drag = [&](int button, int x, int y, int dx, int dy, int steps) {
    ASSERT_EQ(moveTo(x, y), 0);
    ASSERT_EQ(Tool({"xdotool", "mousedown", std::to_string(button)}), 0);
    for (int i = 1; i <= steps; ++i) ASSERT_EQ(moveTo(x + dx * i, y + dy * i), 0);
    ASSERT_EQ(Tool({"xdotool", "mouseup", std::to_string(button)}), 0);
  };

  // A disc scribbled with the oil brush.
  ASSERT_EQ(moveTo(272, 126), 0);
  ASSERT_EQ(Tool({"xdotool", "mousedown", "1"}), 0);
  for (const int r : {4, 8, 12})
    for (int a = 0; a < 63; a += 3)
      ASSERT_EQ(moveTo(268 + static_cast<int>(r * std::cos(a / 10.0)),
                       126 + static_cast<int>(r * std::sin(a / 10.0))),
                0);
  ASSERT_EQ(Tool({"xdotool", "mouseup", "1"}), 0);
  const SBlueBox disc = restingBox();
  ASSERT_GT(disc.count, 1000) << "no disc was painted";

  // Sixty pixels of a Shift right drag: 1.02 to the power 12.
  ASSERT_EQ(Tool({"xdotool", "keydown", "shift"}), 0);
  drag(3, 300, 150, 5, 0, 12);
  ASSERT_EQ(Tool({"xdotool", "keyup", "shift"}), 0);
  const SBlueBox zoomed = restingBox();
  EXPECT_NEAR(static_cast<double>(zoomed.Height()) / disc.Height(), 1.27, 0.08);
  // One wheel step up with Control: 1.12 times.
  ASSERT_EQ(moveTo(300, 150), 0);
  ASSERT_EQ(Tool({"xdotool", "keydown", "ctrl", "click", "4", "keyup", "ctrl"}), 0);
  const SBlueBox wheeled = restingBox();
  EXPECT_NEAR(static_cast<double>(wheeled.Height()) / zoomed.Height(), 1.12, 0.06);
  // A right drag moves the painting by the pointer's travel.
  drag(3, 330, 150, -5, 3, 8);
  const SBlueBox panned = restingBox();
  EXPECT_EQ(panned.left, wheeled.left - 40);
  EXPECT_EQ(panned.top, wheeled.top + 24);
  EXPECT_EQ(panned.count, wheeled.count);

  // The move tool by its key; a click on the disc opens the frame, whose
  // bottom-right handle is dragged out by 20 pixels either way.
  const int cx = (panned.left + panned.right) / 2;
  const int cy = (panned.top + panned.bottom) / 2;
  ASSERT_EQ(moveTo(cx, cy), 0);
  ASSERT_EQ(Tool({"xdotool", "key", "--window", window, "v"}), 0);
  ASSERT_EQ(Tool({"xdotool", "click", "1"}), 0);
  XwdImage framed;
  ASSERT_TRUE(Eventually(
      [&] {
        return Screenshot(window, framed) &&
               ChangedPixels(framed, shot, panned.right - 4, panned.bottom - 4, panned.right + 6,
                             panned.bottom + 6) > 20;
      },
      20s))
      << "no handle showed at the frame's corner";
  // The drag starts where the pointer is when the press is taken, so the
  // handle is seen following the first step before the others are made.
  ASSERT_EQ(moveTo(panned.right + 1, panned.bottom + 1), 0);
  ASSERT_EQ(Tool({"xdotool", "mousedown", "1"}), 0);
  ASSERT_EQ(moveTo(panned.right + 5, panned.bottom + 5), 0);
  XwdImage following;
  ASSERT_TRUE(Eventually(
      [&] {
        return Screenshot(window, following) &&
               ChangedPixels(following, framed, panned.left, panned.top, panned.right + 10,
                             panned.bottom + 10) > 0;
      },
      20s))
      << "the handle did not follow the pointer";
  for (int i = 3; i <= 10; ++i)
    ASSERT_EQ(moveTo(panned.right + 1 + 2 * i, panned.bottom + 1 + 2 * i), 0);
  ASSERT_EQ(Tool({"xdotool", "mouseup", "1"}), 0);
  const SBlueBox scaled = restingBox();
  const double grown = static_cast<double>(scaled.Height()) / panned.Height();
  EXPECT_GT(grown, 1.3);
  EXPECT_LT(grown, 1.7);
  ASSERT_EQ(Tool({"xdotool", "key", "--window", window, "Return"}), 0);
  const SBlueBox baked = restingBox();
  EXPECT_NEAR(baked.Height(), scaled.Height(), 3);
  ASSERT_EQ(Tool({"xdotool", "key", "--window", window, "ctrl+z"}), 0);
  const SBlueBox undone = restingBox();
  EXPECT_EQ(undone.left, panned.left);
  EXPECT_EQ(undone.bottom, panned.bottom);

  // The oil brush again, and a Control drag that zigzags toward the lower
  // right: the line runs straight from the press to the release.
  ASSERT_EQ(Tool({"xdotool", "key", "--window", window, "o"}), 0);
  XwdImage before;
  ASSERT_TRUE(Settled(before, window));
  ASSERT_EQ(moveTo(300, 60), 0);
  ASSERT_EQ(Tool({"xdotool", "keydown", "ctrl"}), 0);
  ASSERT_EQ(Tool({"xdotool", "mousedown", "1"}), 0);
  for (int i = 1; i <= 8; ++i) ASSERT_EQ(moveTo(300 + 8 * i + (i % 2) * 90, 60 + 16 * i), 0);
  ASSERT_EQ(moveTo(364, 188), 0);
  ASSERT_EQ(Tool({"xdotool", "mouseup", "1"}), 0);
  ASSERT_EQ(Tool({"xdotool", "keyup", "ctrl"}), 0);
  ASSERT_EQ(moveTo(440, 300), 0);
  XwdImage lined;
  ASSERT_TRUE(Settled(lined, window));
  EXPECT_GT(ChangedPixels(lined, before, 328, 120, 336, 128), 50) << "the line's middle";
  // Where the pointer wandered, 90 pixels right of the line.
  EXPECT_EQ(ChangedPixels(lined, before, 393, 71, 403, 81), 0) << "the zigzag was painted";
}
