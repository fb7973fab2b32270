// The sticker manager: its sheets, placements, menu, editors' answers and
// the painting's record of its sheets.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "content/aids/AidScriptRecorder.h"
#include "content/stickers/StickerManager.h"
#include "framework/base/FileRef.h"
#include "framework/base/FolderRef.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImageExport.h"
#include "framework/text/TextList.h"
#include "paint/layers/LayerCreators.h"
#include "paint/layers/LayerManager.h"
#include "resources/stickers/StickerArt.h"
#include "tests/content/stickers/StickerLayerTesting.h"
#include "ui/kit/ShadowSettings.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/PromptPane.h"
#include "ui/kit/StringPromptSetup.h"
#include "ui/manager/UIManager.h"

namespace {

// A string prompt that a test opens itself.
class OpenablePrompt : public CTN3PromptPane {
 public:
  using CTN3PromptPane::BeginRequest;
  using CTN3PromptPane::CTN3PromptPane;
};

// The interface's commands as a list of what was run, with what.
class CommandLogUI : public CTN3UIManager {
 public:
  // The integer is logged whatever the parameter holds. If it holds a string prompt setup, the
  // prompt is opened at once, so that a test can then send a reply with this prompt as its sender.
  int ExecuteCommand(uint32_t id, const CommandParameter& parameter, tCCmdTarget*) override {
    run.push_back({id, parameter.GetInteger()});
    if (const auto* setup = parameter.GetRecord<CTN3StringPromptSetup>()) prompt.BeginRequest(*setup);
    return 0;
  }
  std::vector<std::pair<uint32_t, int64_t>> run;
  // The string prompt as the command opened it.
  OpenablePrompt prompt{1};
};

// Hands out a real layer manager where the base canvas answers null, because placing a sticker
// here may have to add a layer.
class StackCanvas : public StickerTestCanvas {
 public:
  CLayerManager* GetLayerManager() override { return layers; }
  CLayerManager* layers = nullptr;
};

// Index and current layer come from the manager's stack, so the base class's current pointer plays
// no part in these tests.
class StackBackbone : public StickerTestBackbone {
 public:
  int IndexOfLayer(const CLayerBase* layer) override { return layers->IndexOfLayer(layer); }
  tCCmdTarget* GetCurrentLayerTarget() override { return layers->GetCurrentLayer(); }
  CLayerManager* layers = nullptr;
};

// A stack of one 400 x 300 paint layer, with the backbone handing layer
// messages to it, and a library of the built-in sheets in a folder of
// files of their own.
class StickerManagerTest : public ::testing::Test {
 protected:
  // Codecs, the sticker layer creator, the backbone and the interface are all set up before the
  // first layer is made. Canvas and backbone both point at the same layer manager, so a layer
  // added through one is seen through the other.
  StickerManagerTest() {
    UseCodecs();
    RegisterStickerLayerCreator();
    SetLayerBackbone(&backbone);
    SetUIManager(&ui);
    canvas.layers = &layers;
    canvas.width = 400;
    canvas.height = 300;
    backbone.canvas = &canvas;
    backbone.layers = &layers;
    layers.SetCanvas(&canvas);
    // Plays the part of the backbone's message routing. Just the three codes listed reach the
    // layer manager; others are answered with 0, as if nobody had handled them.
    backboneLog.answer = [this](uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
      return code == CStickerManager::kMessageAddLayerOfKind || code == CStickerLayer::kMessageDeleteSticker ||
                     code == CStickerLayer::kMessageReplaceSheet
                 ? layers.OnMessage(code, sender, payload, set)
                 : 0;
    };
    CLayerBase* paint = CreateLayerObject(CLayerBase::kKindPaint);
    paint->Resize(400, 300);
    layers.GetLayers().Add(paint);
    layers.SetCurrentLayer(0);
    // Process number and test name make the folder unique, so tests running side by side do not
    // find each other's files.
    folder = std::filesystem::temp_directory_path() /
             ("sticker-manager-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder / "Basics");
    // Read once (there is no built-in folder here): the test adds its files.
    stickers.LoadLibrary();
  }
  // The interface and backbone are taken out first, while the members they point at still exist;
  // the members are destroyed after this body.
  ~StickerManagerTest() override {
    SetUIManager(nullptr);
    SetLayerBackbone(nullptr);
    std::filesystem::remove_all(folder);
  }

  // A built-in sheet written to a file of the folder and added from it.
  int AddLibraryFile(int which, const std::string& name) {
    // The sheet makes the whole trip through its file format: drawn, written to memory, saved as a
    // .tsk file and read back by the manager. The result is that of AddSheetFromFile, so callers
    // can assert on it.
    CStickerSheet sheet;
    EXPECT_EQ(DrawBuiltInStickerSheet(which, &sheet), 0);
    tCMemFile bytes;
    EXPECT_EQ(sheet.Write(&bytes, 1), 0);
    const std::filesystem::path file = folder / "Basics" / (name + ".tsk");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the manager opens it below.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetLength());
    tCFRef ref(tCString(file.u16string().c_str()));
    tCFolderRef category(tCString((folder / "Basics").u16string().c_str()));
    return stickers.AddSheetFromFile(&ref, &category);
  }
  // Null while the current layer is of another kind, such as the paint layer the fixture starts
  // with.
  CStickerLayer* Current() {
    return dynamic_cast<CStickerLayer*>(layers.GetCurrentLayer());
  }
  // Without an argument the manager picks the place, and y is then ignored too: the y of 50 set
  // here lies outside the range the placement test expects.
  StickerPlacement Placement(float x = StickerPlacement::kChoosePosition) {
    StickerPlacement request;
    request.Init();
    request.x = x;
    request.y = 50.0f;
    return request;
  }

