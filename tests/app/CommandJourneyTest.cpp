// A painting edited only by commands run through the interface manager's
// dispatcher, as shortcut keys run them, with the real string prompt for
// the layer's name, a recording double taking the command events, and the
// layer stack and composite looked at after every step.

#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>
#include <vector>

#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "framework/app/App.h"
#include "framework/app/WinWindow.h"
#include "framework/app/WindowBase.h"
#include "framework/base/AppResources.h"
#include "framework/base/FileTypeList.h"
#include "framework/imaging/ImNav.h"
#include "framework/text/FontLibrary.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/XFormWidget.h"
#include "paint/Layer.h"
#include "paint/layers/LayerManager.h"
#include "platform/InstalledFonts.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/paint/PaintMapTesting.h"
#include "tests/platform/ScratchFolder.h"
#include "tests/support/GermanNumbers.h"
#include "ui/kit/KitPanes.h"
#include "ui/kit/StringPrompt.h"
#include "ui/kit/TextEdit.h"
#include "ui/manager/ScriptControl.h"
#include "ui/manager/UIManager.h"

namespace {

// Side of the square painting, in cells. At uses it as the row length, so the composite must be
// exactly this wide, and the probe at (30, 30) needs it above 30 to stay clear of the painted
// squares.
constexpr int kSide = 50;
constexpr uint32_t kAddNewLayer = 0xB2DFA051u;
constexpr uint32_t kSelectPreviousLayer = 0xB2DFA064u;
constexpr uint32_t kToggleLayerVisibility = 0xB2DFA065u;
constexpr uint32_t kSetLayerName = 0xB2DFA062u;
constexpr uint32_t kSetLayerOpacity = 0xB2DFA061u;
constexpr uint32_t kMergeLayerDown = 0xB2DFA05Au;
constexpr uint32_t kUndo = 0xB2DFA095u;
constexpr uint32_t kRedo = 0xB2DFA096u;
constexpr int kEnter = 13;

// Stands in for the script recorder by reporting recording mode and keeping each command event as
// one text line, in order of arrival. A command with a value becomes name, type and value parted
// by blanks, such as "CID_SelectSpecificLayer uint32 1"; a plain one is its name alone.
class RecordingScript : public CTN3ScriptControl {
 public:
  int GetMode() const override { return kRecording; }
  void RecordGenericCommand(const tCString& name, const tCString& type,
                            const tCString& value) override {
    lines.push_back(name.ToNarrow() + " " + type.ToNarrow() + " " + value.ToNarrow());
  }
  void RecordCommandId(const tCString& name) override { lines.push_back(name.ToNarrow()); }
  int OpenScriptForPlayback(const tCFRef*) override { return 0; }
  int HasStartupState() const override { return 0; }
  tCString GetScriptVersion() const override { return tCString(); }
  tCString GetProgramVersion() const override { return tCString(); }
  int StartPlayback(int) override { return 0; }
  std::vector<std::string> lines;
};

class CommandJourneyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.IsReady());
    scratch.SetVariable("TINTORA_HOME", TINTORA_BUILD_FOLDER);
    ASSERT_EQ(app.InitResources(), kResultSuccess);
    ASSERT_EQ(BuildCodecTables(), 0);
    ASSERT_EQ(InitFontLibrary(), 0);
    RegisterKitPanes();
    SetUIManager(&manager);
    // The tests check IsShown straight after a key press without running the event loop, so no
    // transition may still be in progress.
    manager.SetTransitionsOn(0);
    backdrop = new CBackdrop();
    ASSERT_EQ(app.CreateMainWindowSized(backdrop, -1, 400, 300, "Commands", 1), 0);
    backdrop->SetReady();
    manager.SetBackdrop(backdrop);
    manager.SetScriptControl(&script);
    // These targets are static, so they outlive the fixture unless TearDown clears them.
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
  }
  // Detaches everything that points at a fixture member while those members still exist. The
  // script in particular is declared after the manager and so is destroyed before it.
  void TearDown() override {
    canvas->SetWidget(nullptr);
    manager.ShutDown();
    manager.SetScriptControl(nullptr);
    manager.SetBackdrop(nullptr);
    tCCmdTarget::SetBackboneTarget(nullptr);
    tCCmdTarget::SetBackdropTarget(nullptr);
    if (GetMainWindow()) GetMainWindow()->Destroy();
    // Lets events left by the destroyed window run out while the manager is still registered and
    // the resource pools are still filled.
    platform::headless::RunUntilIdle(100);
    SetUIManager(nullptr);
    for (int pool = 0; pool < tCAppResources::kPoolCount; ++pool)
      app.GetResources().GetPool(pool)->Clear();
    DoneFontLibrary();
    platform::ReloadInstalledFonts();
    FreeCodecTables();
  }

  // Passes no arguments, so a command works on the current layer or asks through its prompt. A
  // failure is reported but does not stop the test.
  void Run(uint32_t command) { EXPECT_EQ(manager.ExecuteCommand(command, {}, nullptr), 0); }
  CLayerManager& Stack() { return *canvas->GetLayerManager(); }
  // The layers from the bottom, each its name ("_" for none) and "-" when
  // hidden; "*" marks the current one.
  std::string Look() {
    std::string look;
    for (int i = 0; i < Stack().GetLayerCount(); ++i) {
      CLayerBase* layer = Stack().GetLayer(i);
      const std::string name = layer->GetName().ToNarrow();
      // The marks follow the name in a fixed order: a hidden current layer named Sky reads
      // "Sky-*", and no blank precedes the first layer.
      look += (i ? " " : "") + (name.empty() ? std::string("_") : name);
      if (!layer->IsVisible()) look += "-";
      if (i == Stack().GetCurrentIndex()) look += "*";
    }
    return look;
  }
  // Writes an 8 by 8 block straight into the layer's cells, in rows 4 to 11 and columns x0 to x0 +
  // 7, without a tool or an undo step. A layer that is not a CLayer fails the assertion, which
  // leaves only this helper, not the calling test.
  void PaintSquare(int index, int x0, PixelARGB colour) {
    auto* paint = dynamic_cast<CLayer*>(Stack().GetLayer(index));
    ASSERT_NE(paint, nullptr);
    for (int y = 4; y < 12; ++y)
      for (int x = x0; x < x0 + 8; ++x)
        PutCell(*paint->GetPaintCellMap(), x, y, {colour, 40, 0, 0});
  }
  // Renders first, then copies the pixels row by row, so a result kept from one step can be
  // compared after later steps have rendered again.
  std::vector<PixelARGB> Composite() {
    EXPECT_EQ(canvas->RenderLayers(-1), 0);
    CImNav nav(canvas->GetCompositeImage());
    std::vector<PixelARGB> pixels;
    for (int y = 0; y < nav.GetHeight(); ++y)
      for (int x = 0; x < nav.GetWidth(); ++x) pixels.push_back(nav.GetRow(y)[x]);
    return pixels;
  }
  // With a side of 50, (7, 6) is element 6 * 50 + 7 = 307. The coordinates are not range checked.
  static PixelARGB At(const std::vector<PixelARGB>& pixels, int x, int y) {
    return pixels[static_cast<size_t>(y * kSide + x)];
  }
  // Sends the key to the backdrop that holds the pane, not to the pane itself, so it takes the
  // backdrop's own key dispatch to the edit field.
  static void Press(CTN3Pane* pane, int key) {
    CWidget* handled = nullptr;
    dynamic_cast<CBackdrop*>(pane->GetFrame()->GetBackdrop())->DispatchKeyDown(&handled, key);
  }

  platform::headless::HeadlessPlatform headless;
  ScratchFolder scratch;
  CApp app;
  CTN3UIManager manager;
  CBackdrop* backdrop = nullptr;
  RecordingScript script;
  CWidget canvasWidget;
  CDWKBackbone backbone;
  CCanvas* canvas = nullptr;
};

