// "File New", "Open", "Save", "Save As" and "Export" over a painting double
// and a file chooser double: the save prompt before a modified painting is
// left, what each of its answers goes on with, and which message carries
// which file.

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "document/project/ProjectInfo.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "paint/layers/LayerChannelImages.h"
#include "platform/FileOperations.h"
#include "platform/TextCodec.h"
#include "tests/platform/FullDisk.h"
#include "tests/ui/manager/CommandExecutorsTesting.h"
#include "ui/manager/FileChooser.h"

namespace {

constexpr uint32_t kFileNew = 0xB2DFA042u;
constexpr uint32_t kFileOpen = 0xB2DFA043u;
constexpr uint32_t kFileSave = 0xB2DFA044u;
constexpr uint32_t kFileSaveAs = 0xB2DFA045u;
constexpr uint32_t kFileExport = 0xB2DFA047u;
constexpr uint32_t kSave = 0xFF000003u;
constexpr uint32_t kOpen = 0xFF000004u;
constexpr uint32_t kExport = 0xFF000006u;
constexpr uint32_t kLayerImage = 0xFF001018u;

// Answers the painting's description and keeps the file of every save,
// open and export.
class DocumentDouble : public PaintingDouble {
 public:
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override {
    switch (code) {
      case 0xFF000005u:
        *PointerOf<CProjectInfo*>(payload) = &project;
        return 0;
      case kSave:
      case kOpen:
        files.push_back(
            {code, std::u16string(PointerOf<CProjectInfo>(payload)->file.GetPath().View())});
        if (code == kSave && !saveResult) modified = 0;
        return code == kSave ? saveResult : 0;
      case kExport: {
        const std::u16string path(PointerOf<tCFRef>(payload)->GetPath().View());
        files.push_back({code, path});
        if (!writesExports) return exportResult;
        // Written, and refused, as the painting's picture is.
        CImage picture(64, 64);
        return SaveImageToFile(PointerOf<tCFRef>(payload), &picture,
                               FindFileTypeForWriting(tCString(u"png")), ImageSaveOptions{});
      }
      case kLayerImage:
        // Wider than a JPEG can be: its encoder fails before any write.
        PointerOf<SLayerImageRequest>(payload)->image = new CImage(70000, 1);
        return 0;
      default:
        return PaintingDouble::OnMessage(code, sender, payload, set);
    }
  }
  CProjectInfo project;
  int saveResult = 0;
  bool writesExports = false;
  // What an export that writes nothing answers.
  int exportResult = 0;
  std::vector<std::pair<uint32_t, std::u16string>> files;
};

// Answers each dialog with the next scripted path; an empty one cancels.
class ChooserDouble : public CTN3FileChooser {
 public:
  int ChooseFile(SChooseFileRequest& request) override {
    asked.push_back({request.kind, request.open, std::u16string(request.suggestedName.View())});
    if (answers.empty() || answers.front().empty()) {
      if (!answers.empty()) answers.erase(answers.begin());
      return 2;
    }
    *request.file = tCFRef(tCString(answers.front().c_str()));
    answers.erase(answers.begin());
    return 0;
  }
  struct SAsked {
    uint32_t kind;
    int open;
    std::u16string name;
    bool operator==(const SAsked&) const = default;
  };
  std::vector<std::u16string> answers;
  std::vector<SAsked> asked;
};

template <int kId>
class PaneStandIn : public CountingPane {
 public:
  PaneStandIn() : CountingPane(kId) {}
  int Refresh(int, int, int64_t first, int64_t) override {
    openings.push_back(first);
    return 0;
  }
  CWidget* CreateContent() override {
    return CWidget::CreateFromResource(kTestContent, nullptr, nullptr);
  }
  std::vector<int64_t> openings;
};

class FileCommandsTest : public CommandExecutorsTest {
 protected:
  void SetUp() override {
    CommandExecutorsTest::SetUp();
    tCCmdTarget::SetBackboneTarget(&document);
    manager.SetFileChooser(&chooser);
    script.mode = 0;
  }
  void TearDown() override {
    manager.SetFileChooser(nullptr);
    CommandExecutorsTest::TearDown();
  }
  template <int kId>
  PaneStandIn<kId>* Pane() {
    return dynamic_cast<PaneStandIn<kId>*>(manager.FindPane(kId, nullptr, 0, nullptr));
  }
  std::vector<int64_t> PromptOpenings() {
    return Pane<1000>() ? Pane<1000>()->openings : std::vector<int64_t>();
  }
  int NewPaintingOpenings() {
    return Pane<2000>() ? static_cast<int>(Pane<2000>()->openings.size()) : 0;
  }
  // What the manager gives back to the prompt: the failure that keeps the
  // painting. The prompt only hands it back to the click or key that
  // answered it, which shows nothing: the save has shown its own box.
  int Answer(uint32_t answer, int action) {
    if (!Pane<1000>()) {
      ADD_FAILURE() << "no prompt";
      return -1;
    }
    Pane<1000>()->Close(0, 1, 0, 0);
    return manager.OnMessage(answer, Pane<1000>(), action, 1);
  }

