// The interface preferences between two runs of the interface over the real
// backbone and its tools: what the settings file and the layouts keep, and
// what a file from elsewhere may not do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/DWKBackbone.h"
#include "app/PenSettings.h"
#include "framework/app/App.h"
#include "framework/app/PenInputSettings.h"
#include "framework/app/PressureCurve.h"
#include "framework/base/ChunkWalker.h"
#include "framework/base/Chunks.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/JobGroup.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/base/StringFileWriter.h"
#include "framework/base/StringTable.h"
#include "paint/ToolIds.h"
#include "platform/headless/HeadlessPlatform.h"
#include "settings/PersistencyManager.h"
#include "tests/platform/ScratchFolder.h"
#include "tests/ui/manager/InterfaceManagerTesting.h"
#include "tools/base/ToolBase.h"
#include "ui/manager/FileChooser.h"
#include "ui/manager/UIBaseObject.h"
#include "ui/manager/UIManager.h"

namespace {

// The tags are written as unsigned hex because Tags() returns uint32_t. The chunk writers take an
// int, so each is cast there; as an int this one is negative.
constexpr int kManagerTag = static_cast<int>(0xFF003F8Eu);
constexpr uint32_t kWindowSize = 0xFF003F86u;
constexpr uint32_t kRecentPainting = 0xFF003901u;
constexpr uint32_t kRecentLimitTag = 0xFF003900u;
constexpr uint32_t kPickerModeTag = 0xFF003F85u;
constexpr uint32_t kToolTipDelayTag = 0xFF003F90u;
constexpr uint32_t kSetting3F8ATag = 0xFF003F8Au;
constexpr uint32_t kTintTag = 0xFF003F81u;

// A manager that keeps one setting in the file.
class SettingsKeeper : public CTN3UIBaseObject {
 public:
  // The save message carries the open stream as its payload, so the chunk goes straight into the
  // file being written. Other messages are answered with 0 and change nothing.
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int) override {
    if (code == CTN3UIManager::kMessageSaveSettings)
      WriteChunkInt32(PointerOf<tCStream>(payload), kManagerTag, 7);
    return 0;
  }
};

