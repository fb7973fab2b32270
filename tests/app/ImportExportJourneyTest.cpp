// Pictures brought in through the interface's import commands, and layers
// written out as pictures and channel maps, on the real backbone with a
// file chooser that answers with the test's file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "content/tracing/TracingManager.h"
#include "framework/app/App.h"
#include "framework/app/WinWindow.h"
#include "framework/app/WindowBase.h"
#include "framework/base/AppResources.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileTypeList.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "framework/imaging/ImageImport.h"
#include "framework/text/FontLibrary.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/Widget.h"
#include "paint/Layer.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerXFormState.h"
#include "paint/layers/LayerChannelImages.h"
#include "paint/layers/LayerManager.h"
#include "platform/InstalledFonts.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/paint/PaintMapTesting.h"
#include "tests/document/PsdLayeredFiles.h"
#include "tests/platform/FullDisk.h"
#include "tests/platform/ScratchFolder.h"
#include "ui/kit/KitPanes.h"
#include "ui/manager/FileChooser.h"
#include "ui/manager/ScriptControl.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kSide = 60;
constexpr uint32_t kFileImport = 0xB2DFA046u;
constexpr uint32_t kImportImageToLayer = 0xB2DFA05Du;
constexpr uint32_t kLoadTracingImage = 0xB2DFA0E6u;
constexpr uint32_t kLoadStencil = 0xB2DFA0F0u;
constexpr uint32_t kLoadCustomPicker = 0xB2DFA0C2u;
constexpr uint32_t kQueryProject = 0xFF000005u;
constexpr uint32_t kModifiedFlag = 0xFF00000Eu;

// Answers every request with the file the test names; notes the kinds.
class NamedFileChooser : public CTN3FileChooser {
 public:
  int ChooseFile(SChooseFileRequest& request) override {
    kinds.push_back(request.kind);
    if (refusal) return refusal;
    if (path.empty()) return 2;
    tCString wide;
    wide.AssignNarrow(path.c_str());
    *request.file = tCFRef(wide);
    return 0;
  }
  std::string path;
  // A failure other than a cancel (2) to answer with instead of the file.
  int refusal = 0;
  std::vector<uint32_t> kinds;
};

class RecordingScript : public CTN3ScriptControl {
 public:
  int GetMode() const override { return mode; }
  void RecordGenericCommand(const tCString&, const tCString&, const tCString&) override {}
  void RecordCommandId(const tCString&) override {}
  void RecordExportLayer(int index, const tCString& path, int channels) override {
    lines.push_back("ExportLayer " + std::to_string(index) + (channels ? " YES " : " NO ") +
                    path.ToNarrow());
  }
  int OpenScriptForPlayback(const tCFRef*) override { return 0; }
  int HasStartupState() const override { return 0; }
  tCString GetScriptVersion() const override { return tCString(); }
  tCString GetProgramVersion() const override { return tCString(); }
  int StartPlayback(int) override { return 0; }
  int mode = 0;
  std::vector<std::string> lines;
};

// The failures the interface shows with the application's box.
class NotingApp : public CApp {
 public:
  int ShowErrorMessage(int code, const tCString& detail) override {
    boxes.push_back(std::to_string(code) + " " + detail.ToNarrow());
    return 0;
  }
  std::vector<std::string> boxes;
};

// A picture with a distinct colour in each corner quarter.
std::unique_ptr<CImage> Quarters(int width, int height) {
  auto image = std::make_unique<CImage>(width, height);
  CImNav nav(image.get());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      nav.GetRow(y)[x] = x < width / 2 ? (y < height / 2 ? 0xFFC02020u : 0xFF20C020u)
                                       : (y < height / 2 ? 0xFF2020C0u : 0xFFC0C020u);
  return image;
}

constexpr PixelARGB kCyan = 0xFF10E0E0u;

