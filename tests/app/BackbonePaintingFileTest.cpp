// A painting saved and opened through the backbone's messages alone: the
// cells come back byte for byte, the flattened painting exports as an
// image, and a damaged copy of the file leaves the open painting as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/DWKBackbone.h"
#include "app/RestartPaintingClaim.h"
#include "content/library/ContentFolders.h"
#include "canvas/Canvas.h"
#include "content/tracing/TracingManager.h"
#include "framework/app/App.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/base/MemFile.h"
#include "framework/base/StringFileWriter.h"
#include "framework/base/Progress.h"
#include "framework/imaging/ImNav.h"
#include "framework/widgets/Backdrop.h"
#include "document/PaintingWriter.h"
#include "paint/CanvasInfo.h"
#include "paint/Layer.h"
#include "script/recorder/ScriptManager.h"
#include "paint/layers/LayerMessages.h"
#include "paint/cells/PaintCellTile.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/app/CurrentLayerCells.h"
#include "tests/paint/PaintMapTesting.h"
#include "tests/platform/FileContent.h"
#include "tests/platform/ScratchFolder.h"
#include "tools/base/StrokeTarget.h"
#include "tools/base/ToolBase.h"
#include "ui/manager/FileChooser.h"
#include "ui/manager/UIManager.h"

namespace {

// Half the height of the 300 pixel high painting that NewPainting makes, so strokes run across its
// middle.
constexpr int kRow = 150;

// Collects error boxes instead of showing them, code and detail at the same index. An empty list
// proves that an operation stayed silent, a list of one that the failure was told exactly once.
class ReportingApp : public CApp {
 public:
  int ShowErrorMessage(int code, const tCString& detail) override {
    reports.push_back(code);
    details.push_back(detail);
    return 0;
  }
  std::vector<int> reports;
  std::vector<tCString> details;
};

tCString Text(const std::string& narrow) {
  tCString text;
  text.AssignNarrow(narrow.c_str());
  return text;
}

// Only the position along the row and the pressure vary; y stays on kRow, so every stroke of these
// tests is a level line.
SStrokePoint PenAt(float x, float pressure) {
  SStrokePoint p;
  p.x = x;
  p.y = static_cast<float>(kRow);
  p.pressure = pressure;
  p.flags = 1;
  return p;
}

// A main window whose canvas widget shows the backbone's canvas.
class BackbonePaintingFileTest : public ScratchFolderTest {
 protected:
  // The scratch folder is set up before anything else. The canvas gets its widget directly and no
  // pen input is scripted here: Drag calls the current tool itself.
  void SetUp() override {
    ScratchFolderTest::SetUp();
    backdrop = new CBackdrop();
    ASSERT_EQ(app.CreateMainWindowSized(backdrop, -1, 800, 600, "Tintora", 1), 0);
    shown = new CWidget();
    shown->SetId(CCanvas::kCanvasWidgetId);
    shown->SetSize(800, 600, 0);
    shown->SetVisible(1, 0);
    backdrop->AddChild(shown, 0);
    ASSERT_EQ(backbone.Init(), kResultSuccess);
    canvas = backbone.GetCanvas();
    canvas->SetWidget(shown);
    platform::headless::RunUntilIdle(1000);
  }
  // The members are destroyed only after TearDown, so the window goes and the loop runs dry while
  // the canvas and backbone still exist.
  void TearDown() override {
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(1000);
  }

  // The size is fixed at 400 x 300, which holds the row and the drags from 50 to 350 that the
  // tests make.
  void NewPainting() {
    CProjectInfo request;
    request.width = 400;
    request.height = 300;
    ASSERT_EQ(Send(CDWKBackbone::kMessageNewPainting, request), 0);
    // As the canvas does when it hears the message, once it does.
    ASSERT_EQ(canvas->SetUpForSize(request), 0);
  }
  int Send(uint32_t code, CProjectInfo& request) {
    return backbone.SendToBackbone(code, nullptr, PayloadOf(&request));
  }
  // Serves saving and opening alike; the code decides which. Each request carries the name
  // Harbour, which the tests look for in the project afterwards. The result is the backbone's own:
  // 0, or the code of the failure.
  int FileMessage(uint32_t code, const std::string& path) {
    CProjectInfo request;
    request.name = u"Harbour";
    request.file = tCFRef(Text(path));
    return Send(code, request);
  }

  // A drag along the row as the canvas hands it to the current tool, kept
  // for undo as one step.
  void Drag(float from, float to) {
    CToolBase* const tool = backbone.GetCurrentTool();
    ASSERT_NE(tool, nullptr);
    CLayerManager& layers = *canvas->GetLayerManager();
    auto* const layer = dynamic_cast<CLayer*>(layers.GetCurrentLayer());
    ASSERT_NE(layer, nullptr);
    CImNav8 grain(canvas->GetBlankGrain());
    SStrokeTarget target;
    target.layer = layer;
    target.paintCells = layer->GetPaintCellMap();
    target.grain = &grain;
    // Opened before the first point and closed after the last, so that all cells the stroke
    // changes fall into one undo record.
    canvas->BeginUndoRecord(0);
    ASSERT_EQ(tool->StrokeStart(canvas, target, PenAt(from, 0.8f)), 0);
    // A point every 2.5 cells with 8 ms between them. From 50 to 350 that is 52.5, 55 and so on,
    // 120 points, the last one at 350, where the stroke also ends.
    for (float x = from + 2.5f; x <= to; x += 2.5f) {
      headless.GetClock().AdvanceMilliseconds(8);
      SStrokePoint p = PenAt(x, 0.8f);
      ASSERT_EQ(tool->StrokePoint(canvas, target, &p, 1), 0);
    }
    ASSERT_EQ(tool->StrokeEnd(canvas, target, PenAt(to, 0.8f)), 0);
    canvas->EndUndoRecord();
    // The drag goes past the canvas's own input handling, so the word that the layer changed is
    // sent here; the tests then expect the painting to count as modified.
    canvas->SendToBackbone(CDWKBackbone::kMessageLayerChanged, canvas, layers.GetCurrentIndex());
  }

  std::vector<unsigned char> CellBytes() { return CurrentLayerCellBytes(canvas); }
  // The answer starts as -1, so a message nobody answers can be told from a real 0 or 1.
  int Query(uint32_t code) {
    int32_t answer = -1;
    backbone.QueryBackbone(code, nullptr, PayloadOf(&answer));
    return answer;
  }
  int Modified() { return Query(CDWKBackbone::kMessageModifiedFlag); }