// Each test begins with one run already started in a scratch folder. Files in that folder outlive
// Restart(), and so they are what one run hands to the next.
class InterfacePreferencesTest : public ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    WriteInterfaceFiles();
    Start();
  }
  // The names of the interface's string and resource files, and the two
  // files themselves, which the interface opens at its start.
  void WriteInterfaceFiles() {
    const std::string names = scratch.WriteFile("program/Resources/Languages/Names.tsf");
    tCString widePath;
    widePath.AssignNarrow(names.c_str());
    const tCFRef reference(widePath);
    tCFile file;
    ASSERT_EQ(file.Open(&reference, kFileReadWrite), 0);
    tCStringFileWriter writer(&file);
    ASSERT_EQ(writer.WriteEntry(207, u"", u"Strings.tsf"), 0);
    ASSERT_EQ(writer.WriteEntry(208, u"", u"Interface.trf"), 0);
    // The names file is closed before the string table loads it again through its "Resources:"
    // path.
    ASSERT_EQ(file.Close(), 0);
    scratch.WriteFile("program/Resources/Languages/EN/Strings.tsf");
    scratch.WriteFile("program/Resources/Interface.trf");
    ASSERT_EQ(app.GetResources().GetStringTable().LoadFromFile(u"Resources:Languages:Names.tsf", 1),
              0);
  }
  // The process-wide values the runs set go back for the tests after.
  void TearDown() override {
    // The run ends before the values go back, so nothing it does while it is torn down can
    // overwrite them.
    Stop();
    SetPressureBias(heldPressureBias);
    PenModeSetting = heldPenMode;
    MultithreadingEnabled = heldMultithreading;
    ResetPenInputSettings();
  }

  // A run: the backbone with its tools first, then the interface, as the
  // application makes them.
  void Start() {
    ui = std::make_unique<CTN3UIManager>();
    ui->SetLanguageFolder(u"Resources:Languages:EN");
    SetUIManager(ui.get());
    backbone = std::make_unique<CDWKBackbone>();
    ASSERT_EQ(backbone->Init(), 0);
    tCCmdTarget::SetBackdropTarget(ui.get());
    RegisterStandInManagers(*ui);
    ASSERT_EQ(ui->StartInterface(), 0);
  }
  // Takes a run down in the reverse order of Start(): the backbone goes while the interface
  // manager is still registered, and both process-wide pointers are cleared before that manager is
  // destroyed. Nothing here saves, so a test that wants its changes kept must call SaveMain()
  // first.
  void Stop() {
    keeper.reset();
    tCCmdTarget::SetBackdropTarget(nullptr);
    backbone.reset();
    SetUIManager(nullptr);
    ui.reset();
  }
  // Both objects are made anew, so pointers and references taken from the old run must be fetched
  // again afterwards.
  void Restart() {
    Stop();
    Start();
  }

  std::string Folder() const { return scratch.Path("home/.local/share/Brackwel Works/Tintora 3/"); }
  std::string MainFile() const { return Folder() + "Tintora.prs"; }
  // The 1 asks for the full save, which includes the managers' chunks and is done once per quit. A
  // save skipped for that reason also returns 0, so tests check for the file itself.
  int SaveMain() { return ui->SavePreferences(CTN3PersistencyManager::kSettingsFileName, 1); }

  // The tags of a file in their order.
  static std::vector<uint32_t> Tags(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    tCMemFile stream;
    stream.Write(bytes.data(), static_cast<int>(bytes.size()));
    // Writing left the position at the end, where the walker would find nothing.
    stream.SeekToStart();
    std::vector<uint32_t> tags;
    tCChunkWalker walk(&stream);
    while (walk.Next()) tags.push_back(static_cast<uint32_t>(walk.Tag()));
    // Next() returns false at the end and on a damaged chunk alike; the error tells the two apart.
    EXPECT_EQ(walk.Error(), 0) << path;
    return tags;
  }
  static bool Holds(const std::vector<uint32_t>& tags, uint32_t tag) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
  }
  // Builds a settings file chunk by chunk in memory, so that a test can store values the program
  // would not write. The folder is created here because no save may have made it yet, and the
  // temporary ofstream is closed when its statement ends, so the file is complete on return.
  void WriteFile(const std::string& name, const std::function<void(tCMemFile&)>& write) const {
    tCMemFile stream;
    write(stream);
    std::filesystem::create_directories(Folder());
    std::ofstream(Folder() + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(stream.GetData()),
               static_cast<std::streamsize>(stream.GetDataSize()));
  }

  // The payload is the address of the local answer, which the backbone fills in during the call.
  // If nothing answers, the caller gets start back.
  template <class T>
  T Query(uint32_t code, T start = T()) {
    T answer = start;
    backbone->QueryBackbone(code, nullptr, PayloadOf(&answer));
    return answer;
  }
  // The backbone receives the address of this function's own copy, which lives only as long as the
  // call.
  template <class T>
  void Set(uint32_t code, T value) {
    backbone->SendToBackbone(code, nullptr, PayloadOf(&value));
  }
  // The last argument chooses the direction: 0 reads the tint into the payload, 1 in SetTint()
  // takes it from there. A tint set without alpha reads back opaque, 0x00336699 as 0xFF336699.
  uint32_t Tint() {
    int32_t tint = 0;
    ui->OnMessage(CTN3UIManager::kMessageInterfaceTint, nullptr, PayloadOf(&tint), 0);
    return static_cast<uint32_t>(tint);
  }
  void SetTint(uint32_t tint) {
    auto value = static_cast<int32_t>(tint);
    ui->OnMessage(CTN3UIManager::kMessageInterfaceTint, nullptr, PayloadOf(&value), 1);
  }
  // Asks for the count, then for one entry at a time: the position goes in and the path comes back
  // in the same request.
  std::vector<std::u16string> RecentPaintings() {
    std::vector<std::u16string> paths;
    const int count = Query<int32_t>(CDWKBackbone::kMessageRecentCount);
    for (int i = 0; i < count; ++i) {
      CDWKBackbone::RecentFileRequest request;
      request.position = i;
      backbone->QueryBackbone(CDWKBackbone::kMessageRecentEntry, nullptr, PayloadOf(&request));
      paths.emplace_back(request.path.View());
    }
    return paths;
  }
  CToolBase* Tool(int id) { return backbone->GetTool(id, 0); }

  // These initialisers run when the fixture is constructed, before SetUp() starts a run that could
  // change the values. TearDown() puts them back.
  const float heldPressureBias = GetPressureBias();
  const int heldPenMode = PenModeSetting;
  const int heldMultithreading = MultithreadingEnabled;
  // Members are destroyed in reverse order, so the platform and the application outlive the
  // interface and the backbone.
  platform::headless::HeadlessPlatform headless;
  CApp app;
  std::unique_ptr<CTN3UIManager> ui;
  std::unique_ptr<CDWKBackbone> backbone;
  std::unique_ptr<SettingsKeeper> keeper;
};