TEST_F(CommandJourneyTest, LayerCommandsRunAsShortcutsRunThemAndUndoGivesTheEarlierComposite) {
  EXPECT_EQ(Look(), "_*");
  Run(kAddNewLayer);
  Run(kAddNewLayer);
  EXPECT_EQ(Look(), "_ _ _*");
  // A square on each layer, each half over the one below.
  PaintSquare(0, 2, 0xFFC02020u);
  // The squares cover columns 2 to 9, 6 to 13 and 10 to 17. Column 3 therefore shows only the
  // bottom one, column 7 the middle over the bottom, and column 14 only the top one.
  PaintSquare(1, 6, 0xFF20C020u);
  PaintSquare(2, 10, 0xFF2020C0u);
  // The squares were painted without undo steps, so the history is restarted here with them
  // already in place, before the commands that are undone later.
  backbone.GetUndoManager().Reset(kSide, kSide, canvas);
  const std::vector<PixelARGB> painted = Composite();
  ASSERT_NE(At(painted, 7, 6), At(painted, 30, 30)) << "the middle square shows";

  Run(kSelectPreviousLayer);
  EXPECT_EQ(Look(), "_ _* _");
  Run(kToggleLayerVisibility);
  EXPECT_EQ(Look(), "_ _-* _");
  const std::vector<PixelARGB> hidden = Composite();
  EXPECT_NE(At(hidden, 7, 6), At(painted, 7, 6)) << "the middle square is gone";
  EXPECT_EQ(At(hidden, 3, 6), At(painted, 3, 6));
  EXPECT_EQ(At(hidden, 14, 6), At(painted, 14, 6));

  // The prompt asks with the layer's name, the unnamed layer's text for a
  // layer without one; the typed name replaces it.
  Run(kSetLayerName);
  auto* prompt =
      dynamic_cast<CStringPrompt*>(manager.FindPane(CStringPrompt::kPaneId, nullptr, 0, nullptr));
  ASSERT_NE(prompt, nullptr);
  ASSERT_TRUE(prompt->IsShown());
  tCString unnamed;
  // The id is above the largest int, 2147483647, so the cast turns it into a negative number with
  // the same 32 bits.
  app.GetString(unnamed, static_cast<int>(3000000290u));
  EXPECT_EQ(prompt->GetEditControl()->GetTextWidget()->GetText().ToNarrow(), unnamed.ToNarrow());
  // Nothing is deleted first: the expected name is just "Sky", so typing has to replace the text
  // the prompt opened with.
  for (char16_t c : std::u16string(u"Sky")) Press(prompt, c);
  Press(prompt, kEnter);
  EXPECT_FALSE(prompt->IsShown());
  EXPECT_EQ(Look(), "_ Sky-* _");
  EXPECT_EQ(Composite(), hidden);

  // The named layer goes into the one below it, which stays current.
  Run(kMergeLayerDown);
  EXPECT_EQ(Look(), "_* _");
  const std::vector<PixelARGB> merged = Composite();
  // Only columns the middle square never covered are compared with the composite before the merge.
  EXPECT_EQ(At(merged, 3, 6), At(hidden, 3, 6));
  EXPECT_EQ(At(merged, 14, 6), At(hidden, 14, 6));

  // One undo takes back the merge alone: the layer returns with its typed name, hidden and
  // current.
  Run(kUndo);
  EXPECT_EQ(Look(), "_ Sky-* _");
  EXPECT_EQ(Composite(), hidden) << "undo gives the composite before the merge, byte for byte";
  Run(kRedo);
  EXPECT_EQ(Look(), "_* _");
  EXPECT_EQ(Composite(), merged);

  // The name is not recorded; every other step is, as the script player
  // would run it again.
  EXPECT_EQ(script.lines, (std::vector<std::string>{
                              "Add New Layer", "Add New Layer", "CID_SelectSpecificLayer uint32 1",
                              "CID_ToggleSpecificLayerVisible LayerProp 1, 0",
                              "CID_MergeSpecificLayerDown uint32 1", "Undo", "Redo"}));
  EXPECT_TRUE(headless.GetMessageBoxes().GetAsked().empty());
}

