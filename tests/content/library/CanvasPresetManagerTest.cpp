// The canvas preset manager in a started interface: saving into a
// category, applying a preset to the painting's paper, the default preset
// across a restart, importing a grain and a grain named by a preset.
#include "content/library/CanvasPresetManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "content/library/CanvasPreset.h"
#include "content/library/ResourceCollection.h"
#include "framework/base/FileRef.h"
#include "framework/base/FolderRef.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "framework/imaging/ImageSaveOptions.h"
#include "paint/CanvasInfo.h"
#include "paint/layers/LayerMessages.h"
#include "tests/content/library/SwatchTesting.h"
#include "ui/manager/FileChooser.h"

namespace {

namespace fs = std::filesystem;
using Manager = CTN3CanvasPresetManager;

tCString Wide(const std::string& text) {
  tCString out;
  out.AssignNarrow(text.c_str());
  return out;
}

// The layer stack as the paper message reaches it: one paper, asked and set.
class PaperBackbone : public tCCmdTarget {
 public:
  // The sender argument carries a CCanvasInfo here, not a command target, hence the cast. With set
  // at 0 the message asks and the stored paper is copied out; any other value stores what came in.
  // Other codes are answered with 0 and leave no trace.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override {
    if (code != layer_message::kPaperSettings) return 0;
    auto* info = reinterpret_cast<CCanvasInfo*>(sender);
    if (!set) {
      *info = paper;
      return 0;
    }
    paper = *info;
    // The stored copy lets go of the grain so that no pointer is left depending on how long the
    // sender's image lives. The next line therefore looks at info, not at paper, to record whether
    // a grain came with the message.
    paper.grainImage = nullptr;
    setGrain.push_back(info->grainImage != nullptr);
    layers.push_back(payload);
    return 0;
  }
  CCanvasInfo paper;
  std::vector<bool> setGrain;
  std::vector<int64_t> layers;
};

class FakeChooser : public CTN3FileChooser {
 public:
  // Stands in for the file dialog when saving and when importing. An empty chosen answers
  // kResultHandled and leaves the request alone; otherwise the path goes into request.file and 0
  // means a file was picked.
  int ChooseFile(SChooseFileRequest& request) override {
    if (chosen.empty()) return kResultHandled;
    request.file->SetFullPath(Wide(chosen));
    return 0;
  }
  std::string chosen;
};

class CanvasPresetManagerTest : public swatch_test::SwatchManagerTest {
 protected:
  void SetUp() override {
    SwatchManagerTest::SetUp();
    // Text 282 is the signature a preset file begins with, so the texts have to be loaded before
    // MakeManager and before a preset is written or read.
    swatch_test::LoadTexts(resources.GetStringTable(), {{282, u"Test Canvas Preset"},
                                                       {221, u"Canvas Presets"},
                                                       {223, u"Paper Grains"},
                                                       {213, u".cpr"}});
    tCCmdTarget::SetBackboneTarget(&paper);
    MakeManager();
  }
  // The manager goes first, before the base class takes down what SetUp built it on.
  void TearDown() override {
    made.reset();
    SwatchManagerTest::TearDown();
  }
  // Dropping the old manager first means two never exist side by side. The interface gets a bare
  // pointer while made keeps ownership. ASSERT_EQ leaves only this function: after a failed Init
  // the test goes on, with neither manager nor chooser handed to the interface.
  void MakeManager() {
    made.reset();
    made = std::make_unique<Manager>();
    ASSERT_EQ(made->Init(), 0);
    ui->SetCanvasPresetManager(made.get());
    ui->SetFileChooser(&chooser);
  }
  // The folder is made on disk behind the collection's back, so Rescan has to run before the name
  // can be found. The result may be null, which the tests check before using it.
  CTN3ResourceCategory* Category(CTN3ResourceCollection* library, const std::string& name) {
    fs::create_directories(fs::path(library->GetUserRoot()->GetPath().ToNarrow()) / name);
    library->Rescan();
    return library->FindCategoryByName(Wide(name));
  }
  // Writes a square PNG into the scratch folder, outside the library, and returns its path. EXPECT
  // is used because ASSERT cannot stand in a function that returns a value. The file is closed
  // before the path is handed to an import.
  std::string WriteGrain(const std::string& name, int side) {
    CImage8 grain(side, side);
    const std::string path = scratch.Path(name);
    tCFile file;
    const tCFRef ref(Wide(path));
    EXPECT_EQ(file.Open(&ref, kFileWrite), 0);
    EXPECT_EQ(SaveImageToStream(&file, &grain, tCString(u"PNG"), ImageSaveOptions()), 0);
    file.Close();
    return path;
  }
  // Payloads come in the order they were sent, repeats included, so comparing with a one-element
  // vector also fails when a message is sent twice.
  std::vector<int64_t> Announced(uint32_t code) const {
    std::vector<int64_t> payloads;
    for (const auto& message : backdrop.messages)
      if (message.code == code) payloads.push_back(message.payload);
    return payloads;
  }