// One save has to gather values from the interface, the tools and the backbone, and one start has
// to hand each back to its owner.
TEST_F(InterfacePreferencesTest, WhatTheUserChangedComesBackAtTheNextStart) {
  SetTint(0x00336699u);
  ASSERT_NE(Tool(tool_id::kOilBrush), nullptr);
  ASSERT_NE(Tool(tool_id::kPencil), nullptr);
  Tool(tool_id::kOilBrush)->SetSize(0.8f);
  Tool(tool_id::kPencil)->SetSize(0.125f);
  // The alpha of 0x80 is deliberate: it shows that the stored colour returns with full alpha, as
  // 0xFF102030.
  backbone->paintColour = 0x80102030u;
  Set<int32_t>(CDWKBackbone::kMessageRecentLimit, 30);
  for (const std::u16string path : {u"/p/first.ptg", u"/p/second.ptg", u"/p/third.ptg"}) {
    tCString text(path.c_str());
    backbone->SendToBackbone(CDWKBackbone::kMessageRecentAdd, nullptr, PayloadOf(&text));
  }
  // The list is kept as the backbone orders it, so the comparison after the restart covers the
  // order as well as the paths.
  const std::vector<std::u16string> recent = RecentPaintings();
  ASSERT_EQ(recent.size(), 3u);
  ASSERT_EQ(SaveMain(), 0);

  Restart();
  EXPECT_EQ(Tint(), 0xFF336699u);
  EXPECT_FLOAT_EQ(Tool(tool_id::kOilBrush)->GetSize(), 0.8f);
  EXPECT_FLOAT_EQ(Tool(tool_id::kPencil)->GetSize(), 0.125f);
  EXPECT_EQ(backbone->paintColour, 0xFF102030u) << "the colour comes back opaque";
  EXPECT_EQ(Query<int32_t>(CDWKBackbone::kMessageRecentLimit), 30);
  EXPECT_EQ(RecentPaintings(), recent) << "in the order they had";
}

// Both values are changed before a layout and the main file are written. The layout must hold
// neither tag, so what the restart brings back can come from the main file alone.
TEST_F(InterfacePreferencesTest, PanelStatesAndThePanelScaleComeBackThroughTheMainFileOnly) {
  constexpr int32_t kMenuBar = static_cast<int32_t>(0xFF003E8Bu);
  CTN3PanelStateManager& states = ui->GetPanelStateManager();
  ASSERT_EQ(states.GetStateCount(), 16) << "the start states without a file";
  ASSERT_EQ(states.SetGlobalPanelScale(1.25f), 0);
  CTN3PanelState* menu = states.FindState(kMenuBar, 0);
  ASSERT_NE(menu, nullptr);
  menu->x = 33;
  menu->unplaced = 0;
  ASSERT_EQ(ui->SaveLayout(4), 0);
  // The slot number is padded to three digits in the file name, so slot 4 becomes Tintora004.prs.
  const std::vector<uint32_t> layout = Tags(Folder() + "Tintora004.prs");
  ASSERT_FALSE(layout.empty());
  EXPECT_FALSE(Holds(layout, static_cast<uint32_t>(CTN3PanelStateManager::kStatesTag)));
  EXPECT_FALSE(Holds(layout, static_cast<uint32_t>(CTN3PanelStateManager::kPanelScaleTag)));
  ASSERT_EQ(SaveMain(), 0);

  Restart();
  CTN3PanelStateManager& loaded = ui->GetPanelStateManager();
  // Still 16: the stored states take the place of the start states and are not added to them.
  EXPECT_EQ(loaded.GetStateCount(), 16);
  EXPECT_FLOAT_EQ(loaded.GetPanelScale(), 1.25f);
  ASSERT_NE(loaded.FindState(kMenuBar, 0), nullptr);
  EXPECT_EQ(loaded.FindState(kMenuBar, 0)->x, 33);
  EXPECT_EQ(loaded.FindState(kMenuBar, 0)->unplaced, 0);
}