  // A painted stroke saved to the scratch folder; its cells.
  std::vector<unsigned char> PaintAndSave(const std::string& path) {
    NewPainting();
    // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and compiles
    // only in functions that return void.
    EXPECT_EQ(backbone.SendToBackbone(CDWKBackbone::kMessagePickTool, nullptr, 4900), 0);
    EXPECT_EQ(backbone.SendToBackbone(0xF1000002u, nullptr, 0xFFFF0000u), 0);
    Drag(50.0f, 350.0f);
    EXPECT_EQ(FileMessage(CDWKBackbone::kMessageSavePainting, path), 0);
    return CellBytes();
  }

  // The platform is declared first, so it is there before the app and the backbone are built and
  // is destroyed after them.
  platform::headless::HeadlessPlatform headless;
  ReportingApp app;
  CBackdrop* backdrop = nullptr;
  CWidget* shown = nullptr;
  CDWKBackbone backbone;
  CCanvas* canvas = nullptr;
};

// One good round, then a failing one. The painting is saved, opened over an empty one, exported
// and painted on; then a cut copy is opened, which has to leave the cells, the modified flag, the
// undo step and the project's file as they were.
TEST_F(BackbonePaintingFileTest, ASavedPaintingOpensCellForCellAndADamagedCopyChangesNothing) {
  const std::string path = scratch.Path("harbour.ptg");
  const std::vector<unsigned char> painted = PaintAndSave(path);
  EXPECT_EQ(Modified(), 0);
  EXPECT_EQ(backbone.GetProject().file.GetPathCopy(), Text(path));
  const std::string cut = scratch.Path("cut.ptg");
  std::filesystem::copy_file(path, cut);
  // Half of the file keeps a proper beginning, so the open gets under way and fails while reading.
  // That is why kResultReadWriteFailed is expected below, and not the code for a file that is no
  // painting.
  std::filesystem::resize_file(cut, std::filesystem::file_size(path) / 2);

  NewPainting();
  // Without this difference the comparison after the open would hold even if the open did nothing.
  ASSERT_NE(CellBytes(), painted) << "the new painting is empty";
  ASSERT_EQ(FileMessage(CDWKBackbone::kMessageOpenPainting, path), 0);
  EXPECT_EQ(CellBytes(), painted);
  EXPECT_EQ(Modified(), 0);
  EXPECT_EQ(backbone.GetProject().name, tCString(u"Harbour"));
  EXPECT_TRUE(app.reports.empty());
  tCFRef exported(Text(scratch.Path("harbour.png")));
  ASSERT_EQ(backbone.SendToBackbone(CDWKBackbone::kMessageExportPainting, nullptr,
                                    PayloadOf(&exported)),
            0);
  std::ifstream png(scratch.Path("harbour.png"), std::ios::binary);
  std::string signature(4, '\0');
  png.read(signature.data(), 4);
  // Only the first four bytes of the PNG signature are compared, which shows the kind of file and
  // not its pixels. The string starts as zero bytes, so a file that is missing or too short fails
  // here too.
  EXPECT_EQ(signature, "\x89PNG");

  // A stroke after the open gives the history a step to keep.
  Drag(50.0f, 200.0f);
  const std::vector<unsigned char> before = CellBytes();
  ASSERT_EQ(Query(CDWKBackbone::kMessageCanUndo), 1);
  EXPECT_EQ(FileMessage(CDWKBackbone::kMessageOpenPainting, cut), kResultReadWriteFailed);
  EXPECT_EQ(app.reports, std::vector<int>{kResultReadWriteFailed});
  EXPECT_EQ(CellBytes(), before);
  // The flag comes from the stroke made after the first open; an open that fails must not clear
  // it.
  EXPECT_EQ(Modified(), 1);
  EXPECT_EQ(Query(CDWKBackbone::kMessageCanUndo), 1);
  EXPECT_EQ(backbone.GetProject().file.GetPathCopy(), Text(path));
}

// The view a painting was saved with comes back on open where the window
// can show it; elsewhere the painting is fitted into the window.
TEST_F(BackbonePaintingFileTest, TheSavedViewComesBackUnlessTheWindowCannotShowIt) {
  struct Case {
    std::string what;
    float zoom;
    float turns;
    tCPoint topLeft;
    int shown;
  };
  const std::string path = scratch.Path("view.ptg");
  // The window is 800 x 600. A corner at (100, 120) lies inside it and the view is expected back;
  // one at (5000, 4000) lies far outside. At a zoom of 1e-4 the 400 pixel wide painting would be
  // 0.04 pixels across. The last two therefore expect the fitted view.
  for (const Case& c : {Case{"inside the window", 0.5f, 0.125f, {100, 120}, 1},
                        Case{"beyond the window", 1.0f, 0.0f, {5000, 4000}, 0},
                        Case{"zoomed to less than a pixel", 1e-4f, 0.0f, {30, 40}, 0}}) {
    NewPainting();
    ASSERT_EQ(backbone.SendToBackbone(CCanvas::kMessageFitView, nullptr, 0), 0);
    // Taken before the view is changed, as the measure for the cases in which the open has to fit
    // the painting instead.
    const float fitZoom = canvas->GetZoom();
    const tCRect fitView = canvas->GetViewRect();
    ASSERT_EQ(canvas->SetRotation(c.turns, 0), 0);
    ASSERT_EQ(canvas->SetZoom(c.zoom, 0), 0);
    canvas->SetViewOrigin(c.topLeft.x, c.topLeft.y, 0);
    ASSERT_EQ(FileMessage(CDWKBackbone::kMessageSavePainting, path), 0) << c.what;
    // Zoom, origin and flips are moved away from the saved values, so the open has to set them;
    // values merely left standing would not pass.
    ASSERT_EQ(canvas->SetZoom(2.0f, 0), 0);
    canvas->SetViewOrigin(-7, -9, 0);
    canvas->SetFlips(1, 1);

    ASSERT_EQ(FileMessage(CDWKBackbone::kMessageOpenPainting, path), 0) << c.what;
    if (c.shown) {
      EXPECT_FLOAT_EQ(canvas->GetZoom(), c.zoom) << c.what;
      EXPECT_FLOAT_EQ(canvas->GetRotation(), c.turns) << c.what;
      EXPECT_EQ(canvas->GetViewRect().TopLeft(), c.topLeft) << c.what;
      EXPECT_EQ(canvas->GetFlipHorizontal() + canvas->GetFlipVertical(), 0) << c.what;
    } else {
      // The fallback is a whole fitted view: the saved rotation is dropped as well, not only the
      // zoom or origin that could not be shown.
      EXPECT_FLOAT_EQ(canvas->GetZoom(), fitZoom) << c.what;
      EXPECT_FLOAT_EQ(canvas->GetRotation(), 0.0f) << c.what;
      EXPECT_EQ(canvas->GetViewRect(), fitView) << c.what;
    }
  }
  EXPECT_TRUE(app.reports.empty());
}

// The smallest painting the backbone makes is one its file opens again.
TEST_F(BackbonePaintingFileTest, TheSmallestPaintingMadeOpensAgain) {
  CProjectInfo request;
  // Fifty is also the width to which a narrower image is widened when it becomes a painting, as a
  // later test checks.
  request.width = 50;
  request.height = 50;
  ASSERT_EQ(Send(CDWKBackbone::kMessageNewPainting, request), 0);
  const std::string path = scratch.Path("least.ptg");
  ASSERT_EQ(FileMessage(CDWKBackbone::kMessageSavePainting, path), 0);
  // A painting of 400 x 300 comes in between, so the 50 found below can only have come from the
  // file.
  NewPainting();
  ASSERT_EQ(FileMessage(CDWKBackbone::kMessageOpenPainting, path), 0);
  EXPECT_EQ(backbone.GetProject().width, 50);
  EXPECT_EQ(backbone.GetProject().height, 50);
  EXPECT_TRUE(app.reports.empty());
}

// The painting a recording began with reads onto the current painting; a
// cut copy is refused without a box and changes nothing.
TEST_F(BackbonePaintingFileTest, ARecordingsStartStateReadsOntoThePainting) {
  const std::string path = scratch.Path("start.ptg");
  const std::vector<unsigned char> painted = PaintAndSave(path);
  std::ifstream in(path, std::ios::binary);
  // The empty braces are the end iterator, so the whole file is read as a range of bytes.
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};