  // The target has a field called paper too: paper.paper in the tests is the canvas info the
  // messages read and write.
  PaperBackbone paper;
  FakeChooser chooser;
  std::unique_ptr<Manager> made;
};

TEST_F(CanvasPresetManagerTest, ASavedPresetIsListedInItsCategoryAndAppliesThePaperAgain) {
  CTN3ResourceCategory* category = Category(made->GetPresetCollection(), "Mine");
  ASSERT_NE(category, nullptr);
  const fs::path folder(category->GetUserFolder(1)->GetPath().ToNarrow());
  chooser.chosen = (folder / "Slate.cpr").string();
  CImage8 grain(8, 8);
  // These fields are set directly, not by message, so setGrain and layers stay empty until the
  // preset is applied.
  paper.paper.colour = 0xFF50545Cu;
  paper.paper.grainDepth = 0.9f;
  paper.paper.grainImage = &grain;
  ASSERT_EQ(made->SaveCanvasPreset(category->GetSerial(), nullptr), 0);
  category->ScanFiles(0);
  ASSERT_EQ(category->GetItemCount(), 1);
  EXPECT_EQ(Announced(Manager::kMessagePresetsChanged),
            std::vector<int64_t>{category->GetSerial()});

  // Back to the defaults, so that the colour and depth checked below can only come from the saved
  // file.
  paper.paper = CCanvasInfo();
  ASSERT_EQ(made->ApplyCanvasPresetFile(category->GetItem(0), kCanvasPaper), 0);
  EXPECT_EQ(paper.paper.colour, 0xFF50545Cu);
  EXPECT_FLOAT_EQ(paper.paper.grainDepth, 0.9f);
  // One element in each list: the paper was set exactly once, with a grain, for kCanvasPaper.
  EXPECT_EQ(paper.setGrain, std::vector<bool>{true});
  EXPECT_EQ(paper.layers, std::vector<int64_t>{kCanvasPaper});
}

TEST_F(CanvasPresetManagerTest, APresetWithoutGrainIsListedButNotApplied) {
  CTN3ResourceCategory* category = Category(made->GetPresetCollection(), "Plain");
  ASSERT_NE(category, nullptr);
  const fs::path file = fs::path(category->GetUserFolder(1)->GetPath().ToNarrow()) / "Plain.cpr";
  CCanvasInfo info;
  const tCFRef ref(Wide(file.string()));
  ASSERT_EQ(made->SaveCanvasPresetAs(*category, info, ref), 0);
  // No ScanFiles stands between saving and counting, so SaveCanvasPresetAs itself has to bring the
  // category up to date.
  ASSERT_EQ(category->GetItemCount(), 1);
  // The answer is 0 although nothing is applied. That no set message arrived and that one message
  // was shown is what tells the two outcomes apart.
  ASSERT_EQ(made->ApplyCanvasPresetFile(&ref, kCanvasPaper), 0);
  EXPECT_TRUE(paper.layers.empty());
  EXPECT_EQ(Shown().size(), 1u);
}