TEST_F(InterfacePreferencesTest, TheFlaggedSaveWritesTheManagersChunksFirstAndOncePerQuit) {
  keeper = std::make_unique<SettingsKeeper>();
  ASSERT_EQ(SaveMain(), 0);
  const std::vector<uint32_t> tags = Tags(MainFile());
  ASSERT_FALSE(tags.empty());
  EXPECT_EQ(tags[0], static_cast<uint32_t>(kManagerTag));
  EXPECT_TRUE(Holds(tags, kSetting3F8ATag));

  // With the file removed, a second save that wrote anything would show. It returns 0 but leaves
  // no file, until the cancel answer allows the next save to write again.
  std::filesystem::remove(MainFile());
  ASSERT_EQ(SaveMain(), 0);
  EXPECT_FALSE(std::filesystem::exists(MainFile())) << "a later step of the same quit";
  ui->OnMessage(CTN3UIManager::kAnswerCancel, nullptr, 0, 1);
  ASSERT_EQ(SaveMain(), 0);
  EXPECT_TRUE(std::filesystem::exists(MainFile())) << "the quit was called off";
}

// Answers every file dialog as the user who closes it.
class CancellingChooser : public CTN3FileChooser {
 public:
  int ChooseFile(SChooseFileRequest&) override { return kResultHandled; }
};

// The first save uses up the one this quit is allowed. The closed dialog then has to count as a
// cancelled quit, or the last save would be skipped and the removed file would stay away.
TEST_F(InterfacePreferencesTest, AQuitCalledOffAtTheSaveDialogSavesTheSettingsAgainNextTime) {
  CancellingChooser chooser;
  ui->SetFileChooser(&chooser);
  ASSERT_EQ(SaveMain(), 0);
  std::filesystem::remove(MainFile());
  // "Save" on the quit's prompt, then the save dialog closed unanswered.
  ui->OnMessage(CTN3UIManager::kAnswerSave, nullptr, 0, 1);
  // The chooser is a local that dies before the interface manager does, so it is taken out again.
  ui->SetFileChooser(nullptr);
  ASSERT_EQ(SaveMain(), 0);
  EXPECT_TRUE(std::filesystem::exists(MainFile())) << "the quit was called off";
}

TEST_F(InterfacePreferencesTest, ALayoutKeepsOnlyTheInterfacesOwnValues) {
  // The keeper is there so that its tag would turn up if a layout save asked the managers for
  // their chunks.
  keeper = std::make_unique<SettingsKeeper>();
  tCString painting(u"/p/kept.ptg");
  backbone->SendToBackbone(CDWKBackbone::kMessageRecentAdd, nullptr, PayloadOf(&painting));
  SetTint(0x00ABCDEFu);
  ASSERT_EQ(ui->SaveLayout(3), 0);
  const std::vector<uint32_t> tags = Tags(Folder() + "Tintora003.prs");
  for (const uint32_t flaggedOnly :
       {static_cast<uint32_t>(kManagerTag), kWindowSize, kRecentPainting, kRecentLimitTag,
        kSetting3F8ATag, kToolTipDelayTag})
    EXPECT_FALSE(Holds(tags, flaggedOnly)) << std::hex << flaggedOnly;
  EXPECT_TRUE(Holds(tags, kTintTag));

  // A different tint in between proves that the load brought the saved one back. The recent
  // painting is neither lost nor doubled by it.
  SetTint(0x00111111u);
  ASSERT_EQ(ui->LoadLayout(3), 0);
  EXPECT_EQ(Tint(), 0xFFABCDEFu);
  EXPECT_EQ(RecentPaintings().size(), 1u);
  EXPECT_EQ(ui->LoadLayout(4), kResultHandled) << "a slot never saved";
  EXPECT_EQ(ui->SaveLayout(100), kResultBadParameter);
  EXPECT_EQ(ui->LoadLayout(-1), kResultBadParameter);
}