std::unique_ptr<CImage> Solid(int width, int height, PixelARGB colour) {
  auto image = std::make_unique<CImage>(width, height);
  CImNav nav(image.get());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) nav.GetRow(y)[x] = colour;
  return image;
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ImportExportJourneyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.IsReady());
    scratch.SetVariable("TINTORA_HOME", TINTORA_BUILD_FOLDER);
    ASSERT_EQ(app.InitResources(), kResultSuccess);
    ASSERT_EQ(BuildCodecTables(), 0);
    ASSERT_EQ(InitFontLibrary(), 0);
    RegisterKitPanes();
    SetUIManager(&manager);
    manager.SetTransitionsOn(0);
    backdrop = new CBackdrop();
    ASSERT_EQ(app.CreateMainWindowSized(backdrop, -1, 400, 300, "Imports", 1), 0);
    backdrop->SetReady();
    manager.SetBackdrop(backdrop);
    manager.SetScriptControl(&script);
    manager.SetFileChooser(&chooser);
    tCCmdTarget::SetBackdropTarget(&manager);
    tCCmdTarget::SetBackboneTarget(&backbone);
    ASSERT_EQ(backbone.Init(), kResultSuccess);
    canvas = backbone.GetCanvas();
    canvas->SetWidget(&canvasWidget);
    CProjectInfo request;
    request.width = kSide;
    request.height = kSide;
    ASSERT_EQ(
        backbone.SendToBackbone(CDWKBackbone::kMessageNewPainting, nullptr, PayloadOf(&request)),
        0);
    Unmodify();
  }
  void TearDown() override {
    canvas->SetWidget(nullptr);
    manager.ShutDown();
    manager.SetFileChooser(nullptr);
    manager.SetScriptControl(nullptr);
    manager.SetBackdrop(nullptr);
    tCCmdTarget::SetBackboneTarget(nullptr);
    tCCmdTarget::SetBackdropTarget(nullptr);
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(100);
    SetUIManager(nullptr);
    for (int pool = 0; pool < tCAppResources::kPoolCount; ++pool)
      app.GetResources().GetPool(pool)->Clear();
    DoneFontLibrary();
    platform::ReloadInstalledFonts();
    FreeCodecTables();
  }

  void Unmodify() {
    int32_t unchanged = 0;
    backbone.SendToBackbone(kModifiedFlag, nullptr, PayloadOf(&unchanged));
  }
  // The picture written in the format of the name's extension.
  std::string WritePicture(const std::string& name, CImage& image, int dpi = 72) {
    const std::string path = scratch.Path(name);
    tCString wide;
    wide.AssignNarrow(path.c_str());
    const tCFRef file(wide);
    ImageSaveOptions options;
    options.xResolution = dpi;
    options.yResolution = dpi;
    EXPECT_EQ(SaveImageToFile(&file, &image, file.GetFileType(), options), 0) << name;
    return path;
  }
  int Run(uint32_t command, const std::string& path) {
    chooser.path = path;
    return manager.ExecuteCommand(command, {}, nullptr);
  }
  // Every failure shown, in either box.
  size_t ShownFailures() { return app.boxes.size() + headless.GetMessageBoxes().GetAsked().size(); }
  CLayerManager& Stack() { return *canvas->GetLayerManager(); }
  const CProjectInfo& Painting() { return backbone.GetProject(); }
  PixelARGB CellColour(int layer, int x, int y) {
    auto* paint = dynamic_cast<CLayer*>(Stack().GetLayer(layer));
    const CPaintCell* cell = paint ? CellAt(*paint->GetPaintCellMap(), x, y) : nullptr;
    return cell ? cell->colour : 0;
  }

  platform::headless::HeadlessPlatform headless;
  ScratchFolder scratch;
  NotingApp app;
  CTN3UIManager manager;
  CBackdrop* backdrop = nullptr;
  RecordingScript script;
  NamedFileChooser chooser;
  CWidget canvasWidget;
  CDWKBackbone backbone;
  CCanvas* canvas = nullptr;
};