  DocumentDouble document;
  ChooserDouble chooser;
  CTN3PaneClassRegistration savePrompt{1000, ConstructPane<PaneStandIn<1000>>};
  CTN3PaneClassRegistration newPainting{2000, ConstructPane<PaneStandIn<2000>>};
  CTN3PaneClassRegistration yesNo{124800, ConstructPane<PaneStandIn<124800>>};
};

using Sent = std::vector<std::pair<uint32_t, std::u16string>>;

TEST_F(FileCommandsTest, SaveOnAnUntitledPaintingAsksForANameProposingThePaintingsOwn) {
  document.project.name = u"Harbour";
  document.modified = 1;
  chooser.answers = {u"/pictures/harbour.ptg"};
  EXPECT_EQ(Run(kFileSave), 0);
  EXPECT_EQ(chooser.asked, (std::vector<ChooserDouble::SAsked>{{0xFF004101u, 0, u"Harbour"}}));
  EXPECT_EQ(document.files, (Sent{{kSave, u"/pictures/harbour.ptg"}}));
  EXPECT_TRUE(Boxes().empty());
  // A painting never named leaves the proposal to the chooser.
  document.project = CProjectInfo();
  EXPECT_EQ(manager.SavePaintingCommand(0, nullptr), 2);
  EXPECT_EQ(chooser.asked.back().name, u"");
}

TEST_F(FileCommandsTest, SaveRewritesOnlyAModifiedPaintingsFileAndSaveAsAlwaysAsks) {
  document.project.file = tCFRef(tCString(u"/pictures/old.ptg"));
  EXPECT_EQ(manager.SavePaintingCommand(0, nullptr), 0);
  EXPECT_TRUE(document.files.empty()) << "unmodified: nothing written";
  document.project.modified = 1;
  EXPECT_EQ(manager.SavePaintingCommand(0, nullptr), 0);
  EXPECT_TRUE(chooser.asked.empty());
  chooser.answers = {u"/pictures/new.ptg"};
  EXPECT_EQ(Run(kFileSaveAs), 0);
  EXPECT_EQ(document.files, (Sent{{kSave, u"/pictures/old.ptg"}, {kSave, u"/pictures/new.ptg"}}));
}

TEST_F(FileCommandsTest, ACancelledChooserWritesNothingAndAFailedSaveIsReturnedOnce) {
  document.project.file = tCFRef(tCString(u"/pictures/old.ptg"));
  EXPECT_EQ(manager.SavePaintingCommand(1, nullptr), 2);
  EXPECT_TRUE(document.files.empty());
  EXPECT_EQ(Run(kFileSaveAs), 0);
  document.saveResult = 16;
  chooser.answers = {u"/full/disk.ptg"};
  EXPECT_EQ(manager.SavePaintingCommand(1, nullptr), 16);
  // The save shows its own failure: the command adds no box of its own.
  chooser.answers = {u"/full/disk.ptg"};
  EXPECT_EQ(Run(kFileSaveAs), 0);
  EXPECT_TRUE(Boxes().empty());
}

// After each of the prompt's answers to New and Open: what is run, and
// whether the painting is left.
TEST_F(FileCommandsTest, TheSavePromptsAnswersCutOrGoOnWithTheWaitingCommand) {
  struct Case {
    uint32_t command;
    uint32_t answer;
    std::vector<std::u16string> chooserAnswers;
    int saveResult;
    bool goesOn;
  };
  const Case cases[] = {
      {kFileNew, CTN3UIManager::kAnswerCancel, {}, 0, false},
      {kFileNew, CTN3UIManager::kAnswerDoNotSave, {}, 0, true},
      {kFileNew, CTN3UIManager::kAnswerSave, {u"/p/kept.ptg"}, 0, true},
      {kFileNew, CTN3UIManager::kAnswerSave, {u""}, 0, false},
      {kFileNew, CTN3UIManager::kAnswerSave, {u"/p/kept.ptg"}, 16, false},
      {kFileOpen, CTN3UIManager::kAnswerCancel, {}, 0, false},
      {kFileOpen, CTN3UIManager::kAnswerDoNotSave, {u"/p/other.ptg"}, 0, true},
      {kFileOpen, CTN3UIManager::kAnswerSave, {u"/p/kept.ptg", u"/p/other.ptg"}, 0, true},
      {kFileOpen, CTN3UIManager::kAnswerSave, {u""}, 0, false},
      {kFileOpen, CTN3UIManager::kAnswerSave, {u"/p/kept.ptg"}, 24, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << std::hex << c.command << " " << c.answer << " " << std::dec << c.saveResult);
    document.modified = 1;
    document.project.modified = 1;
    document.files.clear();
    if (Pane<2000>()) Pane<2000>()->Close(0, 1, 0, 0);
    document.saveResult = c.saveResult;
    chooser.answers = c.chooserAnswers;
    const int newPaintings = NewPaintingOpenings();
    EXPECT_EQ(Run(c.command), 0);
    const int action = c.command == kFileNew ? 2 : 1;
    ASSERT_EQ(PromptOpenings().back(), action);
    EXPECT_EQ(NewPaintingOpenings(), newPaintings) << "asked before anything";
    EXPECT_EQ(Answer(c.answer, action), c.saveResult) << "a called-off chooser fails nothing";
    const bool opened = !document.files.empty() && document.files.back().first == kOpen;
    const bool goneOn = c.command == kFileNew ? NewPaintingOpenings() > newPaintings : opened;
    EXPECT_EQ(goneOn, c.goesOn);
    if (!c.goesOn) { EXPECT_EQ(document.modified, 1) << "the painting is still the modified one"; }
  }
}

TEST_F(FileCommandsTest, AFileNamedWhileThePaintingIsModifiedIsOpenedAfterThePromptWithoutAsking) {
  document.modified = 1;
  const tCFRef file(tCString(u"/p/named.ptg"));
  EXPECT_EQ(manager.OpenFile(&file, 0), 0);
  EXPECT_TRUE(document.files.empty());
  Answer(CTN3UIManager::kAnswerDoNotSave, 1);
  EXPECT_EQ(document.files, (Sent{{kOpen, u"/p/named.ptg"}}));
  EXPECT_TRUE(chooser.asked.empty());
  // Kept once only: the next open asks.
  document.modified = 0;
  EXPECT_EQ(manager.OpenFile(nullptr, 0), 0);
  EXPECT_EQ(chooser.asked.size(), 1u);
}

TEST_F(FileCommandsTest, ExportWritesAPsdThroughTheSaveAndAnyOtherTypeThroughTheExport) {
  document.project.name = u"Dunes";
  chooser.answers = {u"/p/dunes.psd", u"/p/dunes.png", u""};
  EXPECT_EQ(Run(kFileExport), 0);
  EXPECT_EQ(Run(kFileExport), 0);
  EXPECT_EQ(Run(kFileExport), 0);
  EXPECT_EQ(document.files, (Sent{{kSave, u"/p/dunes.psd"}, {kExport, u"/p/dunes.png"}}));
  ASSERT_EQ(chooser.asked.size(), 3u);
  EXPECT_EQ(chooser.asked[0], (ChooserDouble::SAsked{0xFF00410Cu, 0, u"Dunes"}));
  EXPECT_TRUE(Boxes().empty());
}

// A refused export says which file and why, once, whether the system
// refused the file or its bytes; the next one that is written says nothing.
TEST_F(FileCommandsTest, AFailedExportNamesItsFileAndTheSystemsReason) {
  ASSERT_EQ(BuildCodecTables(), 0);
  document.writesExports = true;
  const struct {
    const char* file;
    // Bytes a file may grow to, as on a disk that fills up; 0 for no limit.
    rlim_t limit;
    const char16_t* reason;
  } kCases[] = {
      {"gone/dunes.png", 0, u"No such file or directory"},
      {"dunes.png", 16, u"File too large"},
  };
  size_t shown = 0;
  for (const auto& refused : kCases) {
    const std::u16string file = platform::NarrowToUtf16(scratch.Path(refused.file));
    chooser.answers = {file};
    int ran = 0;
    {
      std::optional<CFullDisk> full;
      if (refused.limit) full.emplace(refused.limit);
      ran = Run(kFileExport);
    }
    EXPECT_EQ(ran, 0);
    ASSERT_EQ(Boxes().size(), ++shown) << refused.file;
    const std::u16string box = Boxes().back();
    EXPECT_NE(box.find(file), std::u16string::npos) << platform::Utf16ToNarrow(box);
    EXPECT_NE(box.find(refused.reason), std::u16string::npos) << platform::Utf16ToNarrow(box);
    EXPECT_EQ(box.find(u"Generic Failure."), std::u16string::npos) << platform::Utf16ToNarrow(box);
  }
  chooser.answers = {platform::NarrowToUtf16(scratch.Path("dunes.png"))};
  EXPECT_EQ(Run(kFileExport), 0);
  EXPECT_EQ(Boxes().size(), shown);
}

// An export that fails before it writes (its encoder) names its file but no
// reason left from an earlier refused write, the painting's as a layer's.
TEST_F(FileCommandsTest, AnExportThatWritesNothingNamesNoEarlierReason) {
  ASSERT_EQ(BuildCodecTables(), 0);
  size_t shown = 0;
  for (const int failure : {kResultOpenFailed, kResultReadWriteFailed}) {
    SCOPED_TRACE(failure);
    document.exportResult = failure;
    const std::u16string file = platform::NarrowToUtf16(scratch.Path("dunes.png"));
    chooser.answers = {file};
    platform::NoteRefusedWrite(ENOSPC);
    EXPECT_EQ(Run(kFileExport), 0);
    ASSERT_EQ(Boxes().size(), ++shown);
    const std::u16string box = Boxes().back();
    EXPECT_NE(box.find(file), std::u16string::npos) << platform::Utf16ToNarrow(box);
    EXPECT_EQ(box.find(u"No space left on device"), std::u16string::npos)
        << platform::Utf16ToNarrow(box);
  }
  const std::u16string layerFile = platform::NarrowToUtf16(scratch.Path("layer.jpg"));
  const tCFRef layer(tCString(layerFile.c_str()));
  platform::NoteRefusedWrite(ENOSPC);
  EXPECT_EQ(manager.ExportLayer(1, &layer, 0), kResultReadWriteFailed);
  ASSERT_EQ(Boxes().size(), ++shown);
  const std::u16string box = Boxes().back();
  EXPECT_NE(box.find(layerFile), std::u16string::npos) << platform::Utf16ToNarrow(box);
  EXPECT_EQ(box.find(u"No space left on device"), std::u16string::npos)
      << platform::Utf16ToNarrow(box);
  EXPECT_FALSE(std::filesystem::exists(scratch.Path("layer.jpg")));
}

TEST_F(FileCommandsTest, WhileAScriptRecordsNewAndOpenOnlyAsk) {
  for (const int mode : {1, 2}) {
    script.mode = mode;
    EXPECT_EQ(Run(kFileNew), 0);
    EXPECT_EQ(Run(kFileOpen), 0);
  }
  EXPECT_EQ(NewPaintingOpenings(), 0);
  EXPECT_TRUE(chooser.asked.empty());
  EXPECT_TRUE(PromptOpenings().empty());
  ASSERT_NE(Pane<124800>(), nullptr);
}

TEST_F(FileCommandsTest, WithoutAFileChooserSaveAndOpenReportItAndWriteNothing) {
  manager.SetFileChooser(nullptr);
  EXPECT_EQ(manager.SavePaintingCommand(1, nullptr), 2);
  EXPECT_EQ(manager.OpenFile(nullptr, 0), 0);
  EXPECT_TRUE(document.files.empty());
  EXPECT_EQ(Boxes().size(), 2u);
}

}  // namespace