// The two kinds of mending differ. A picker mode of 9 or -1 falls back to 2, while numbers are
// drawn to the nearest limit: a recent limit of 250 becomes 100 and -5 becomes 0, a delay of 99999
// becomes 4000 and 0 becomes 250. The last row is in range and passes unchanged.
TEST_F(InterfacePreferencesTest, StoredValuesOutsideTheirRangesAreMended) {
  struct SCase {
    int32_t pickerMode, expectedPickerMode;
    int32_t recentLimit, expectedRecentLimit;
    int32_t delay, expectedDelay;
  };
  const SCase cases[] = {
      {9, 2, 250, 100, 99999, 4000},
      {-1, 2, -5, 0, 0, 250},
      {8, 8, 40, 40, 900, 900},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.pickerMode);
    WriteFile("Tintora007.prs", [&](tCMemFile& s) {
      WriteChunkInt32(&s, static_cast<int>(kPickerModeTag), c.pickerMode);
      WriteChunkInt32(&s, static_cast<int>(kRecentLimitTag), c.recentLimit);
      WriteChunkInt32(&s, static_cast<int>(kToolTipDelayTag), c.delay);
      // A float that is no number leaves the pen's factor alone.
      WriteChunkFloat(&s, static_cast<int>(0xFF00301Fu), NAN);
    });
    // The factor is set before the load so that an applied NaN would show. 0.25 is exact in a
    // float, so plain equality is enough.
    Set<float>(CDWKBackbone::kMessagePressureBias, 0.25f);
    ASSERT_EQ(ui->LoadPreferences(u"Tintora007.prs"), 0);
    EXPECT_EQ(ui->GetPreferences().pickerMode, c.expectedPickerMode);
    EXPECT_EQ(Query<int32_t>(CDWKBackbone::kMessageRecentLimit), c.expectedRecentLimit);
    EXPECT_EQ(ui->GetPreferences().toolTipDelay, c.expectedDelay);
    EXPECT_EQ(Query<float>(CDWKBackbone::kMessagePressureBias), 0.25f);
  }
}

// A blank path would take one of the menu's places and open nothing.
TEST_F(InterfacePreferencesTest, BlankRecentPaintingsAreDroppedAsTheyAreRead) {
  WriteFile("Tintora.prs", [](tCMemFile& s) {
    for (const char16_t* path : {u"/p/old.ptg", u"", u" \t ", u"\r", u" /p/new.ptg "})
      WriteChunkString(&s, static_cast<int>(kRecentPainting), tCString(path));
  });
  // The main file is read at the start of a run, so the new content needs one.
  Restart();
  // The path stored last comes first in the list, and the blanks around it are trimmed.
  EXPECT_EQ(RecentPaintings(), (std::vector<std::u16string>{u"/p/new.ptg", u"/p/old.ptg"}));
}

TEST_F(InterfacePreferencesTest, OnlyAToolTheProgramHasBecomesTheCurrentTool) {
  struct SCase {
    int32_t stored;
    int expected;
  };
  for (const SCase c : {SCase{tool_id::kPencil, tool_id::kPencil}, SCase{12345, tool_id::kOilBrush},
                        SCase{-1, tool_id::kOilBrush}}) {
    SCOPED_TRACE(c.stored);
    // The earlier run is still up here, but ending it does not save, so the restart reads exactly
    // this file.
    WriteFile("Tintora.prs",
              [&](tCMemFile& s) { WriteChunkInt32(&s, static_cast<int>(0xFF003004u), c.stored); });
    Restart();
    EXPECT_EQ(ui->GetCurrentTool(), c.expected);
  }
}