// Each format's picture reaches each target; the seams of the parts still
// to come refuse once, visibly, and change nothing.
TEST_F(ImportExportJourneyTest, PicturesReachEveryTargetInEachFormat) {
  for (const char* extension : {"png", "jpg", "tif"}) {
    SCOPED_TRACE(extension);
    std::unique_ptr<CImage> picture = Quarters(80, 64);
    const std::string path = WritePicture(std::string("q.") + extension, *picture, 150);

    // A new painting of the picture's size and resolution.
    ASSERT_EQ(Run(kFileImport, path), 0);
    EXPECT_EQ(canvas->GetWidth(), 80);
    EXPECT_EQ(canvas->GetHeight(), 64);
    EXPECT_FLOAT_EQ(Painting().resolution, 150.0f);
    EXPECT_EQ(Painting().name.ToNarrow(), "q");
    EXPECT_EQ(Stack().GetLayerCount(), 1);
    EXPECT_EQ(CellColour(0, 10, 10) & 0xFFFFFFu, 0xC02020u);
    EXPECT_EQ(CellColour(0, 70, 60) & 0xFFFFFFu, 0xC0C020u);
    Unmodify();

    // A new layer above, offered for moving, lying centred on the painting.
    std::unique_ptr<CImage> small = Solid(20, 16, kCyan);
    const std::string smallPath = WritePicture(std::string("s.") + extension, *small);
    ASSERT_EQ(Run(kImportImageToLayer, smallPath), 0);
    ASSERT_EQ(Stack().GetLayerCount(), 2);
    EXPECT_EQ(Stack().GetCurrentIndex(), 1);
    EXPECT_EQ(CellColour(1, 0, 0) & 0xFFFFFFu, kCyan & 0xFFFFFFu);
    EXPECT_EQ(CellColour(1, 19, 15) & 0xFFFFFFu, kCyan & 0xFFFFFFu);
    // The layer is the picture's size, drawn through the transform the
    // user places it with, whose offset counts from the painting's middle.
    EXPECT_EQ(Stack().GetLayer(1)->GetWidth(), 20);
    SLayerXFormState* live = GetLayerBackbone()->GetLiveLayerXForm();
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->targetLayer, 1);
    EXPECT_EQ(live->relative, 1);
    EXPECT_FLOAT_EQ(live->offsetX, 0.0f);
    EXPECT_FLOAT_EQ(live->offsetY, 0.0f);
    live->Reset();

    // The tracing image, shown.
    ASSERT_EQ(Run(kLoadTracingImage, path), 0);
    auto* tracing = dynamic_cast<CTracingManager*>(canvas->GetTracing());
    ASSERT_NE(tracing, nullptr);
    EXPECT_EQ(tracing->IsShown(), 1);
    ASSERT_NE(tracing->GetImage(), nullptr);
    EXPECT_EQ(tracing->GetImage()->GetWidth(), 80);

    // Stencils are not made yet: one box. The custom picker is taken.
    const int layers = Stack().GetLayerCount();
    for (const uint32_t command : {kLoadStencil, kLoadCustomPicker}) {
      const size_t before = ShownFailures();
      EXPECT_EQ(Run(command, path), 0);
      EXPECT_EQ(ShownFailures(), before + (command == kLoadStencil ? 1 : 0)) << std::hex << command;
    }
    EXPECT_EQ(Stack().GetLayerCount(), layers);
    Unmodify();
  }
}

// A picture outside a painting's sides makes no painting, one too wide for
// a layer no layer; both say so.
TEST_F(ImportExportJourneyTest, PicturesOutsideTheSidesAreRefusedBeforeDecoding) {
  std::unique_ptr<CImage> dot = Quarters(1, 1);
  std::unique_ptr<CImage> strip = Quarters(40000, 10);
  const std::string dotPath = WritePicture("dot.png", *dot);
  const std::string stripPath = WritePicture("strip.png", *strip);
  struct SCase {
    uint32_t command;
    std::string path;
    std::string shown;
  } cases[] = {
      {kFileImport, dotPath, "16 The file could not be opened or read."},
      {kFileImport, stripPath, "16 The file could not be opened or read."},
      {kImportImageToLayer, stripPath, "6 The file holds no picture that can be read or written."},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.path);
    app.boxes.clear();
    EXPECT_EQ(Run(c.command, c.path), 0);
    EXPECT_EQ(canvas->GetWidth(), kSide);
    EXPECT_EQ(Stack().GetLayerCount(), 1);
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0], c.shown);
  }
  // The strip fits a layer's bounds in one direction only: the layer
  // import is refused by its width, the image is never kept.
  tCFile stream;
  tCString wide;
  wide.AssignNarrow(stripPath.c_str());
  const tCFRef file(wide);
  ASSERT_EQ(stream.OpenExisting(&file, kFileRead), 0);
  CImage image;
  EXPECT_EQ(LoadImageWithin(&stream, &image, nullptr, ImageSideBounds{1, 32000}), 6);
  EXPECT_FALSE(image.HasPixels());
}