TEST_F(CanvasPresetManagerTest, TheDefaultPresetSurvivesARestart) {
  CCanvasInfo info;
  info.colour = 0xFF123456u;
  info.opacity = 77;
  ASSERT_EQ(made->SetDefaultPreset(&info), 0);
  ASSERT_EQ(ui->SavePreferences(CTN3PersistencyManager::kSettingsFileName, 1), 0);
  // The old manager is gone before Start, and a new one is made after it, so the preset checked
  // below can only have come back through the settings file written above.
  made.reset();
  Start();
  MakeManager();
  ASSERT_NE(made->GetDefaultPreset(), nullptr);
  EXPECT_EQ(made->GetDefaultPreset()->GetCanvasInfo()->colour, 0xFF123456u);
  EXPECT_EQ(made->GetDefaultPreset()->GetCanvasInfo()->opacity, 77);
  EXPECT_EQ(made->GetDefaultPreset()->GetGrainImage(), nullptr);
}

TEST_F(CanvasPresetManagerTest, AnImportedGrainIsCopiedIntoTheUserFolderAndNamedByPresets) {
  CTN3ResourceCategory* category = Category(made->GetGrainCollection(), "Rough");
  ASSERT_NE(category, nullptr);
  chooser.chosen = WriteGrain("Burlap.png", 16);
  ASSERT_EQ(made->ImportPaperGrain(category->GetSerial()), 0);
  const fs::path copy = fs::path(category->GetUserFolder(1)->GetPath().ToNarrow()) / "Burlap.png";
  EXPECT_TRUE(fs::exists(copy));
  EXPECT_EQ(Announced(Manager::kMessageGrainsChanged), std::vector<int64_t>{category->GetSerial()});
  // A second import of the same name keeps the file there, and one of the
  // name in other letter case makes no twin beside it.
  ASSERT_EQ(made->ImportPaperGrain(category->GetSerial()), 0);
  // A refused import still returns 0; the message shown is the sign of it. The count adds up over
  // the test, so it is 1 here and 2 after the BURLAP import.
  EXPECT_EQ(Shown().size(), 1u);
  chooser.chosen = WriteGrain("BURLAP.png", 16);
  ASSERT_EQ(made->ImportPaperGrain(category->GetSerial()), 0);
  EXPECT_EQ(Shown().size(), 2u);
  EXPECT_FALSE(fs::exists(copy.parent_path() / "BURLAP.png"));

  // A preset may name the grain by its base name, never by a path.
  for (const auto& [name, found] : {std::pair{u"Burlap", true}, std::pair{u"../Rough/Burlap", false}}) {
    CTN3CanvasPreset preset;
    // Both names are answered with 0, so only the image tells whether a grain was found. Seen from
    // inside Rough, the second name leads back to the same Burlap, so it fails for being a path
    // and not for want of a file.
    ASSERT_EQ(preset.ResolveGrainName(tCString(name)), 0);
    EXPECT_EQ(preset.GetGrainImage() != nullptr, found);
  }
}

TEST_F(CanvasPresetManagerTest, TheLibraryListsASignatureInOtherLetterCaseButImportRefusesIt) {
  CTN3ResourceCategory* category = Category(made->GetPresetCollection(), "Odd");
  ASSERT_NE(category, nullptr);
  const fs::path folder(category->GetUserFolder(1)->GetPath().ToNarrow());
  // Written as raw UTF-16 units without a terminator: 18 characters and the line end make 20
  // units, hence 2 * 20 = 40 bytes in each file.
  const std::u16string line = u"test canvas preset\r\n";
  for (const fs::path& file : {folder / "Odd.cpr", fs::path(scratch.Path("Outside.cpr"))})
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(line.data()), static_cast<std::streamsize>(2 * line.size()));
  category->ScanFiles(0);
  EXPECT_EQ(category->GetItemCount(), 1);
  chooser.chosen = scratch.Path("Outside.cpr");
  // Refusal again comes with result 0, so the test looks for the missing copy and the one message
  // shown.
  ASSERT_EQ(made->ImportCanvasPreset(category->GetSerial()), 0);
  EXPECT_FALSE(fs::exists(folder / "Outside.cpr"));
  EXPECT_EQ(Shown().size(), 1u);
}

}  // namespace