// A painter whose locale writes decimal commas records the same script as
// any other: its numbers are read back with a decimal point.
TEST_F(CommandJourneyTest, TheTypedLayerOpacityIsRecordedWithADecimalPointUnderAGermanLocale) {
  // Holds the German locale for the length of the test. Where none is installed the checks still
  // run, under the plain C locale.
  const GermanNumbers german;
  if (german.IsActive()) {
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
  }
  Run(kSetLayerOpacity);
  auto* prompt =
      dynamic_cast<CStringPrompt*>(manager.FindPane(CStringPrompt::kPaneId, nullptr, 0, nullptr));
  ASSERT_NE(prompt, nullptr);
  ASSERT_TRUE(prompt->IsShown());
  // The prompt takes a percentage: 55 becomes the opacity 0.55, recorded after the layer's index
  // 0.
  for (char16_t c : std::u16string(u"55")) Press(prompt, c);
  Press(prompt, kEnter);
  EXPECT_FALSE(prompt->IsShown());
  EXPECT_FLOAT_EQ(Stack().GetLayer(0)->GetOpacity(), 0.55f);
  EXPECT_EQ(script.lines,
            (std::vector<std::string>{"CID_SetSpecificLayerOpacity LayerProp 0, 0.55"}));
  // Comes last so that the checks above can still fail; skipping only reports that the decimal
  // comma was not tried.
  if (!german.IsActive()) GTEST_SKIP() << "no German locale on this machine: recorded in C only";
}

}  // namespace