// Two kinds of damage follow one good chunk: a value of the wrong type, then a chunk header with
// an impossible length. The tint before them still applies, while picker mode and delay keep their
// defaults of 2 and 500.
TEST_F(InterfacePreferencesTest, ADamagedFileAppliesWhatReadsAndTheRestKeepsItsDefaults) {
  WriteFile("Tintora.prs", [](tCMemFile& s) {
    WriteChunkInt32(&s, static_cast<int>(kTintTag), 0x00224466);
    WriteChunkInt64(&s, static_cast<int>(kPickerModeTag), 5);  // not an int32
    const int32_t tag = static_cast<int>(kToolTipDelayTag);
    const int64_t length = -8;
    // A chunk header is a 4-byte tag and an 8-byte length, written by hand here because the chunk
    // writers would not produce a length of -8.
    s.Write(&tag, 4);
    s.Write(&length, 8);
    WriteChunkInt32(&s, static_cast<int>(kSetting3F8ATag), 3);
  });
  Restart();
  EXPECT_EQ(Tint(), 0xFF224466u);
  EXPECT_EQ(ui->GetPreferences().pickerMode, 2);
  EXPECT_EQ(ui->GetPreferences().toolTipDelay, 500);
  EXPECT_EQ(headless.GetMessageBoxes().GetAsked().size(), 1u) << "one notice";
  // Loading again still reports the failure to the caller, but the user is not shown a second
  // notice.
  EXPECT_EQ(ui->LoadPreferences(CTN3PersistencyManager::kSettingsFileName), kResultReadWriteFailed);
  EXPECT_EQ(headless.GetMessageBoxes().GetAsked().size(), 1u);
}

TEST_F(InterfacePreferencesTest, AResetDeletesTheFileAndStopsEveryLaterSave) {
  ASSERT_EQ(SaveMain(), 0);
  // The save above was this run's one full save. A new run could save again, so the missing file
  // at the end is due to the reset.
  Restart();
  ASSERT_TRUE(std::filesystem::exists(MainFile()));
  ASSERT_EQ(ui->GetPersistencyManager()->ResetPreferences(), 0);
  EXPECT_FALSE(std::filesystem::exists(MainFile()));
  EXPECT_EQ(SaveMain(), 0);
  EXPECT_EQ(ui->SaveLayout(1), 0);
  // Elsewhere this answer lets the next save write again; after a reset it must not.
  ui->OnMessage(CTN3UIManager::kAnswerCancel, nullptr, 0, 1);
  EXPECT_EQ(SaveMain(), 0);
  EXPECT_FALSE(std::filesystem::exists(MainFile()));
  EXPECT_FALSE(std::filesystem::exists(Folder() + "Tintora001.prs"));
}

// A script's playback keeps the interface in a layout slot and loads it
// back at its end: after a reset that keeping writes nothing, and the slot
// an earlier run left must not come back over what the painter has.
TEST_F(InterfacePreferencesTest, AfterAResetALayoutOfAnEarlierRunIsNotLoaded) {
  SetTint(0x00ABCDEFu);
  ASSERT_EQ(ui->SaveLayout(CTN3UIManager::kPlaybackLayoutSlot), 0);
  ASSERT_EQ(ui->GetPersistencyManager()->ResetPreferences(), 0);
  SetTint(0x00111111u);
  // Read back instead of compared with the constant, because the tint comes back with its alpha
  // filled in.
  const uint32_t painters = Tint();
  ASSERT_EQ(ui->SaveLayout(CTN3UIManager::kPlaybackLayoutSlot), 0);
  EXPECT_EQ(ui->LoadLayout(CTN3UIManager::kPlaybackLayoutSlot), kResultHandled);
  EXPECT_EQ(Tint(), painters);
}

// The fixture's own interface is running but never asked to save here, so a file in the folder
// could only come from the unstarted one.
TEST_F(InterfacePreferencesTest, AnInterfaceThatNeverStartedSavesNothing) {
  CTN3UIManager unstarted;
  EXPECT_EQ(unstarted.SavePreferences(CTN3PersistencyManager::kSettingsFileName, 1), 0);
  EXPECT_EQ(unstarted.SaveLayout(2), 0);
  EXPECT_FALSE(std::filesystem::exists(MainFile()));
  EXPECT_FALSE(std::filesystem::exists(Folder() + "Tintora002.prs"));
}

}  // namespace