// A PSD file opens as a layered painting, which is then not yet saved.
TEST_F(ImportExportJourneyTest, ImportedPsdOpensAsAModifiedPainting) {
  std::unique_ptr<CImage> picture = Quarters(64, 50);
  const std::string path = WritePicture("flat.psd", *picture);
  ASSERT_EQ(Run(kFileImport, path), 0);
  EXPECT_EQ(canvas->GetWidth(), 64);
  int32_t modified = 0;
  backbone.QueryBackbone(kModifiedFlag, nullptr, PayloadOf(&modified));
  EXPECT_EQ(modified, 1);
  // A damaged one opens nothing and leaves the painting as it was.
  Unmodify();
  const std::string damaged = scratch.WriteFile("damaged.psd", "8BPS but nothing after it");
  EXPECT_EQ(Run(kFileImport, damaged), 0);
  EXPECT_EQ(canvas->GetWidth(), 64);
  backbone.QueryBackbone(kModifiedFlag, nullptr, PayloadOf(&modified));
  EXPECT_EQ(modified, 0);
  // One whose layer section counts no layers brings its merged picture.
  psd_files::File layerless;
  layerless.mergedValue = 0x80;
  app.boxes.clear();
  ASSERT_EQ(Run(kFileImport, scratch.WriteFile("layerless.psd", psd_files::Bytes(layerless))), 0);
  EXPECT_EQ(canvas->GetWidth(), layerless.width);
  EXPECT_EQ(Stack().GetLayerCount(), 1);
  EXPECT_EQ(CellColour(0, 10, 10), 0xFF808080u);
  EXPECT_TRUE(app.boxes.empty());
  backbone.QueryBackbone(kModifiedFlag, nullptr, PayloadOf(&modified));
  EXPECT_EQ(modified, 1);
}

// While a script records, a new painting from a file would end the
// recording's painting: the question is asked and nothing is imported.
TEST_F(ImportExportJourneyTest, FileImportWhileRecordingAsksAndImportsNothing) {
  std::unique_ptr<CImage> picture = Quarters(80, 64);
  const std::string path = WritePicture("q.png", *picture);
  for (const int mode : {1, 2}) {
    script.mode = mode;
    chooser.kinds.clear();
    EXPECT_EQ(Run(kFileImport, path), 0);
    EXPECT_EQ(canvas->GetWidth(), kSide);
    EXPECT_TRUE(chooser.kinds.empty()) << "no file was asked for";
  }
}

constexpr uint32_t kAddNewLayer = 0xB2DFA051u;