  MessageLog backboneLog{MessageLog::Role::kBackbone};
  CommandLogUI ui;
  StackCanvas canvas;
  StackBackbone backbone;
  CLayerManager layers;
  CStickerManager stickers;
  std::filesystem::path folder;
};

// The address of found travels as the integer payload, and the manager writes its own address
// there. The last check shows that the manager has also installed its sheet table, without which
// sticker layers could not resolve their sheet numbers.
TEST_F(StickerManagerTest, TheManagerAnswersWithItself) {
  CStickerManager* found = nullptr;
  EXPECT_EQ(stickers.OnMessage(CStickerManager::kQueryManager, nullptr, PayloadOf(&found), 0),
            kResultHandled);
  EXPECT_EQ(found, &stickers);
  EXPECT_EQ(CStickerSheetTable::Installed(), &stickers.GetSheetTable());
}

TEST_F(StickerManagerTest, APlacementOnAPaintLayerMakesAStickerLayerAndChoosesAPlace) {
  ASSERT_EQ(AddLibraryFile(0, "Shapes"), 0);
  ASSERT_EQ(stickers.GetLibrarySheetCount(), 1);
  EXPECT_EQ(stickers.GetLibrarySheet(0)->GetFileTitle(), tCString(u"Shapes"));
  EXPECT_EQ(stickers.GetLibrarySheet(0)->GetCategoryName(), tCString(u"Basics"));
  // The first round finds a paint layer current and adds a sticker layer above it. The other three
  // find that new layer current and add to it, which is why two layers are expected at the end and
  // not five.
  for (int i = 0; i < 4; ++i) {
    StickerPlacement request = Placement();
    request.stickerIndex = i;
    ASSERT_EQ(stickers.PlaceSticker(&request), 0);
  }
  ASSERT_EQ(layers.GetLayerCount(), 2);
  CStickerLayer* layer = Current();
  ASSERT_NE(layer, nullptr);
  ASSERT_EQ(layer->GetStickerCount(), 4);
  for (int i = 0; i < 4; ++i) {
    const SStickerParams& p = *layer->GetStickerParams(i);
    // On the 400 x 300 canvas the chosen place lies from 280 up to 380 across and from 60 up to
    // 135 down. The ranges are half open, hence GE for the lower end and LT for the upper.
    EXPECT_GE(p.x, 0.7f * 400);
    EXPECT_LT(p.x, 0.95f * 400);
    EXPECT_GE(p.y, 0.2f * 300);
    EXPECT_LT(p.y, 0.45f * 300);
    EXPECT_EQ(p.size, 64.0f);
    EXPECT_EQ(p.shadowColour, 0x80000000u);
    EXPECT_NE(layer->GetSticker(i)->image, nullptr);
  }
  // Four stickers share one sheet, and the painting lists it once; the undo log, by contrast, has
  // an entry for each sticker.
  EXPECT_EQ(stickers.GetPaintingSheetCount(), 1);
  EXPECT_EQ(canvas.recorder.entries.size(), 4u);
}

TEST_F(StickerManagerTest, APlacedStickerIsNeverLargerThanThreeHundred) {
  CStickerSheet* big = new CStickerSheet();
  const uint8_t id[16] = {9, 9, 9};
  big->SetId(id);
  // At 420 pixels the longer side is past the limit, so the size has to come out as exactly 300,
  // while the x that was asked for is kept.
  ASSERT_EQ(big->SetStickerPlane(0, 0, MakeFilled(420, 90, 0xFF808080u)), 0);
  big->SetImageSize({420, 90});
  tCMemFile bytes;
  ASSERT_EQ(big->Write(&bytes, 0), 0);
  delete big;
  // Writing leaves the position at the end; it is rewound here, and the copy below is rewound
  // again before it is read.
  bytes.SetPosition(0);
  // Embedded in a painting, a sheet takes part without a file.
  tCMemFile record;
  record.Write(bytes.GetData(), static_cast<int>(bytes.GetLength()));
  record.SetPosition(0);
  ASSERT_EQ(stickers.ReadPaintingRecord(&record, record.GetLength()), 0);
  ASSERT_EQ(stickers.GetPaintingSheetCount(), 1);
  StickerPlacement request = Placement(100.0f);
  // The library is empty in this test, so the sheet is named by its id, not by a library index.
  std::memcpy(request.sheetId, stickers.GetPaintingSheet(0)->GetId(), 16);
  ASSERT_EQ(stickers.PlaceSticker(&request), 0);
  EXPECT_EQ(Current()->GetStickerParams(0)->size, 300.0f);
  EXPECT_EQ(Current()->GetStickerParams(0)->x, 100.0f);
}

TEST_F(StickerManagerTest, TheLibrarysSheetIsPreferredToTheEmbeddedCopyAfterEveryReload) {
  // The painting embeds its own copy of the Shapes sheet.
  CStickerSheet copy;
  ASSERT_EQ(DrawBuiltInStickerSheet(0, &copy), 0);
  tCMemFile record;
  ASSERT_EQ(copy.Write(&record, 0), 0);
  record.SetPosition(0);
  ASSERT_EQ(stickers.ReadPaintingRecord(&record, record.GetLength()), 0);
  CStickerSheet* embedded = stickers.GetPaintingSheet(0);
  StickerPlacement request = Placement(40.0f);
  std::memcpy(request.sheetId, embedded->GetId(), 16);
  ASSERT_EQ(stickers.PlaceSticker(&request), 0);
  // The sticker holds a number and not a pointer. This lets the table put another sheet behind the
  // number later without touching the sticker.
  const uint32_t number = Current()->GetStickerParams(0)->sheet;
  EXPECT_EQ(stickers.GetSheetTable().Resolve(number), embedded);
  // The library brings the same id: it takes the copy's place, twice.
  for (int reload = 0; reload < 2; ++reload) {
    // Each round writes a new file, Shapes0 and then Shapes1, with the same built-in sheet and so
    // the same id. The sheet just added is the last in the library.
    ASSERT_EQ(AddLibraryFile(0, "Shapes" + std::to_string(reload)), 0);
    CStickerSheet* library = stickers.GetLibrarySheet(stickers.GetLibrarySheetCount() - 1);
    EXPECT_EQ(stickers.GetPaintingSheet(0), library) << reload;
    // The number in the sticker must stay as it was while the sheet it resolves to changes; a new
    // number would leave placed stickers pointing at the old one.
    EXPECT_EQ(Current()->GetStickerParams(0)->sheet, number) << reload;
    EXPECT_EQ(stickers.GetSheetTable().Resolve(number), library) << reload;
    EXPECT_EQ(stickers.FindSheetById(library->GetId()), library) << reload;
  }
  // Read again, the painting takes the library's sheet and not its copy.
  stickers.OnMessage(CStickerManager::kMessagePaintingStarts, nullptr, 0, 1);
  // The same record is read a second time, so it has to be rewound first.
  record.SetPosition(0);
  ASSERT_EQ(stickers.ReadPaintingRecord(&record, record.GetLength()), 0);
  // Two library sheets now share the id, and the painting takes the one at index 0.
  EXPECT_EQ(stickers.IndexOfSheet(stickers.GetPaintingSheet(0)), 0);
}

// Opening a pipe for reading normally waits until somebody opens it for writing. Nobody does here,
// so a plain open would hang the caller.
TEST_F(StickerManagerTest, ANamedPipeInTheLibraryIsRefusedWithoutBlocking) {
  const std::filesystem::path pipe = folder / "Basics" / "Pipe.tsk";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const tCFRef ref(tCString(pipe.u16string().c_str()));
  const tCFolderRef category(tCString((folder / "Basics").u16string().c_str()));
  // Runs on a thread of its own, so that a hang can be noticed. The references captured stay
  // valid, because the call is waited for before this scope ends.
  auto adding = std::async(std::launch::async, [&] { return stickers.AddSheetFromFile(&ref, &category); });
  // Ten seconds without a result count as blocked. The writer's end is then opened without waiting
  // and closed again, since otherwise both get() and the future's destructor would wait for ever.
  if (adding.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    // A writer lets the blocked open go on, so that the test can end.
    close(open(pipe.c_str(), O_WRONLY | O_NONBLOCK));
    ADD_FAILURE() << "adding blocked on the pipe";
  }
  // The pipe must be reported as a file that could not be opened, and it must leave no half-added
  // sheet in the library.
  EXPECT_EQ(adding.get(), kResultOpenFailed);
  EXPECT_EQ(stickers.GetLibrarySheetCount(), 0);
}

TEST_F(StickerManagerTest, ThePaintingRecordCarriesTheSheetsAndNothingWithoutThem) {
  // With no sheet in use not even a tag is written, so the length is 0 and not 12.
  tCMemFile empty;
  ASSERT_EQ(stickers.WritePaintingRecord(&empty), 0);
  EXPECT_EQ(empty.GetLength(), 0);
  ASSERT_EQ(AddLibraryFile(1, "Sweets"), 0);
  StickerPlacement request = Placement(40.0f);
  ASSERT_EQ(stickers.PlaceSticker(&request), 0);
  tCMemFile file;
  ASSERT_EQ(stickers.WritePaintingRecord(&file), 0);
  file.SetPosition(0);
  uint32_t tag = 0;
  int64_t length = 0;
  ASSERT_EQ(file.ReadExactValue(&tag), 0);
  ASSERT_EQ(file.ReadExactValue(&length), 0);
  EXPECT_EQ(tag, CStickerManager::kPaintingRecordTag);
  // The record starts with a 4-byte tag and an 8-byte length. The length covers only what follows,
  // hence the total less 12.
  EXPECT_EQ(length, file.GetLength() - 12);
  // No sheet was ever added to this second manager, so what it lists afterwards can only come from
  // the record.
  CStickerManager other;
  // Marks where the sheets begin, just behind the 12 bytes of tag and length, for the two damaged
  // readings further down.
  const int64_t payload = file.GetPosition();
  ASSERT_EQ(other.ReadPaintingRecord(&file, length), 0);
  ASSERT_EQ(other.GetPaintingSheetCount(), 1);
  EXPECT_EQ(other.GetPaintingSheet(0)->GetStickerCount(), 4);
  EXPECT_EQ(std::memcmp(other.GetPaintingSheet(0)->GetId(), stickers.GetPaintingSheet(0)->GetId(), 16), 0);
  // A length past the data, and a chunk that runs past its record.
  file.SetPosition(payload);
  // One byte more than the stream still holds is enough for a refusal.
  EXPECT_EQ(other.ReadPaintingRecord(&file, length + 1), kResultInvalidFile);
  tCMemFile cut;
  // Here the length given matches the data, but the last 10 bytes are gone, so the sheet's own
  // chunk claims more than its record has.
  cut.Write(file.GetData() + payload, static_cast<int>(length - 10));
  cut.SetPosition(0);
  EXPECT_EQ(other.ReadPaintingRecord(&cut, cut.GetLength()), kResultInvalidFile);
  // Even a refused record is skipped to its end, so a reader could go on with whatever follows it.
  EXPECT_EQ(cut.GetPosition(), cut.GetLength());
}

TEST_F(StickerManagerTest, NoMoreThanAThousandSheetsComeFromOnePainting) {
  tCMemFile record;
  // Five sheets more than the limit are written, which tells a cap apart from a record that merely
  // happens to fit.
  for (int i = 0; i < CStickerManager::kMaxPaintingSheets + 5; ++i) {
    CStickerSheet sheet;
    uint8_t id[16] = {1};
    // The loop number fills bytes 4 to 7 of the id, so no two sheets share one and none can be
    // merged with another as the same sheet.
    std::memcpy(id + 4, &i, sizeof i);
    sheet.SetId(id);
    sheet.SetImageSize({1, 1});
    ASSERT_EQ(sheet.Write(&record, 0), 0);
  }
  record.SetPosition(0);
  ASSERT_EQ(stickers.ReadPaintingRecord(&record, record.GetLength()), 0);
  EXPECT_EQ(stickers.GetPaintingSheetCount(), CStickerManager::kMaxPaintingSheets);
  // The sheets beyond the limit are dropped without an error, but their bytes are still consumed.
  EXPECT_EQ(record.GetPosition(), record.GetLength());
}

TEST_F(StickerManagerTest, TheStackingEntriesComeWithTwoStickersDisabledAtTheEnds) {
  ASSERT_EQ(AddLibraryFile(0, "Shapes"), 0);
  StickerPlacement request = Placement(40.0f);
  ASSERT_EQ(stickers.PlaceSticker(&request), 0);
  // Builds the menu for the sticker at newIndex on layer 1, the sticker layer above the paint
  // layer. It returns the number of entries and overwrites disabledOut, so nothing is left over
  // from an earlier call.
  const auto entries = [&](int newIndex, std::vector<int>* disabledOut) {
    SStickerRef ref;
    ref.layerIndex = 1;
    ref.newIndex = newIndex;
    CTextList list;
    tCArray<int> disabled;
    CStickerManager::FillStickerMenu(ref, &list, &disabled);
    disabledOut->assign(disabled.GetData(), disabled.GetData() + disabled.GetCount());
    return list.GetCount();
  };
  std::vector<int> disabled;
  // A lone sticker has nothing to be stacked against: the menu has 7 entries, and 13 as soon as
  // there are others.
  EXPECT_EQ(entries(0, &disabled), 7);
  EXPECT_TRUE(disabled.empty());
  request.x = 60.0f;
  ASSERT_EQ(stickers.PlaceSticker(&request), 0);
  request.x = 80.0f;
  ASSERT_EQ(stickers.PlaceSticker(&request), 0);
  using M = CStickerManager;
  EXPECT_EQ(entries(0, &disabled), 13);
  // The vectors are compared in order, so the sequence in which FillStickerMenu disables its
  // entries matters as well as the set.
  EXPECT_EQ(disabled, (std::vector<int>{int(M::kEntryToBottom), int(M::kEntryDown)}));
  EXPECT_EQ(entries(1, &disabled), 13);
  EXPECT_TRUE(disabled.empty());
  EXPECT_EQ(entries(2, &disabled), 13);
  EXPECT_EQ(disabled, (std::vector<int>{int(M::kEntryToTop), int(M::kEntryUp)}));
  // The entries move the sticker in the stacking order.
  struct SCase {
    uint32_t entry;
    int from;
    int to;
  };
  // The cases build on each other. From x values 40, 60, 80, moving 0 to the top gives 60, 80, 40
  // and moving 2 to the bottom restores 40, 60, 80; then up gives 60, 40, 80 and down restores the
  // order again.
  for (const SCase& c : {SCase{M::kEntryToTop, 0, 2}, SCase{M::kEntryToBottom, 2, 0},
                         SCase{M::kEntryUp, 0, 1}, SCase{M::kEntryDown, 1, 0}}) {
    // Each sticker has its own x, so x serves as its name: found at c.to after the command, it
    // proves that this sticker moved.
    const float x = Current()->GetStickerParams(c.from)->x;
    EXPECT_EQ(stickers.OnMenuCommand(M::kStickerMenu, static_cast<int>(c.entry), c.from, 1),
              kResultHandled);
    EXPECT_EQ(Current()->GetStickerParams(c.to)->x, x) << c.entry;
  }
}

TEST_F(StickerManagerTest, DeletingTheOnlyStickerDeletesItsLayer) {
  ASSERT_EQ(AddLibraryFile(0, "Shapes"), 0);
  StickerPlacement request = Placement(40.0f);
  ASSERT_EQ(stickers.PlaceSticker(&request), 0);
  ASSERT_EQ(stickers.PlaceSticker(&request), 0);
  using M = CStickerManager;
  // With two stickers the entry removes just the one at index 1, and no command is run.
  EXPECT_EQ(stickers.OnMenuCommand(M::kStickerMenu, static_cast<int>(M::kEntryDelete), 1, 1),
            kResultHandled);
  EXPECT_EQ(Current()->GetStickerCount(), 1);
  EXPECT_TRUE(ui.run.empty());
  EXPECT_EQ(stickers.OnMenuCommand(M::kStickerMenu, static_cast<int>(M::kEntryDelete), 0, 1),
            kResultHandled);
  ASSERT_EQ(ui.run.size(), 1u);
  EXPECT_EQ(ui.run[0].first, static_cast<uint32_t>(ui.FindCommandByName(u"CID_DeleteSpecificLayer")));
  EXPECT_EQ(ui.run[0].second, 1);
}

TEST_F(StickerManagerTest, TheEditorsAnswersChangeTheStickerTheyWereOpenedFor) {
  ASSERT_EQ(AddLibraryFile(0, "Shapes"), 0);
  StickerPlacement request = Placement(40.0f);
  ASSERT_EQ(stickers.PlaceSticker(&request), 0);
  using M = CStickerManager;
  // Before an editor was opened, answers find no sticker.
  EXPECT_EQ(stickers.OnMessage(M::kMessageColourReply, nullptr, 0xFF00FF00, 1), 0);
  EXPECT_EQ(Current()->GetStickerParams(0)->hueShift, 0.0f);
  // Choosing the entry is what ties later replies to sticker 0; the same colour reply just above
  // had no effect.
  stickers.OnMenuCommand(M::kStickerMenu, static_cast<int>(M::kEntryColour), 0, 1);
  EXPECT_EQ(stickers.OnMessage(M::kMessageColourReply, nullptr, 0xFF00FF00, 1), 0);
  // Pure green lies at 120 of 360 degrees on the colour circle, hence a hue shift of one third.
  EXPECT_NEAR(Current()->GetStickerParams(0)->hueShift, 1.0f / 3.0f, 1e-4f);
  EXPECT_NEAR(Current()->GetStickerParams(0)->saturationShift, 0.5f, 1e-4f);
  ShadowSettings shadow;
  shadow.colour = 0x123456u;
  shadow.opacity = 0.25f;
  shadow.blur = 7.0f;
  shadow.offsetX = -3;
  stickers.OnMenuCommand(M::kStickerMenu, static_cast<int>(M::kEntryShadow), 0, 1);
  EXPECT_EQ(stickers.OnMessage(M::kMessageShadowReply, nullptr, PayloadOf(&shadow), 1), 0);
  // An opacity of 0.25 becomes 0x40, that is 64 of 255, in the top byte, and the colour 0x123456
  // fills the lower three.
  EXPECT_EQ(Current()->GetStickerParams(0)->shadowColour, 0x40123456u);
  EXPECT_EQ(Current()->GetStickerParams(0)->shadowBlur, 7.0f);
  EXPECT_EQ(Current()->GetStickerParams(0)->shadowOffsetX, -3);
  // The opacity typed stays within 0 to 100 %; a prompt of another question changes nothing.
  stickers.OnMenuCommand(M::kStickerMenu, static_cast<int>(M::kEntryOpacity), 0, 1);
  struct SCase {
    const char16_t* typed;
    float opacity;
  };
  // The prompt is opened once, before the loop, and all three replies are accepted, so an answer
  // does not end its tie to the sticker.
  for (const SCase& c : {SCase{u"40", 0.4f}, SCase{u"250", 1.0f}, SCase{u"-30", 0.0f}}) {
    // The payload is only the address of this string, so it has to live until OnMessage returns.
    tCString text(c.typed);
    EXPECT_EQ(stickers.OnMessage(M::kMessageOpacityReply, &ui.prompt, PayloadOf(&text), 1), 0);
    EXPECT_FLOAT_EQ(Current()->GetStickerParams(0)->opacity, c.opacity) << c.opacity;
  }
  // The sender decides whether a reply counts. This pane was not opened by the opacity entry, so
  // its 10 is ignored and the 0 from the last case stays.
  CTN3PromptPane stranger(2);
  tCString text(u"10");
  stickers.OnMessage(M::kMessageOpacityReply, &stranger, PayloadOf(&text), 1);
  EXPECT_FLOAT_EQ(Current()->GetStickerParams(0)->opacity, 0.0f);
}

TEST_F(StickerManagerTest, OtherMenusChoicesPassByAndTheCollectionsSeamsRefuse) {
  using M = CStickerManager;
  // The menu's number travels in the sender argument. A menu that is not the manager's gives 0,
  // which leaves the choice to other listeners.
  EXPECT_EQ(stickers.OnMessage(M::kMessageMenuChoice, CTN3MenuManager::MenuIdAsSender(121002), 7, 1), 0);
  EXPECT_EQ(stickers.OnMessage(M::kMessageMenuChoice, CTN3MenuManager::MenuIdAsSender(M::kLibraryMenu),
                               0x1234, 1),
            kResultHandled);
  // Exactly one command in the log shows that the first, foreign choice ran nothing. For the
  // library menu the chosen entry is itself the id of the command to run.
  ASSERT_EQ(ui.run.size(), 1u);
  EXPECT_EQ(ui.run[0].first, 0x1234u);
  // Neither importing a sheet nor showing the library menu is possible in this setup, and both say
  // so with an error code.
  EXPECT_EQ(stickers.ImportSheet(1), kResultCreateFailed);
  EXPECT_EQ(stickers.ShowLibraryMenu(), kResultCreateFailed);
}

TEST_F(StickerManagerTest, AThumbnailKeepsItsTransparencyOrIsFlattenedOntoItsBackground) {
  ASSERT_EQ(AddLibraryFile(0, "Shapes"), 0);
  struct SCase {
    uint32_t background;
    bool opaque;
  };
  // The top byte of the background decides: 0x00 keeps the thumbnail transparent, and 0xFF puts
  // opaque white behind it.
  for (const SCase& c : {SCase{0x00FFFFFFu, false}, SCase{0xFFFFFFFFu, true}}) {
    CImage target(40, 40);
    StickerThumbnailQuery query;
    query.index = 0;
    query.stickerIndex = 0;
    query.target = &target;
    query.background = c.background;
    ASSERT_EQ(stickers.OnMessage(CStickerManager::kQueryThumbnail, nullptr, PayloadOf(&query), 0), 0);
    // The corner lies outside the sticker's shape, so it shows the bare background: 0 when
    // transparent, white when flattened. The centre pixel below is inside the shape and opaque in
    // both cases.
    EXPECT_EQ(PixelAt(&target, 0, 0), c.opaque ? 0xFFFFFFFFu : 0u) << std::hex << c.background;
    EXPECT_EQ(PixelAt(&target, 20, 20) >> 24, 0xFFu) << std::hex << PixelAt(&target, 20, 20) << " " << c.background;
    // The query also carries an answer back: the id of the sheet found by its index.
    EXPECT_EQ(std::memcmp(query.sheetId, stickers.GetLibrarySheet(0)->GetId(), 16), 0);
  }
  // A sheet the library lacks clears the target.
  CImage target(8, 8);
  // Filled with an opaque colour first, because a pixel of 0 would prove nothing in a target that
  // was never painted.
  CImNav(&target).Fill(0xFF123456u);
  StickerThumbnailQuery query;
  // The library has one sheet, so index 5 finds none; the query still succeeds and leaves an empty
  // picture instead of an old one.
  query.index = 5;
  query.target = &target;
  ASSERT_EQ(stickers.OnMessage(CStickerManager::kQueryThumbnail, nullptr, PayloadOf(&query), 0), 0);
  EXPECT_EQ(PixelAt(&target, 3, 3), 0u);
}

TEST_F(StickerManagerTest, ADroppedImageBecomesAStickerOfItsOwnSheetOnANewLayer) {
  CImage picture(50, 30);
  CImNav(&picture).Fill(0xFF20A040u);
  tCMemFile encoded;
  ASSERT_EQ(SaveImageToStream(&encoded, &picture, tCString(u"PNG"), ImageSaveOptions()), 0);
  // Encoding leaves the position at the end of the data, and decoding starts from the current
  // position.
  encoded.SetPosition(0);
  ASSERT_EQ(stickers.OnMessage(CStickerManager::kMessagePlaceImage, nullptr, PayloadOf(&encoded), 1), 0);
  ASSERT_EQ(layers.GetLayerCount(), 2);
  ASSERT_EQ(Current()->GetStickerCount(), 1);
  const SStickerParams& p = *Current()->GetStickerParams(0);
  // A dropped picture is placed in another region than a sticker from a sheet: from 80 up to 160
  // across and from 120 up to 180 down.
  EXPECT_GE(p.x, 0.2f * 400);
  EXPECT_LT(p.x, 0.4f * 400);
  EXPECT_GE(p.y, 0.4f * 300);
  EXPECT_LT(p.y, 0.6f * 300);
  // The size is the longer side of the 50 x 30 picture, so it appears at its own scale.
  EXPECT_EQ(p.size, 50.0f);
  EXPECT_EQ(p.shadowColour, 0x80000000u);
  // The picture got a sheet made for it, and that sheet has an id, by which a painting's record
  // can identify it.
  ASSERT_EQ(stickers.GetPaintingSheetCount(), 1);
  EXPECT_TRUE(stickers.GetPaintingSheet(0)->HasId());
  // The new sticker gets the transform frame.
  EXPECT_EQ(backbone.opened, std::vector<int>{0});
  // A second one makes a layer of its own again; bytes that are no image place nothing.
  encoded.SetPosition(0);
  ASSERT_EQ(stickers.OnMessage(CStickerManager::kMessagePlaceImage, nullptr, PayloadOf(&encoded), 1), 0);
  EXPECT_EQ(layers.GetLayerCount(), 3);
  tCMemFile junk;
  junk.Write("not an image", 12);
  junk.SetPosition(0);
  EXPECT_EQ(stickers.OnMessage(CStickerManager::kMessagePlaceImage, nullptr, PayloadOf(&junk), 1),
            kResultInvalidFile);
  // Decoding fails before a layer is added, so the bad bytes leave the stack of three untouched.
  EXPECT_EQ(layers.GetLayerCount(), 3);
}

TEST_F(StickerManagerTest, LibrarySheetsAreFoundRenamedAndRemovedByTheirFile) {
  ASSERT_EQ(AddLibraryFile(0, "Shapes"), 0);
  ASSERT_EQ(AddLibraryFile(1, "Sweets"), 0);
  // The file was written as Sweets.tsk; finding it under capitals shows that file names are
  // matched without regard to case.
  std::u16string path = (folder / "Basics" / "SWEETS.tsk").u16string();
  const tCFRef shouted(tCString(path.c_str()));
  CStickerSheet* sweets = stickers.FindSheetByFile(&shouted);
  ASSERT_EQ(sweets, stickers.GetLibrarySheet(1));
  EXPECT_EQ(stickers.FindSheetByFile(nullptr), nullptr);
  // Puts the sheet in the painting's list, which is what keeps it alive through the removal at the
  // end.
  ASSERT_EQ(stickers.UseSheet(sweets), 0);
  // The new name is given without an extension, and the file keeps its .tsk.
  ASSERT_EQ(stickers.RenameSheetFile(&shouted, u"Candy"), 0);
  EXPECT_EQ(sweets->GetFileRef().GetFileName(), tCString(u"Candy.tsk"));
  EXPECT_EQ(sweets->GetFileTitle(), tCString(u"Sweets"));  // the title stays
  EXPECT_EQ(stickers.FindSheetByFile(&shouted), nullptr);
  // Taken after the rename, since the old reference no longer finds the sheet.
  const tCFRef candy(sweets->GetFileRef());
  // In use by the painting, the sheet outlives its place in the library.
  ASSERT_EQ(stickers.RemoveSheetByFile(&candy), 0);
  EXPECT_EQ(stickers.GetLibrarySheetCount(), 1);
  EXPECT_EQ(stickers.GetPaintingSheet(0), sweets);
}

}  // namespace