  NewPainting();
  const std::vector<unsigned char> empty = CellBytes();
  EXPECT_EQ(backbone.ApplyStartupFeatures(nullptr, 1.0f), kResultBadParameter);
  tCMemFile cut;
  ASSERT_EQ(cut.Write(bytes.data(), static_cast<int>(bytes.size() / 2)), 0);
  // Rewound after the write, so that reading begins at the first byte.
  ASSERT_EQ(cut.SetPosition(0), 0);
  EXPECT_NE(backbone.ApplyStartupFeatures(&cut, 1.0f), kResultSuccess);
  // The stream was cut in its middle, so this also shows that nothing read before the failure
  // stays on the painting.
  EXPECT_EQ(CellBytes(), empty);
  EXPECT_TRUE(app.reports.empty());

  tCMemFile whole;
  ASSERT_EQ(whole.Write(bytes.data(), static_cast<int>(bytes.size())), 0);
  ASSERT_EQ(whole.SetPosition(0), 0);
  EXPECT_EQ(backbone.ApplyStartupFeatures(&whole, 1.0f), kResultSuccess);
  EXPECT_EQ(CellBytes(), painted);
}

// The canvas paper travels in the first layer's record: its colour, grain
// scale and depth and its grain image, both in a painting file and in a
// recording's start state.
TEST_F(BackbonePaintingFileTest, TheCanvasPaperComesBackWithThePainting) {
  const std::string path = scratch.Path("paper.ptg");
  // Puts a paper on the canvas whose every part can be recognised. The grain is 16 x 8 with x * 16
  // + y in each byte: all 128 values differ and the largest is 15 * 16 + 7 = 247, so a shifted or
  // transposed image shows up.
  const auto SetPaper = [&] {
    CImage8 grain(16, 8);
    uint8_t* bits = nullptr;
    ASSERT_EQ(grain.LockAllPixels(&bits), 0);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x)
        bits[y * grain.GetRowBytes() + x] = static_cast<uint8_t>(x * 16 + y);
    grain.UnlockAllPixels();
    CCanvasInfo paper;
    // The present settings are read first, so the fields not set below go back as they were.
    QueryPaperSettings(backbone, &paper, kCanvasPaper);
    paper.colour = 0xFFC0A080u;
    paper.grainScale = 1.25f;
    paper.grainDepth = 0.8f;
    paper.grainImage = &grain;
    ASSERT_EQ(SendPaperSettings(backbone, &paper, kCanvasPaper), 0);
  };
  const auto ExpectPaper = [&](const char* how) {
    CCanvasInfo paper;
    ASSERT_EQ(QueryPaperSettings(backbone, &paper, kCanvasPaper), 0) << how;
    EXPECT_EQ(paper.colour, 0xFFC0A080u) << how;
    EXPECT_FLOAT_EQ(paper.grainScale, 1.25f) << how;
    EXPECT_FLOAT_EQ(paper.grainDepth, 0.8f) << how;
    ASSERT_NE(paper.grainImage, nullptr) << how;
    ASSERT_EQ(paper.grainImage->GetWidth(), 16) << how;
    ASSERT_EQ(paper.grainImage->GetHeight(), 8) << how;
    uint8_t* bits = nullptr;
    ASSERT_EQ(paper.grainImage->LockAllPixels(&bits), 0) << how;
    // The image tells its own row length, which may be more than its width of 16; the offsets
    // below need it. Column 3 of row 5 should hold 53, and the last pixel 247.
    const int row = paper.grainImage->GetRowBytes();
    EXPECT_EQ(bits[5 * row + 3], 3 * 16 + 5) << how;
    EXPECT_EQ(bits[7 * row + 15], 15 * 16 + 7) << how;
    paper.grainImage->UnlockAllPixels();
  };

  const std::vector<unsigned char> painted = PaintAndSave(path);
  // Set only now, since PaintAndSave begins with a new painting. The file saved there lacks this
  // paper, hence the second save to the same path.
  SetPaper();
  ASSERT_EQ(FileMessage(CDWKBackbone::kMessageSavePainting, path), 0);
  tCMemFile start;
  // The start state is written from the same painting as the file, before NewPainting replaces it,
  // so both ways back can be held against the same cells and paper.
  ASSERT_EQ(WritePaintingStream(&backbone.GetPaintingHost(), &start, 0xFFFF), 0);

  NewPainting();
  ASSERT_EQ(FileMessage(CDWKBackbone::kMessageOpenPainting, path), 0);
  ExpectPaper("painting file");
  EXPECT_EQ(CellBytes(), painted);

  NewPainting();
  ASSERT_EQ(start.SetPosition(0), 0);
  ASSERT_EQ(backbone.ApplyStartupFeatures(&start, 1.0f), 0);
  ExpectPaper("start state");
  EXPECT_EQ(CellBytes(), painted);
  EXPECT_TRUE(app.reports.empty());
}