// Layer 1, above the painting's opaque first layer, is exported.
class LayerExportTest : public ImportExportJourneyTest {
 protected:
  void SetUp() override {
    ImportExportJourneyTest::SetUp();
    ASSERT_EQ(manager.ExecuteCommand(kAddNewLayer, {}, nullptr), 0);
    ASSERT_EQ(Stack().GetLayerCount(), 2);
  }
  // Layer 1 painted with a relief-bearing square, the rest empty.
  void PaintLayer() {
    auto* paint = dynamic_cast<CLayer*>(Stack().GetLayer(1));
    ASSERT_NE(paint, nullptr);
    for (int y = 10; y < 30; ++y)
      for (int x = 12; x < 40; ++x)
        PutCell(*paint->GetPaintCellMap(), x, y,
                {0xFF4080C0u, static_cast<uint16_t>(100 + x), static_cast<uint8_t>(2 * y), 77});
  }
  std::unique_ptr<CImageBase> Read(const std::string& path, int bits) {
    std::unique_ptr<CImageBase> image;
    if (bits == 32)
      image = std::make_unique<CImage>();
    else
      image = std::make_unique<CImage8>();
    tCString wide;
    wide.AssignNarrow(path.c_str());
    const tCFRef file(wide);
    EXPECT_EQ(LoadImageFromFile(&file, image.get(), nullptr), 0) << path;
    return image;
  }
  static std::vector<uint8_t> Pixels(CImageBase& image) {
    CImNavBase nav(&image);
    std::vector<uint8_t> bytes;
    const int rowBytes = image.GetWidth() * image.GetBitsPerElement() / 8;
    for (int y = 0; y < nav.GetHeight(); ++y) {
      const uint8_t* row = nav.GetRowBytesAt(y);
      bytes.insert(bytes.end(), row, row + rowBytes);
    }
    return bytes;
  }
  int Export(const std::string& name, int channels) {
    tCString wide;
    wide.AssignNarrow(scratch.Path(name).c_str());
    const tCFRef file(wide);
    return manager.ExportLayer(1, &file, channels);
  }
};

// The colour and its three maps come back from the files as the layer
// stack made them; only a format with transparency keeps it.
TEST_F(LayerExportTest, ChannelsComeBackAsMadeAndOnlySomeFormatsKeepTransparency) {
  PaintLayer();
  for (const int flatten : {0, 1}) {
    SCOPED_TRACE(flatten);
    CImage colour;
    CImage8 maps[3];
    CImageBase* images[4] = {&colour, &maps[0], &maps[1], &maps[2]};
    SChannelImageRequest request;
    request.layer = 1;
    request.images = images;
    request.flatten = flatten;
    ASSERT_EQ(Stack().MakeChannelImages(&request), 0);
    // A format without transparency that keeps pixels exactly: the BMP.
    const std::string written = flatten ? "x.bmp" : "x.png";
    ASSERT_EQ(Export(written, 1), 0);
    const std::string stem = scratch.Path(written.substr(0, 1));
    const std::string ext = written.substr(1);
    const char* suffixes[] = {"", "_bm", "_sh", "_rf"};
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(suffixes[k]);
      std::unique_ptr<CImageBase> back = Read(stem + suffixes[k] + ext, k == 0 ? 32 : 8);
      ASSERT_EQ(back->GetWidth(), kSide);
      EXPECT_EQ(Pixels(*back), Pixels(*images[k]));
    }
    std::unique_ptr<CImageBase> back = Read(stem + ext, 32);
    CImNav nav(static_cast<CImage*>(back.get()));
    EXPECT_EQ(nav.GetRow(0)[0] >> 24, flatten ? 255u : 0u) << "the paper where nothing is";
  }
}

// The single picture: the layer's colours, the paper behind them only in a
// format without transparency; the export is recorded while recording.
TEST_F(LayerExportTest, OnePictureAndItsRecording) {
  PaintLayer();
  script.mode = 1;
  ASSERT_EQ(Export("one.png", 0), 0);
  std::unique_ptr<CImageBase> back = Read(scratch.Path("one.png"), 32);
  CImNav nav(static_cast<CImage*>(back.get()));
  EXPECT_EQ(nav.GetRow(20)[20], 0xFF4080C0u);
  EXPECT_EQ(nav.GetRow(0)[0] >> 24, 0u);
  ASSERT_EQ(script.lines.size(), 1u);
  EXPECT_EQ(script.lines[0],
            "ExportLayer 1 NO " + scratch.Path("one.png"));
  ASSERT_EQ(Export("one.bmp", 0), 0);
  std::unique_ptr<CImageBase> flat = Read(scratch.Path("one.bmp"), 32);
  CImNav flatNav(static_cast<CImage*>(flat.get()));
  EXPECT_EQ(flatNav.GetRow(0)[0] >> 24, 255u);
  EXPECT_EQ(flatNav.GetRow(20)[20], 0xFF4080C0u);
}