namespace {

// Takes the placements the manager hands the script recorder.
class PlacementRecorder : public CAidScriptRecorder {
 public:
  // Installed for its own lifetime only. As a local of a test it is gone before the fixture is
  // torn down, so later tests record nothing here.
  PlacementRecorder() { SetAidScriptRecorder(this); }
  ~PlacementRecorder() { SetAidScriptRecorder(nullptr); }
  int IsRecording() const override { return recording; }
  // Only a pointer to the id is passed, so its 16 bytes are copied to stay comparable after the
  // call.
  int RecordStickerAdded(const StickerPlacement& request, const uint8_t* sheetId) override {
    placements.push_back({request, std::vector<uint8_t>(sheetId, sheetId + 16)});
    return 0;
  }
  // The remaining overrides are there because the class needs them; they report success and keep
  // nothing.
  int RecordTracingXForm(tCPoint, float) override { return 0; }
  int RecordFrisketLoaded(const CFrisketWidget&, tCStream*) override { return 0; }
  int RecordFrisketXForm(const CFrisketWidget&) override { return 0; }
  int RecordShowFrisket(uint32_t, int) override { return 0; }
  int RecordLoadTraceImage(tCStream*) override { return 0; }
  int RecordLoad(const ReferenceImageQuery&) override { return 0; }
  int RecordShow(int, int) override { return 0; }
  int RecordDelete(int) override { return 0; }
  int RecordTransform(int, float, tCPoint, tCPointF, float, tCPointF) override { return 0; }