// A recording running or paused while the painting is saved travels in the
// file and goes on, recording, when the painting is opened again.
TEST_F(BackbonePaintingFileTest, ARecordingTravelsInsideTheSavedPainting) {
  CScriptManager& script = backbone.GetScriptManager();
  const auto Bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>{std::istreambuf_iterator<char>(in), {}};
  };
  for (const int mode : {kScriptIdle, kScriptRecording, kScriptRecordingPaused}) {
    SCOPED_TRACE(mode);
    const std::string path = scratch.Path("recorded" + std::to_string(mode) + ".ptg");
    NewPainting();
    // Ends what the round before left running, so each mode starts from no recording at all.
    script.Reset();
    std::vector<char> recorded;
    if (mode != kScriptIdle) {
      ASSERT_EQ(script.WriteScriptHeader(0), 0);
      script.RecordCommandId(u"Flatten");
      if (mode == kScriptRecordingPaused) { ASSERT_EQ(script.SetPaused(1), 0); }
      // Read after the pause and before the save, so these are the bytes of the recording as the
      // painting file should carry it.
      recorded = Bytes(script.GetRecordingFile()->GetPath().ToNarrow());
    }
    ASSERT_EQ(FileMessage(CDWKBackbone::kMessageSavePainting, path), 0);
    // As a new run of the program opens it.
    script.Reset();
    NewPainting();
    ASSERT_EQ(FileMessage(CDWKBackbone::kMessageOpenPainting, path), 0);
    if (mode == kScriptIdle) {
      EXPECT_EQ(script.GetMode(), kScriptIdle);
      EXPECT_EQ(script.GetRecordingFile(), nullptr);
    } else {
      // Both modes come back as recording: one that was paused at the save is expected to run
      // again after the open.
      EXPECT_EQ(script.GetMode(), kScriptRecording);
      ASSERT_NE(script.GetRecordingFile(), nullptr);
      EXPECT_EQ(Bytes(script.GetRecordingFile()->GetPath().ToNarrow()), recorded);
      // The recording is already kept in the painting file, so it must not count as unsaved, which
      // would make the next open offer it for saving.
      EXPECT_EQ(script.IsUnsaved(), 0);
    }
  }
  script.Reset();
  EXPECT_TRUE(app.reports.empty());
}

// Opening a painting offers an unsaved recording for saving first; a save
// that cannot be made keeps the recording and the painting that is open.
TEST_F(BackbonePaintingFileTest, AnUnsavedRecordingKeepsThePaintingOpenWhenItsSaveFails) {
  const std::string path = scratch.Path("other.ptg");
  // The file is whole and could be opened, so only the unsaved recording can stand in the way
  // below.
  PaintAndSave(path);
  CScriptManager& script = backbone.GetScriptManager();
  NewPainting();
  const std::vector<unsigned char> before = CellBytes();
  ASSERT_EQ(script.WriteScriptHeader(0), 0);
  // The path is noted while the recording is surely there; afterwards the disk itself is asked
  // whether its file survived.
  const std::string recording = script.GetRecordingFile()->GetPath().ToNarrow();
  // No file chooser: the save cannot ask where to go.
  EXPECT_EQ(FileMessage(CDWKBackbone::kMessageOpenPainting, path), kResultBadParameter);
  EXPECT_EQ(CellBytes(), before);
  // The refused open leaves the recording paused and not ended: it is still unsaved and its file
  // still exists, so nothing of it is lost.
  EXPECT_EQ(script.GetMode(), kScriptRecordingPaused);
  EXPECT_EQ(script.IsUnsaved(), 1);
  EXPECT_TRUE(std::filesystem::exists(recording));
  script.Reset();
}

// Names the same file at every Save As.
class OneFileChooser : public CTN3FileChooser {
 public:
  explicit OneFileChooser(const std::string& path) : path(path) {}
  // The answer 0 passes as a choice made, so the command goes on to the save without a person at
  // the screen.
  int ChooseFile(SChooseFileRequest& request) override {
    *request.file = tCFRef(Text(path));
    return 0;
  }
  std::string path;
};

// Files may grow only so far while it lives: a disk that fills up
// midway through a write. The write then fails rather than the process
// being stopped.
class DiskFullAfter {
 public:
  // Growing a file past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; ignored,
  // it lets the write fail with an error. Only the soft limit is lowered, since a process without
  // privileges could not raise the hard one again. The limit holds for each file by itself, not
  // for their sum.
  explicit DiskFullAfter(rlim_t bytes) : m_heldSignal(signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &m_held);
    rlimit limited = m_held;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  // The limit goes back before the signal's old handling does; the other way round, a write in
  // between could still end the process.
  ~DiskFullAfter() {
    setrlimit(RLIMIT_FSIZE, &m_held);
    signal(SIGXFSZ, m_heldSignal);
  }

 private:
  rlimit m_held{};
  sighandler_t m_heldSignal;
};