// A failed export leaves a file already there as it was, byte for byte.
TEST_F(LayerExportTest, AFailedExportLeavesTheFileThere) {
  constexpr uint32_t kAddLayerGroup = 0xB2DFA05Fu;
  ASSERT_EQ(manager.ExecuteCommand(kAddLayerGroup, {}, nullptr), 0);
  int group = -1;
  for (int i = 0; i < Stack().GetLayerCount(); ++i)
    if (Stack().GetLayer(i)->GetKind() != CLayerBase::kKindPaint) group = i;
  ASSERT_GE(group, 0);
  const std::string old = "not a picture, but the user's";
  struct SCase {
    std::string name;
    int layer;
    int channels;
    int result;
  } cases[] = {
      {"kept.xyz", 1, 0, 6},      // no format of that name: refused before anything
      {"kept.png", group, 1, 6},  // a group's structure holds no paint to split
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    scratch.WriteFile(c.name, old);
    tCString wide;
    wide.AssignNarrow(scratch.Path(c.name).c_str());
    const tCFRef file(wide);
    EXPECT_EQ(manager.ExportLayer(c.layer, &file, c.channels), c.result);
    EXPECT_EQ(Bytes(scratch.Path(c.name)), old);
    EXPECT_FALSE(std::filesystem::exists(scratch.Path("kept_bm.png")));
  }
  EXPECT_TRUE(script.lines.empty()) << "nothing recorded";
}

