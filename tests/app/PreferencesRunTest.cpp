// The program run twice in one user folder: what the first run changed by
// message is there again in the second, and a settings file of random
// bytes starts the program on its defaults with one notice.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/base/Chunks.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/JobGroup.h"
#include "framework/base/MemFile.h"
#include "settings/PersistencyManager.h"
#include "ui/manager/PanelState.h"
#include "tests/app/ProgramRunTesting.h"
#include "ui/manager/UIManager.h"

namespace {

// What seenOilSize holds until the query fills it, not the brush's own default. A run that never
// got its answer therefore can't match a real size such as 0.7.
constexpr float kDefaultOilSize = -1.0f;

// On its second tick either changes the settings (and the window's place)
// or notes them, then quits.
class SettingsApp : public CDWKApp {
 public:
  // Acts on the second tick alone, after the first has gone through the program's own hook.
  // Changes come first, then the readings, then the quit, so a run with change set notes its new
  // values and a run without it notes what the start loaded. Later ticks, if the quit leaves time
  // for them, go to the base hook again.
  int TickHook() override {
    // Counting ticks, it wants every one.
    TickDemand().RequestTick();
    if (++ticks != 2) return CDWKApp::TickHook();
    if (change) {
      // The top byte is left 0 on purpose of the check: the tint is read back as 0xFF406080, with
      // that byte filled in.
      int32_t tint = 0x00406080;
      SendToBackdrop(CTN3UIManager::kMessageInterfaceTint, nullptr, PayloadOf(&tint));
      float size = 0.7f;
      SendToBackbone(CDWKBackbone::kMessageToolSize, nullptr, PayloadOf(&size));
      // Left, top, width and height: the window then spans 120 to 120 + 900 = 1020 across and 90
      // to 90 + 640 = 730 down, the rectangle the test expects.
      GetMainWindow()->SetRect(120, 90, 900, 640, false);
    }
    // Noted before maximising, which changes the window's rectangle. This is the size the settings
    // must keep for restoring.
    normalRect = GetMainWindow()->GetScreenRect();
    if (maximise) GetMainWindow()->SetMaximised(1);
    seenMaximised = GetMainWindow()->IsMaximised();
    int32_t tint = 0;
    QueryBackdrop(CTN3UIManager::kMessageInterfaceTint, nullptr, PayloadOf(&tint));
    seenTint = static_cast<uint32_t>(tint);
    QueryBackbone(CDWKBackbone::kMessageToolSize, nullptr, PayloadOf(&seenOilSize));
    seenRect = GetMainWindow()->GetScreenRect();
    RequestQuit();
    return 0;
  }
  // This and maximise are switches a test sets before Run; with both left 0 the app only takes
  // readings.
  int change = 0;
  int maximise = 0;
  // Neither 0 nor 1 until the second tick has run, so a run that never got there fails either
  // comparison.
  int seenMaximised = -1;
  tCRect normalRect;
  int ticks = 0;
  uint32_t seenTint = 0;
  float seenOilSize = kDefaultOilSize;
  tCRect seenRect;
};

// Runs within one test share the scratch home, so the settings file one run leaves is the one the
// next start reads.
class PreferencesRunTest : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {
 protected:
  std::string SettingsFile() const {
    return scratch.Path("home/.local/share/Brackwel Works/Tintora 3/Tintora.prs");
  }
  size_t Notices() { return headless.GetMessageBoxes().GetAsked().size(); }
};

TEST_F(PreferencesRunTest, TheTintTheOilBrushSizeAndTheWindowComeBackAtTheNextStart) {
  SettingsApp first;
  first.change = 1;
  ASSERT_EQ(Run(first), 0);
  // The first run's values are asserted before the second starts; otherwise a change that never
  // took hold would look like one that wasn't kept.
  ASSERT_EQ(first.seenTint, 0xFF406080u);
  ASSERT_FLOAT_EQ(first.seenOilSize, 0.7f);
  ASSERT_EQ(first.seenRect, tCRect(120, 90, 1020, 730));
  ASSERT_EQ(first.seenMaximised, 0);
  ASSERT_TRUE(std::filesystem::exists(SettingsFile()));

  SettingsApp second;
  ASSERT_EQ(Run(second), 0);
  EXPECT_EQ(second.seenTint, 0xFF406080u);
  EXPECT_FLOAT_EQ(second.seenOilSize, 0.7f);
  EXPECT_EQ(second.seenRect, first.seenRect);
  EXPECT_EQ(second.seenMaximised, 0);
  EXPECT_EQ(Notices(), 0u);
}

TEST_F(PreferencesRunTest, AMaximisedWindowStartsMaximisedAndKeepsTheSizeItIsRestoredTo) {
  SettingsApp first;
  first.maximise = 1;
  ASSERT_EQ(Run(first), 0);
  ASSERT_EQ(first.seenMaximised, 1);
  // The second start can only show that the window is maximised. The size it would be restored to
  // is checked in the file itself, read through a separate persistency manager.
  std::ifstream in(SettingsFile(), std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CTN3PersistencyManager reread;
  reread.TakeContent(saved.data(), static_cast<int64_t>(saved.size()), u"");
  tCPoint size;
  // The tag under which the window's size is stored, as a width and height; its position has a tag
  // of its own.
  ASSERT_EQ(reread.ReadChunk(static_cast<int>(0xFF003F86u), &size), 0);
  EXPECT_EQ(size, tCPoint(first.normalRect.right - first.normalRect.left,
                          first.normalRect.bottom - first.normalRect.top));

  SettingsApp second;
  ASSERT_EQ(Run(second), 0);
  EXPECT_EQ(second.seenMaximised, 1);
}

TEST_F(PreferencesRunTest, RandomBytesInTheFileStartTheProgramOnItsDefaultsWithOneNotice) {
  // An undisturbed run supplies the expected values, so the test needn't repeat the program's
  // defaults and holds when they change.
  SettingsApp defaults;
  ASSERT_EQ(Run(defaults), 0);
  std::filesystem::remove(SettingsFile());

  // A fixed seed gives the same 2000 bytes each time, so a failure can be repeated.
  std::mt19937 random(81);
  std::string bytes(2000, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  std::filesystem::create_directories(std::filesystem::path(SettingsFile()).parent_path());
  // The temporary stream is closed at the end of the statement, so the bytes are in the file
  // before the program starts.
  std::ofstream(SettingsFile(), std::ios::binary) << bytes;

  SettingsApp damaged;
  ASSERT_EQ(Run(damaged), 0);
  EXPECT_EQ(damaged.seenTint, defaults.seenTint);
  EXPECT_FLOAT_EQ(damaged.seenOilSize, defaults.seenOilSize);
  EXPECT_EQ(damaged.seenRect, defaults.seenRect);
  EXPECT_EQ(Notices(), 1u);
  std::ifstream kept(SettingsFile() + ".damaged", std::ios::binary);
  const std::string keptBytes((std::istreambuf_iterator<char>(kept)),
                              std::istreambuf_iterator<char>());
  EXPECT_EQ(keptBytes, bytes) << "the damaged file is kept before the save replaces it";
}

// Hand-edited places and sizes at the ends of an int: the window still
// opens on the screen the default start puts it on.
TEST_F(PreferencesRunTest, AWindowStoredFarOffTheIntRangeOpensOnTheScreen) {
  // The headless monitor less its panel.
  const tCRect kWorkArea(0, 0, 1920, 1040);
  struct SStored {
    tCPoint position;
    tCPoint size;
  };
  // Each case strains the arithmetic differently. With both at INT_MAX, position plus size
  // overflows; at INT_MAX - 500 the left edge fits but 800 more doesn't; INT_MIN lies far off the
  // other way, and as a size it is negative. At 1500000000 both edges still fit an int, but their
  // sum, as a midpoint would need, does not.
  const SStored cases[] = {
      {{INT_MAX, INT_MAX}, {INT_MAX, INT_MAX}},
      {{INT_MAX - 500, 100}, {800, 600}},
      {{INT_MIN, INT_MIN}, {800, 600}},
      {{INT_MIN, INT_MAX}, {INT_MIN, INT_MIN}},
      {{1500000000, 1500000000}, {800, 600}},
  };
  for (const SStored& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position.x << ", " << c.position.y << " sized "
                                    << c.size.x << " x " << c.size.y);
    // A settings file is built by hand from just these two chunks; everything else is left to its
    // default.
    tCMemFile stored;
    WriteChunkPoint(&stored, static_cast<int>(0xFF003F87u), c.position);
    WriteChunkPoint(&stored, static_cast<int>(0xFF003F86u), c.size);
    std::filesystem::create_directories(std::filesystem::path(SettingsFile()).parent_path());
    std::ofstream(SettingsFile(), std::ios::binary)
        .write(reinterpret_cast<const char*>(stored.GetData()),
               static_cast<std::streamsize>(stored.GetDataSize()));

    SettingsApp app;
    ASSERT_EQ(Run(app), 0);
    const tCRect& rect = app.seenRect;
    // The top left corner must lie on the work area. With the size checks below, the window has to
    // be neither empty nor larger than that area, but it may reach past the right or bottom edge:
    // a left of 1900 with a width of 800 passes.
    EXPECT_TRUE(rect.left >= kWorkArea.left && rect.left < kWorkArea.right && rect.top >= kWorkArea.top &&
                rect.top < kWorkArea.bottom);
    EXPECT_TRUE(rect.right > rect.left && rect.right - rect.left <= kWorkArea.right - kWorkArea.left);
    EXPECT_TRUE(rect.bottom > rect.top && rect.bottom - rect.top <= kWorkArea.bottom - kWorkArea.top);
  }
}

// Hand-edited pane states at the ends of their ranges: every remembered
// pane shown, placed far off, as tall as an int, scaled and turned past
// its range, and the program still starts, without a notice. The brush
// import stays shut: it opens only on a brush file, which no settings hold.
TEST_F(PreferencesRunTest, PaneStatesAtTheEndsOfTheirRangesStillStartTheProgram) {
  // The loop takes both ends, 0x84 to 0x9E in the last byte, which makes 27 panes. The brush
  // import's 0x9B is among them, so its state is written too, only not as shown.
  const uint32_t kFirstPaneTag = 0xFF003E84u;
  const uint32_t kLastPaneTag = 0xFF003E9Eu;
  const uint32_t kBrushImportTag = 0xFF003E9Bu;
  // Absolute places are tried at the top of the range and relative ones at the bottom. The same
  // number serves as the body height, so the second case also stores a negative height.
  const struct {
    int32_t place;
    int32_t relative;
  } cases[] = {{INT_MAX, 0}, {INT_MIN, 1}};
  for (const auto& [place, relative] : cases) {
    SCOPED_TRACE(testing::Message() << "at " << place << (relative ? " relative" : ""));
    tCMemFile states;
    for (uint32_t tag = kFirstPaneTag; tag <= kLastPaneTag; ++tag) {
      // The chunks nest: one pane's values are gathered here, wrapped as a single chunk in states,
      // and states is wrapped once more in the stored file. Each level needs its own buffer
      // because a chunk is written with its finished data and size.
      tCMemFile values;
      WriteChunkInt32(&values, CTN3PanelState::kSubTag, static_cast<int32_t>(tag));
      WriteChunkFloat(&values, CTN3PanelState::kSubScale, FLT_MAX);
      WriteChunkFloat(&values, CTN3PanelState::kSubRotation, -FLT_MAX);
      WriteChunkInt32(&values, CTN3PanelState::kSubShown, tag != kBrushImportTag);
      WriteChunkInt32(&values, CTN3PanelState::kSubUnplaced, 0);
      WriteChunkInt32(&values, CTN3PanelState::kSubX, place);
      WriteChunkInt32(&values, CTN3PanelState::kSubY, place);
      WriteChunkInt32(&values, CTN3PanelState::kSubRelative, relative);
      WriteChunkInt32(&values, CTN3PanelState::kSubBodyHeight, place);
      WriteChunkData(&states, CTN3PanelState::kChunkTag, values.GetData(),
                     static_cast<int>(values.GetDataSize()));
    }
    tCMemFile stored;
    WriteChunkData(&stored, CTN3PanelStateManager::kStatesTag, states.GetData(),
                   static_cast<int>(states.GetDataSize()));
    // The rotation common to the panels stands beside the list of states, not inside it.
    WriteChunkFloat(&stored, CTN3PanelStateManager::kPanelRotationTag, FLT_MAX);
    std::filesystem::create_directories(std::filesystem::path(SettingsFile()).parent_path());
    std::ofstream(SettingsFile(), std::ios::binary)
        .write(reinterpret_cast<const char*>(stored.GetData()),
               static_cast<std::streamsize>(stored.GetDataSize()));

    SettingsApp app;
    EXPECT_EQ(Run(app), 0);
    // A notice would mean the file was taken as damaged, as the random bytes are; here the chunks
    // are well formed and only their values are extreme.
    EXPECT_EQ(Notices(), 0u);
  }
}

TEST_F(PreferencesRunTest, TheApplicationsOwnValuesAreReadAtTheStartAndSavedAgain) {
  tCMemFile stored;
  WriteChunkFloat(&stored, static_cast<int>(0xFF003F95u), 0.6f);
  WriteChunkInt32(&stored, static_cast<int>(0xFF004200u), 0);
  std::filesystem::create_directories(std::filesystem::path(SettingsFile()).parent_path());
  std::ofstream(SettingsFile(), std::ios::binary)
      .write(reinterpret_cast<const char*>(stored.GetData()),
             static_cast<std::streamsize>(stored.GetDataSize()));

  SettingsApp app;
  ASSERT_EQ(Run(app), 0);
  // The flag is a global that outlives the app. It is copied and set back to 1 before the checks,
  // so that tests run later in this process don't inherit the 0 from this file.
  const int multithreading = MultithreadingEnabled;
  MultithreadingEnabled = 1;
  EXPECT_FLOAT_EQ(app.GetExportQuality(), 0.6f);
  EXPECT_EQ(multithreading, 0);

  std::ifstream in(SettingsFile(), std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CTN3PersistencyManager reread;
  reread.TakeContent(saved.data(), static_cast<int64_t>(saved.size()), u"");
  // Starts away from the stored 0.6, as written below starts at -1 and not 0, so a chunk that
  // isn't found can't pass as a match.
  float quality = 0.0f;
  EXPECT_EQ(reread.ReadChunk(static_cast<int>(0xFF003F95u), &quality), 0);
  EXPECT_FLOAT_EQ(quality, 0.6f);
  int32_t written = -1;
  EXPECT_EQ(reread.ReadChunk(static_cast<int>(0xFF004200u), &written), 0);
  EXPECT_EQ(written, 0);
}

}  // namespace