// Saves over the painting's own file with room for only half of it. The old bytes, the name and
// the modified flag have to survive, and the failure is to be told once.
TEST_F(BackbonePaintingFileTest, ASaveAsThatFillsTheDiskKeepsTheOldFileWholeAndSaysSo) {
  const std::string path = scratch.Path("harbour.ptg");
  PaintAndSave(path);
  const std::string kept = FileContent(path);
  ASSERT_GT(kept.size(), 1000u);
  Drag(60.0f, 300.0f);
  ASSERT_EQ(Modified(), 1);
  CProjectInfo* painting = nullptr;
  // The query hands back a pointer to the project itself, so the name is copied before the save
  // and the pointer read again after it.
  backbone.QueryBackbone(CDWKBackbone::kMessageProject, nullptr, PayloadOf(&painting));
  ASSERT_NE(painting, nullptr);
  const tCString nameBefore = painting->name;
  CTN3UIManager interface;
  OneFileChooser chooser(path);
  interface.SetFileChooser(&chooser);
  int saved = 0;
  {
    // The block ends the limit right after the save, so the checks that follow run under normal
    // conditions.
    DiskFullAfter full(kept.size() / 2);
    saved = interface.SavePaintingCommand(1, nullptr);
  }
  // The chooser is declared after the interface and so destroyed before it; cleared here, no
  // pointer to it is left behind.
  interface.SetFileChooser(nullptr);
  EXPECT_NE(saved, 0) << "not reported as saved";
  EXPECT_EQ(FileContent(path), kept) << "the old file byte for byte";
  EXPECT_EQ(app.reports, std::vector<int>{kResultReadWriteFailed}) << "one box says it failed";
  EXPECT_EQ(Modified(), 1) << "the changes are still unsaved";
  EXPECT_EQ(painting->name, nameBefore);
  // Nothing is left beside the file.
  int files = 0;
  // Counts plain files only. The one expected is the painting; a half written helper file beside
  // it would make two.
  for (const auto& entry : std::filesystem::directory_iterator(scratch.Path("")))
    files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(BackbonePaintingFileTest, AnImageBecomesAPaintingAtLeastFiftyPixelsASideOnClearPaper) {
  NewPainting();
  // The width of 30 lies below the least side and becomes 50, while the height of 80 is kept, so
  // the two rules are seen side by side.
  CImage image(30, 80);
  CImNav(&image).Fill(0xFFC02010u);
  CTN3UIManager interface;
  tCProgress progress(100, tCString(), kProgressSilent);
  ASSERT_EQ(interface.NewPaintingFromImage(&image, tCString(u"Shell"), 150.0f, &progress), 0);
  EXPECT_FLOAT_EQ(progress.GetFraction(), 1.0f);
  CProjectInfo* painting = nullptr;
  backbone.QueryBackbone(CDWKBackbone::kMessageProject, nullptr, PayloadOf(&painting));
  ASSERT_NE(painting, nullptr);
  EXPECT_EQ(painting->width, 50);
  EXPECT_EQ(painting->height, 80);
  EXPECT_EQ(painting->name, u"Shell");
  EXPECT_FLOAT_EQ(painting->resolution, 150.0f);
  ASSERT_EQ(canvas->GetWidth(), 50);
  // The image is the painting's paint.
  auto* layer = dynamic_cast<CLayer*>(canvas->GetLayerManager()->GetCurrentLayer());
  ASSERT_NE(layer, nullptr);
  // The middle of the 50 x 80 painting. Column 25 lies within the 30 pixel wide image whether that
  // starts at the left edge (0 to 29) or is centred (10 to 39), so the test does not depend on
  // where it is placed.
  const CPaintCell* inside = CellAt(*layer->GetPaintCellMap(), 25, 40);
  ASSERT_NE(inside, nullptr);
  // The top byte is masked out: only the three colour bytes are compared.
  EXPECT_EQ(inside->colour & 0x00FFFFFFu, 0x00C02010u);
  CCanvasInfo paper;
  backbone.QueryBackbone(0xFF001006u, reinterpret_cast<tCCmdTarget*>(&paper), -1);
  EXPECT_EQ(paper.opacity, 0) << "the paper does not show under the image";
  // An image without a size is refused, and the earlier painting must still carry its name
  // afterwards.
  CImage empty;
  EXPECT_EQ(interface.NewPaintingFromImage(&empty, tCString(u"None"), 72.0f, nullptr),
            kResultBadParameter);
  EXPECT_EQ(painting->name, u"Shell") << "a bad image changes nothing";
}

// The restart painting, by its name in the application-data folder.
std::filesystem::path RestartFile(const char16_t* name = u"TNRestart.ptg") {
  // By default the place where a copy is offered from; the other name used in these tests,
  // TNRestart_Old.ptg, is where an answered copy is moved.
  tCFRef file;
  EXPECT_EQ(GetApplicationDataFolder(&file), 0);
  EXPECT_EQ(file.AppendRelative(tCString(name)), 0);
  return std::filesystem::path(file.GetPath().View());
}

// A file that cannot be opened reads as an empty string, so comparing it with kept bytes fails
// instead of stopping the test.
std::string Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Adds a time run by hand to the painting fixture. The timed copy is given its tick time as an
// argument, so a test steps over whole intervals without waiting.
class RestartPaintingTest : public BackbonePaintingFileTest {
 protected:
  // A painted stroke on a painting saved before it, so that the painting
  // has a file and is modified.
  std::vector<unsigned char> PaintAfterSave() {
    // Saved while still empty and painted on afterwards: the painting ends up with a file of its
    // own and with changes that file lacks, which is the state a restart copy is for.
    NewPainting();
    EXPECT_EQ(FileMessage(CDWKBackbone::kMessageSavePainting, scratch.Path("own.ptg")), 0);
    EXPECT_EQ(backbone.SendToBackbone(CDWKBackbone::kMessagePickTool, nullptr, 4900), 0);
    EXPECT_EQ(backbone.SendToBackbone(0xF1000002u, nullptr, 0xFFFF0000u), 0);
    Drag(50.0f, 350.0f);
    EXPECT_EQ(Modified(), 1);
    return CellBytes();
  }
  uint32_t now = 1000;
  // Moves the time on at each call and keeps it there, so every use is a full interval after the
  // last one; now alone repeats that same moment.
  uint32_t Later() { return now += CDWKBackbone::kRestartCopyMilliseconds; }
};

TEST_F(RestartPaintingTest, ACopyIsKeptOnlyWhileModifiedAndOnceTheOfferWasAnswered) {
  const std::vector<unsigned char> painted = PaintAfterSave();
  // An interval has passed and the painting is modified, so only the unanswered offer can hold the
  // copy back.
  EXPECT_EQ(backbone.KeepRestartPaintingOnTick(Later()), 0);
  EXPECT_FALSE(std::filesystem::exists(RestartFile())) << "the offer is not answered yet";
  backbone.StartRestartCopies();
  EXPECT_EQ(backbone.KeepRestartPaintingOnTick(now), 0);
  EXPECT_EQ(backbone.KeepRestartPaintingOnTick(now + 10), 0);
  EXPECT_FALSE(std::filesystem::exists(RestartFile())) << "before the interval";
  // A program left idle has no tick to come: the copy asks for the one its
  // interval ends on.
  EXPECT_EQ(backbone.KeepRestartPaintingOnTick(now + CDWKBackbone::kRestartCopyMilliseconds - 50),
            0);
  EXPECT_TRUE(TickDemand().HasTimedTickWithin(1000)) << "no tick asked for at the interval's end";
  // The mouse button is held down as during a stroke. The copy is due at the next call but has to
  // wait; once the button is up, the next interval's tick writes it.
  headless.GetBackend().InjectMouseButton(GetMainWindow()->GetHandle(), 0, true, 10, 10);
  EXPECT_EQ(backbone.KeepRestartPaintingOnTick(Later()), 0);
  EXPECT_FALSE(std::filesystem::exists(RestartFile())) << "not while a stroke is drawn";
  headless.GetBackend().InjectMouseButton(GetMainWindow()->GetHandle(), 0, false, 10, 10);
  EXPECT_EQ(backbone.KeepRestartPaintingOnTick(Later()), 0);
  ASSERT_TRUE(std::filesystem::exists(RestartFile()));
  // The painting keeps its own file, name, recent files and changes.
  EXPECT_EQ(backbone.GetProject().file.GetPathCopy(), Text(scratch.Path("own.ptg")));
  EXPECT_EQ(backbone.GetProject().name, tCString(u"Harbour"));
  EXPECT_EQ(Modified(), 1);
  EXPECT_EQ(Query(CDWKBackbone::kMessageRecentCount), 1);
  // Nothing changed since: the copy is not written again.
  const auto written = std::filesystem::last_write_time(RestartFile());
  // The file's time is set back an hour. A second write would bring it to the present, so finding
  // it unchanged proves there was none, however coarse the file system's times are.
  std::filesystem::last_write_time(RestartFile(), written - std::chrono::hours(1));
  EXPECT_EQ(backbone.KeepRestartPaintingOnTick(Later()), 0);
  EXPECT_EQ(std::filesystem::last_write_time(RestartFile()), written - std::chrono::hours(1));
  // Saved: the copy goes.
  EXPECT_EQ(FileMessage(CDWKBackbone::kMessageSavePainting, scratch.Path("own.ptg")), 0);
  // With the changes saved there is nothing left to rescue, and this tick takes the copy away
  // rather than renewing it.
  EXPECT_EQ(backbone.KeepRestartPaintingOnTick(Later()), 0);
  EXPECT_FALSE(std::filesystem::exists(RestartFile()));
  EXPECT_TRUE(app.reports.empty());
}

TEST_F(RestartPaintingTest, ARestoredPaintingIsUntitledAndModifiedAndTheFileMovesAside) {
  const std::vector<unsigned char> painted = PaintAfterSave();
  // The answer 2 means that no copy was made, as the missing file confirms; after
  // StartRestartCopies the same painting gives 0 and a file.
  EXPECT_EQ(backbone.KeepRestartPainting(1), 2) << "not over one that waits for its answer";
  EXPECT_FALSE(std::filesystem::exists(RestartFile()));
  backbone.StartRestartCopies();
  ASSERT_EQ(backbone.KeepRestartPainting(0), 0);
  const std::string kept = Bytes(RestartFile());
  // An empty painting takes the stroke's place, so the painted cells found after the restore can
  // only come from the copy.
  NewPainting();
  ASSERT_NE(CellBytes(), painted);
  ASSERT_EQ(backbone.RestartFileExists(), 1);
  EXPECT_EQ(backbone.SendToBackbone(CDWKBackbone::kMessageRestoreRestartPainting, nullptr, 1), 0);
  EXPECT_EQ(CellBytes(), painted);
  EXPECT_TRUE(backbone.GetProject().file.GetPath().IsEmpty()) << "a save asks for a name";
  EXPECT_EQ(Modified(), 1);
  EXPECT_EQ(Bytes(RestartFile(u"TNRestart_Old.ptg")), kept);
  // The one entry is own.ptg, saved by PaintAfterSave; neither writing the copy nor opening it may
  // add another.
  EXPECT_EQ(Query(CDWKBackbone::kMessageRecentCount), 1) << "the copy is no recent file";
  EXPECT_TRUE(backbone.AreRestartCopiesStarted());
  EXPECT_TRUE(app.reports.empty());
  // Killed again before the first timed copy: the restored painting is
  // still there to be offered.
  ASSERT_EQ(backbone.RestartFileExists(), 1);
  NewPainting();
  EXPECT_EQ(backbone.RestoreRestartPainting(1), 0);
  EXPECT_EQ(CellBytes(), painted);
}

// The restored painting's new copy does not get written (the program is
// killed meanwhile, or the disk is full): the copy it was restored from is
// still there to be offered, never nothing.
TEST_F(RestartPaintingTest, TheRestoredCopyIsOfferedUntilTheNewCopyIsInItsPlace) {
  const std::vector<unsigned char> painted = PaintAfterSave();
  backbone.StartRestartCopies();
  ASSERT_EQ(backbone.KeepRestartPainting(0), 0);
  const std::string kept = Bytes(RestartFile());
  NewPainting();
  {
    // Half the copy's size is too little for a new copy, while reading the old one is not limited.
    // The restore therefore still succeeds and only its follow-up copy fails.
    DiskFullAfter full(kept.size() / 2);
    EXPECT_EQ(backbone.RestoreRestartPainting(1), 0);
  }
  EXPECT_EQ(CellBytes(), painted);
  ASSERT_EQ(backbone.RestartFileExists(), 1);
  // The same bytes now lie under both names: the copy was put aside, yet is also still where the
  // next start looks for it.
  EXPECT_EQ(Bytes(RestartFile()), kept);
  EXPECT_EQ(Bytes(RestartFile(u"TNRestart_Old.ptg")), kept);
  NewPainting();
  EXPECT_EQ(backbone.RestoreRestartPainting(1), 0);
  EXPECT_EQ(CellBytes(), painted);
  // This time there is room, and the bytes differ from the first copy. The older name still holds
  // the first one, because that is what was restored from again.
  EXPECT_NE(Bytes(RestartFile()), kept) << "the new copy is in its place";
  EXPECT_EQ(Bytes(RestartFile(u"TNRestart_Old.ptg")), kept);
}

TEST_F(RestartPaintingTest, NoChangesNothingAndADamagedFileIsShownOnceAndMovedAside) {
  PaintAfterSave();
  backbone.StartRestartCopies();
  ASSERT_EQ(backbone.KeepRestartPainting(0), 0);
  // Set aside for the second half of the test, since each answer takes the file away from its
  // place.
  std::filesystem::copy_file(RestartFile(), scratch.Path("copy.ptg"));
  ASSERT_EQ(FileMessage(CDWKBackbone::kMessageSavePainting, scratch.Path("own.ptg")), 0);
  const std::vector<unsigned char> cells = CellBytes();
  // The payload 0 is the answer No: it succeeds without opening anything, but still moves the file
  // aside so that it is not offered again.
  EXPECT_EQ(backbone.RestoreRestartPainting(0), 0);
  EXPECT_EQ(CellBytes(), cells);
  EXPECT_EQ(backbone.GetProject().file.GetPathCopy(), Text(scratch.Path("own.ptg")));
  EXPECT_EQ(Modified(), 0) << "still as saved";
  EXPECT_TRUE(std::filesystem::exists(RestartFile(u"TNRestart_Old.ptg")));
  // Nothing lies in the place any more. The single report counted further down shows that this
  // refusal raised no box of its own.
  EXPECT_EQ(backbone.RestoreRestartPainting(1), kResultInvalidFile) << "offered once only";

  // Cut short: the open fails, says so once, and the file still moves
  // aside, over the older copy.
  std::filesystem::copy_file(scratch.Path("copy.ptg"), RestartFile());
  std::filesystem::resize_file(RestartFile(), std::filesystem::file_size(RestartFile()) / 2);
  const uintmax_t cut = std::filesystem::file_size(RestartFile());
  EXPECT_NE(backbone.RestoreRestartPainting(1), 0);
  EXPECT_EQ(app.reports.size(), 1u);
  EXPECT_EQ(backbone.RestartFileExists(), 0);
  // The older name held the whole copy before; the size of the cut one shows that it was replaced.
  EXPECT_EQ(std::filesystem::file_size(RestartFile(u"TNRestart_Old.ptg")), cut);
}

// A restart painting the start cannot open says why below its path, in
// the words of the failure titles: a copy cut short, or no painting at all.
TEST_F(RestartPaintingTest, ACopyThatCannotBeOpenedSaysWhyBelowItsPath) {
  // The order matters: a comparison below picks the title by index, 0 for the read error and 1 for
  // the invalid file.
  const std::vector<std::pair<int, const char16_t*>> titles{
      {kResultReadWriteFailed, u"Read or write error"}, {kResultInvalidFile, u"Invalid file"}};
  tCMemFile strings;
  tCStringFileWriter writer(&strings);
  // The program's string table is filled from memory, each title under the failure base plus its
  // code, so the expected words do not hang on a resource file.
  for (const auto& [code, title] : titles)
    ASSERT_EQ(writer.WriteEntry(CTN3UIManager::kFailureStringBase + code, u"", title), 0);
  ASSERT_EQ(strings.SeekToStart(), 0);
  ASSERT_EQ(app.GetResources().GetStringTable().Load(&strings, 1), 0);
  PaintAfterSave();
  backbone.StartRestartCopies();
  ASSERT_EQ(backbone.KeepRestartPainting(0), 0);
  const std::string kept = Bytes(RestartFile());
  const struct {
    const char* name;
    std::string bytes;
    int code;
  } cases[] = {{"cut short", kept.substr(0, kept.size() / 2), kResultReadWriteFailed},
               {"no painting", "A shopping list\nmilk, bread\n", kResultInvalidFile}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both lists start empty for each case, so the first entry belongs to this restore.
    app.reports.clear();
    app.details.clear();
    // The unnamed stream is closed at the end of the statement, so the bytes are on disk before
    // the restore reads them. It is written anew for each case, as an answer moves the file aside.
    std::ofstream(RestartFile(), std::ios::binary) << c.bytes;
    EXPECT_NE(backbone.RestoreRestartPainting(1), 0);
    ASSERT_EQ(app.reports, std::vector<int>{c.code});
    tCString expected(RestartFile().u16string().c_str());
    expected.Append(u"\n");
    // The comparison serves as the index: false is 0 and gives the read error's title, true is 1
    // and gives the other.
    expected.Append(titles[c.code == kResultInvalidFile].second);
    EXPECT_EQ(app.details.front().ToNarrow(), expected.ToNarrow());
  }
}

// A folder under the restart painting's name is no painting: nothing is
// offered, and an answer opens and moves nothing.
TEST_F(RestartPaintingTest, AFolderOfTheNameIsNotOffered) {
  // The inner folder keeps the outer one from being empty, so a plain removal would fail, and its
  // presence afterwards shows that nothing was moved.
  std::filesystem::create_directories(RestartFile() / "inside");
  EXPECT_EQ(backbone.RestartFileExists(), 0);
  EXPECT_EQ(backbone.RestoreRestartPainting(1), kResultInvalidFile);
  EXPECT_TRUE(std::filesystem::is_directory(RestartFile() / "inside"));
  EXPECT_FALSE(std::filesystem::exists(RestartFile(u"TNRestart_Old.ptg")));
  EXPECT_TRUE(app.reports.empty());
}

// A folder under the restart painting's name refuses the timed copy: that
// is tried once an interval, not at every tick after, says nothing and
// leaves nothing beside the folder.
TEST_F(RestartPaintingTest, ACopyAFolderRefusesIsTriedOnceAnInterval) {
  PaintAfterSave();
  // It takes up the very name the copy needs, and being filled it cannot simply be replaced by a
  // file.
  std::filesystem::create_directories(RestartFile() / "inside");
  EXPECT_EQ(backbone.RestartFileExists(), 0);
  // Lists the whole folder around the restart painting, so a helper file left by the refused copy
  // would show. Sorted, because a directory is walked in no fixed order and two lists are
  // compared.
  const auto Listing = [] {
    std::vector<std::filesystem::path> names;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(RestartFile().parent_path()))
      names.push_back(entry.path());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::filesystem::path> before = Listing();
  backbone.StartRestartCopies();
  EXPECT_EQ(backbone.KeepRestartPaintingOnTick(now), 0);
  // One full interval after the tick before, so this one tries the copy and is refused. It answers
  // 0 all the same, and the listing has to stay as it was.
  EXPECT_EQ(backbone.KeepRestartPaintingOnTick(Later()), 0);
  EXPECT_EQ(Listing(), before);
  // Gone right after the refused copy: the next is still an interval away.
  std::filesystem::remove_all(RestartFile());
  // The refused try counts as the interval's one. With the folder gone a copy could be written,
  // yet the ticks 1, 10 and one millisecond short of the interval after it must not; the tick a
  // full interval later does.
  for (const uint32_t after : {1u, 10u, CDWKBackbone::kRestartCopyMilliseconds - 1})
    EXPECT_EQ(backbone.KeepRestartPaintingOnTick(now + after), 0);
  EXPECT_FALSE(std::filesystem::exists(RestartFile())) << "tried again within the interval";
  EXPECT_EQ(backbone.KeepRestartPaintingOnTick(Later()), 0);
  EXPECT_TRUE(std::filesystem::is_regular_file(RestartFile()));
  EXPECT_TRUE(app.reports.empty());
}

TEST_F(RestartPaintingTest, ACopyStartedBesideAnotherLeavesThatCopysRestartPaintingAlone) {
  tCFRef folder;
  ASSERT_EQ(GetApplicationDataFolder(&folder), 0);
  // Held in an optional so that the claim can be given up in the middle of the test, as happens
  // when the other running copy ends.
  std::optional<CRestartPaintingClaim> runningCopy(std::in_place);
  ASSERT_TRUE(runningCopy->IsOurs(folder.GetPath(), false));
  // Deliberately no painting: opening it would fail and raise a box, so the empty reports at the
  // end also show that it was never opened.
  const std::string kept = "the running copy's painting";
  std::ofstream(RestartFile(), std::ios::binary) << kept;
  PaintAfterSave();

  EXPECT_EQ(backbone.RestartFileExists(), 0) << "not offered as a killed session's";
  EXPECT_EQ(backbone.RestoreRestartPainting(1), kResultInvalidFile);
  backbone.StartRestartCopies();
  // Two intervals pass with changes to keep and copies started, so the other copy's claim is what
  // holds the write back.
  EXPECT_EQ(backbone.KeepRestartPaintingOnTick(Later()), 0);
  EXPECT_EQ(backbone.KeepRestartPaintingOnTick(Later()), 0);
  EXPECT_EQ(backbone.KeepRestartPainting(1), 2) << "the session's end";
  // The drop answers 0 as if done, but the file is not this copy's to delete; its bytes are
  // compared further down.
  EXPECT_EQ(backbone.DropRestartPainting(), 0) << "a quit that lost nothing";
  // The other copy is ended, its painting kept: that waits for the next
  // start's offer.
  runningCopy.reset();
  // The claim is free now, yet the file found there still waits for an answer, so it may be
  // neither overwritten nor dropped.
  EXPECT_EQ(backbone.KeepRestartPainting(1), 2);
  EXPECT_EQ(backbone.DropRestartPainting(), 0);
  EXPECT_EQ(Bytes(RestartFile()), kept);
  EXPECT_FALSE(std::filesystem::exists(RestartFile(u"TNRestart_Old.ptg")));
  // Once nothing waits, this copy keeps its own painting.
  std::filesystem::remove(RestartFile());
  // With the place empty, the next due tick writes this copy's own painting; the different bytes
  // below tell it from the old content.
  EXPECT_EQ(backbone.KeepRestartPaintingOnTick(Later()), 0);
  ASSERT_TRUE(std::filesystem::exists(RestartFile()));
  EXPECT_NE(Bytes(RestartFile()), kept);
  EXPECT_TRUE(app.reports.empty());
}

// The tracing picture and its settings are kept in the painting file and
// come back with it, also after the reopened painting is saved again.
TEST_F(BackbonePaintingFileTest, TheTracingPictureAndItsPlacementComeBackWithThePainting) {
  const std::string path = scratch.Path("traced.ptg");
  NewPainting();
  // Asked for anew at each use, so no pointer taken before a new or opened painting is relied on
  // after it.
  const auto tracing = [&] { return dynamic_cast<CTracingManager*>(canvas->GetTracing()); };
  ASSERT_NE(tracing(), nullptr);
  // Made with new and not deleted here: the message below hands it over.
  auto* picture = new CImage(30, 20, 0);
  {
    CImNav pixels(picture);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 30; ++x)
        pixels.GetRow(y)[x] =
            0xFF000000u | static_cast<uint32_t>(x * 8) << 16 | static_cast<uint32_t>(y * 12);
  }
  // A lambda returning nothing, so ASSERT may be used in it; a failure ends only this one call,
  // and the code it prints names the message.
  const auto set = [&](uint32_t code, int64_t payload) {
    ASSERT_EQ(backbone.SendToBackbone(code, nullptr, payload), 0) << std::hex << code;
  };
  set(CTracingManager::kMessageSetImage, PayloadOf(picture));
  int32_t mode = kTraceTile;
  float opacity = 0.3f;
  float scale = 1.5f;
  // Every setting gets a value different from the others, so two that were swapped in the file
  // would be noticed.
  float reserved = 0.25f;
  int32_t offset[2] = {12, -7};
  set(CCanvasTracing::kMessageScaleMode, PayloadOf(&mode));
  set(CTracingManager::kMessageOpacity, PayloadOf(&opacity));
  set(CTracingManager::kMessageScale, PayloadOf(&scale));
  set(CTracingManager::kMessageReserved, PayloadOf(&reserved));
  set(CTracingManager::kMessageOffset, PayloadOf(offset));
  set(CCanvasTracing::kMessageShow, 1);
  const auto expectTracing = [&](const char* how) {
    CTracingManager* t = tracing();
    ASSERT_NE(t, nullptr) << how;
    EXPECT_EQ(t->IsShown(), 1) << how;
    EXPECT_EQ(t->GetScaleMode(), kTraceTile) << how;
    EXPECT_FLOAT_EQ(t->GetOpacity(), 0.3f) << how;
    EXPECT_FLOAT_EQ(t->GetScale(), 1.5f) << how;
    EXPECT_FLOAT_EQ(t->GetReservedValue(), 0.25f) << how;
    EXPECT_EQ(t->GetOffset(), tCPoint(12, -7)) << how;
    ASSERT_NE(t->GetImage(), nullptr) << how;
    ASSERT_EQ(t->GetImage()->GetWidth(), 30) << how;
    ASSERT_EQ(t->GetImage()->GetHeight(), 20) << how;
    CImNav back(t->GetImage());
    // Differences are counted and checked once, so a damaged picture gives one message and not up
    // to 600. The pixels hold x * 8 in red and y * 12 in blue, at most 232 and 228, so each place
    // has its own colour.
    int differing = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 30; ++x)
        differing += back.GetRow(y)[x] !=
                     (0xFF000000u | static_cast<uint32_t>(x * 8) << 16 | static_cast<uint32_t>(y * 12));
    EXPECT_EQ(differing, 0) << how;
  };
  ASSERT_EQ(FileMessage(CDWKBackbone::kMessageSavePainting, path), 0);
  // The save at the end of the first round writes what was just read from the file, and the second
  // round opens that. A setting that is read but not written again would be lost there.
  for (const char* how : {"opened", "opened after a second save"}) {
    NewPainting();
    // Checked before each open, so the picture found afterwards must come from the file and not
    // from the painting before.
    EXPECT_EQ(tracing()->GetImage(), nullptr) << "a new painting has no picture";
    ASSERT_EQ(FileMessage(CDWKBackbone::kMessageOpenPainting, path), 0);
    expectTracing(how);
    ASSERT_EQ(FileMessage(CDWKBackbone::kMessageSavePainting, path), 0);
  }
  EXPECT_TRUE(app.reports.empty());
}

}  // namespace