// A file the system refuses is named with the system's reason, not taken
// for a file without a picture; the export stops there with the write's
// code and is not recorded.
TEST_F(LayerExportTest, AFileTheSystemRefusesIsNamedWithItsReason) {
  PaintLayer();
  script.mode = 1;
  std::filesystem::create_directory(scratch.Path("taken_sh.png"));
  const struct {
    std::string name;
    int channels;
    std::string refused;
  } cases[] = {
      {"gone/one.png", 0, "gone/one.png"},
      {"taken.png", 1, "taken_sh.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = ShownFailures();
    EXPECT_EQ(Export(c.name, c.channels), kResultOpenFailed);
    ASSERT_EQ(ShownFailures(), before + 1);
    ASSERT_FALSE(headless.GetMessageBoxes().GetAsked().empty());
    const std::string told =
        tCString(headless.GetMessageBoxes().GetAsked().back().text.c_str()).ToNarrow();
    EXPECT_NE(told.find(scratch.Path(c.refused)), std::string::npos) << told;
    EXPECT_NE(told.find(c.channels ? "Is a directory" : "No such file or directory"),
              std::string::npos)
        << told;
  }
  EXPECT_FALSE(std::filesystem::exists(scratch.Path("taken_rf.png"))) << "the export stopped";
  // The command says it once, with the reason, not also as a file without
  // a picture.
  constexpr uint32_t kExportLayerCommand = 0xB2DFA144u;
  chooser.path = scratch.Path("gone/asked.png");
  const size_t before = ShownFailures();
  EXPECT_EQ(manager.ExecuteCommand(kExportLayerCommand, CommandParameter::Integer(1), nullptr), 0);
  ASSERT_EQ(ShownFailures(), before + 1);
  const std::string told =
      tCString(headless.GetMessageBoxes().GetAsked().back().text.c_str()).ToNarrow();
  EXPECT_NE(told.find(chooser.path + "\nNo such file or directory"), std::string::npos) << told;
  EXPECT_TRUE(script.lines.empty()) << "nothing recorded";
}

// Bytes the disk refuses after the file was made (a full disk) are told
// as a refused file is, with the file and the system's reason, once, also
// through the command; a failed file choice keeps its own text.
TEST_F(LayerExportTest, BytesTheDiskRefusesAreNamedWithTheReason) {
  PaintLayer();
  script.mode = 1;
  constexpr uint32_t kExportLayerCommand = 0xB2DFA144u;
  chooser.path = scratch.Path("asked.png");
  const struct {
    const char* name;
    std::function<int()> run;
    int result;
    std::string file;
  } cases[] = {
      {"export", [&] { return Export("full.png", 0); }, kResultReadWriteFailed,
       scratch.Path("full.png")},
      {"channels", [&] { return Export("maps.png", 1); }, kResultReadWriteFailed,
       scratch.Path("maps.png")},
      {"command",
       [&] {
         return manager.ExecuteCommand(kExportLayerCommand, CommandParameter::Integer(1), nullptr);
       },
       0, chooser.path},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = ShownFailures();
    {
      const CFullDisk full(16);
      EXPECT_EQ(c.run(), c.result);
    }
    ASSERT_EQ(ShownFailures(), before + 1);
    ASSERT_FALSE(headless.GetMessageBoxes().GetAsked().empty());
    const std::string told =
        tCString(headless.GetMessageBoxes().GetAsked().back().text.c_str()).ToNarrow();
    EXPECT_NE(told.find(c.file + "\nFile too large"), std::string::npos) << told;
    EXPECT_FALSE(std::filesystem::exists(c.file)) << "no part of the picture is left";
  }
  EXPECT_TRUE(script.lines.empty()) << "nothing recorded";

  chooser.refusal = kResultOpenFailed;
  const size_t before = app.boxes.size();
  EXPECT_EQ(manager.ExecuteCommand(kExportLayerCommand, CommandParameter::Integer(1), nullptr), 0);
  ASSERT_EQ(app.boxes.size(), before + 1);
  tCString choiceFailed;
  app.GetString(choiceFailed, static_cast<int>(3000000238u));
  EXPECT_EQ(app.boxes.back(), "16 " + choiceFailed.ToNarrow());
}

// The painting printed on the headless page: at its resolution, within 90
// percent of the page, centred, the page's picture the composite itself.
TEST_F(ImportExportJourneyTest, PrintingLaysTheCompositeOnThePage) {
  struct SCase {
    float resolution;
    double scale;
    double x, y;
  } cases[] = {
      {72.0f, 0.9 * 4961 / 800, 2480 - 2232, 3508 - 1674},
      {300.0f, 2.0, 2480 - 800, 3508 - 600},
  };
  platform::headless::RecordingPrinter& printer = headless.GetPrinter();
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.resolution);
    CProjectInfo request;
    request.width = 800;
    request.height = 600;
    request.resolution = c.resolution;
    ASSERT_EQ(
        backbone.SendToBackbone(CDWKBackbone::kMessageNewPainting, nullptr, PayloadOf(&request)),
        0);
    auto* paint = dynamic_cast<CLayer*>(Stack().GetLayer(0));
    for (int y = 100; y < 200; ++y)
      for (int x = 300; x < 500; ++x)
        PutCell(*paint->GetPaintCellMap(), x, y, {0xFF2060A0u, 30, 0, 0});
    ASSERT_EQ(canvas->RenderLayers(-1), 0);
    printer.pages.clear();
    backbone.SendToBackbone(CDWKBackbone::kMessagePrint, nullptr, 0);
    ASSERT_EQ(printer.pages.size(), 1u);
    const auto& page = printer.pages[0];
    EXPECT_TRUE(page.dialogShown);
    EXPECT_NEAR(page.placement.scaleX, c.scale, 1e-6);
    EXPECT_NEAR(page.placement.scaleY, c.scale, 1e-6);
    EXPECT_EQ(page.placement.x, c.x);
    EXPECT_EQ(page.placement.y, c.y);
    CImNav composite(canvas->GetCompositeImage());
    ASSERT_EQ(page.width, composite.GetWidth());
    ASSERT_EQ(page.height, composite.GetHeight());
    size_t differing = 0;
    for (int y = 0; y < page.height; ++y)
      for (int x = 0; x < page.width; ++x)
        differing += page.pixels[static_cast<size_t>(y * page.width + x)] != composite.GetRow(y)[x];
    EXPECT_EQ(differing, 0u);
    EXPECT_NE(page.pixels[150 * 800 + 400], page.pixels[10 * 800 + 10]) << "the paint shows";
  }
  // A cancelled dialog prints nothing and says nothing.
  printer.accept = false;
  printer.pages.clear();
  app.boxes.clear();
  backbone.SendToBackbone(CDWKBackbone::kMessagePrint, nullptr, 0);
  EXPECT_TRUE(printer.pages.empty());
  EXPECT_TRUE(app.boxes.empty());
}

}  // namespace