  // Recording is on from the start; a test sets 0 to act as if no script were being recorded.
  int recording = 1;
  std::vector<std::pair<StickerPlacement, std::vector<uint8_t>>> placements;
};

}  // namespace

// The request is recorded as it came, so that a chosen position is chosen
// again on replay, with the id of the sheet found by its index; a request
// that fails, or one while nothing records, writes nothing.
TEST_F(StickerManagerTest, APlacementCarriedOutIsRecordedAsRequestedWithItsSheetsId) {
  ASSERT_EQ(AddLibraryFile(0, "Shapes"), 0);
  PlacementRecorder recorder;
  StickerPlacement request = Placement();
  request.stickerIndex = 2;
  // Differs from the request's usual shadow, so the check below shows that the recorded value is
  // the caller's.
  request.shadow = 0;
  ASSERT_EQ(stickers.PlaceSticker(&request), 0);
  ASSERT_EQ(recorder.placements.size(), 1u);
  const auto& [recorded, id] = recorder.placements[0];
  // The special x value is recorded instead of the position it led to.
  EXPECT_EQ(recorded.x, StickerPlacement::kChoosePosition);
  EXPECT_EQ(recorded.y, 50.0f);
  EXPECT_EQ(recorded.stickerIndex, 2);
  EXPECT_EQ(recorded.shadow, 0);
  const uint8_t* own = stickers.GetLibrarySheet(0)->GetId();
  EXPECT_EQ(id, std::vector<uint8_t>(own, own + 16));
  EXPECT_NE(id, std::vector<uint8_t>(16, 0)) << "the sheet's own id, not the request's zeros";

  StickerPlacement missing = Placement(10.0f);
  // The library holds a single sheet, so index 5 cannot be found and the placement fails.
  missing.sheetIndex = 5;
  EXPECT_NE(stickers.PlaceSticker(&missing), 0);
  recorder.recording = 0;
  // This placement succeeds but must not be recorded. Together with the failed one before it, the
  // count has to stay at 1.
  ASSERT_EQ(stickers.PlaceSticker(&request), 0);
  EXPECT_EQ(recorder.placements.size(), 1u);
}
