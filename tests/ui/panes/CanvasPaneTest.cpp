// The canvas pane and the paper grain chooser over the built-in presets
// and grains this build wrote: the chooser's hand-over, the dial's paper
// message in normal mode, and the modal pane that leaves the painting
// alone and hands its settings back.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/library/CanvasPreset.h"
#include "content/library/CanvasPresetManager.h"
#include "content/library/ResourceCategory.h"
#include "content/library/ResourceCollection.h"
#include "content/stickers/StickerManager.h"
#include "framework/app/WinWindow.h"
#include "framework/base/FileRef.h"
#include "framework/widgets/Backdrop.h"
#include "paint/CanvasInfo.h"
#include "paint/layers/LayerMessages.h"
#include "platform/MessageQueue.h"
#include "tests/ui/pickers/CustomPickerTesting.h"
#include "ui/dialogs/NewFile.h"
#include "ui/kit/MenuManager.h"
#include "ui/manager/PaneFactory.h"
#include "ui/panes/CanvasPane.h"
#include "ui/panes/ContentPanes.h"
#include "ui/panes/GrainPane.h"
#include "ui/panes/StickerPane.h"

namespace {

namespace fs = std::filesystem;

// The painting's paper as the layer stack keeps it, and every one set.
class PaperStack : public tCCmdTarget {
 public:
  // Answers as the painting would, trying the special cases in order. The sticker query is
  // answered only when a manager was supplied, and the canvas colour only when it is read;
  // whatever is left goes to rest if there is one, and otherwise returns 0.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override {
    if (code == CStickerManager::kQueryManager && stickers) {
      *PointerOf<CStickerManager*>(payload) = stickers;
      return 0;
    }
    if (code == layer_message::kCanvasColour && !set) {
      *PointerOf<uint32_t>(payload) = canvasColour;
      return 0;
    }
    if (code != layer_message::kPaperSettings)
      return rest ? rest->OnMessage(code, sender, payload, set) : 0;
    // For paper messages the sender argument carries a pointer to a CCanvasInfo and not a real
    // command target, hence the cast.
    auto* info = reinterpret_cast<CCanvasInfo*>(sender);
    // A set is only logged: paper keeps its value, so a later read still returns what the test put
    // there.
    if (set)
      sets.push_back(*info);
    else
      *info = paper;
    return 0;
  }
  CCanvasInfo paper;
  std::vector<CCanvasInfo> sets;
  CStickerManager* stickers = nullptr;
  uint32_t canvasColour = 0xFFFFFFFFu;
  // Hears what the stack does not answer, when set.
  tCCmdTarget* rest = nullptr;
};

// Whoever asked a pane for its answer.
class Requester : public tCCmdTarget {
 public:
  // The payload's real type depends on which pane answers: a file from the grain pane, paper
  // settings from the canvas pane. The grain flag must be set to match before the pane is asked,
  // since it decides which pointer is read. Both results are copied, so they outlast the pane.
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int) override {
    if (code != CTN3ResourcePane::kMessageItemPicked) return 0;
    ++answers;
    if (const auto* file = PointerOf<const tCFRef>(payload); file && grain) path = file->GetPath();
    if (const auto* info = PointerOf<const CCanvasInfo>(payload); info && !grain) paper = *info;
    return 0;
  }
  bool grain = true;
  int answers = 0;
  tCString path;
  CCanvasInfo paper;
};

// A pane that only notes its openings and the value it was opened with.
template <int kId>
class NotedPane : public CTN3Pane {
 public:
  NotedPane() : CTN3Pane(kId) {}
  int BuildFrame(tCCmdTarget*, CWidget*, int64_t, int64_t) override { return 0; }
  int Open(int, int, int64_t first, int64_t, tCCmdTarget*) override {
    ++opens;
    value = first;
    return 0;
  }
  // These are static because the manager constructs the pane itself and the test never holds the
  // object. Nothing resets them, so counts carry on from one test to the next in the same process.
  static inline int opens = 0;
  static inline int64_t value = 0;
};
using FloatingColourPane = NotedPane<122200>;
using PreciseColourPane = NotedPane<112181>;

class TestCanvasPane : public CTN3CanvasPane {
 public:
  // The mode is set in the constructor, so it is in place before BuildFrame and Open run.
  explicit TestCanvasPane(int modal) { m_modal = modal; }
};

// Runs the canvas pane over the built presets, with PaperStack taking the place of the base
// fixture's backbone. The preset manager belongs to the fixture and is only lent to the UI
// manager.
class CanvasPaneTest : public picker_test::PickerTest {
 protected:
  void SetUp() override {
    PickerTest::SetUp();
    // The built content is linked into the scratch program folder before the preset manager's
    // Init, which needs to find it there.
    for (const char* folder : {"Canvas Presets", "Paper Grains", "Stickers"})
      fs::create_directory_symlink(std::string(TINTORA_BUILD_FOLDER) + folder,
                                   scratch.Path(std::string("program/") + folder));
    tCCmdTarget::SetBackboneTarget(&stack);
    presets = std::make_unique<CTN3CanvasPresetManager>();
    ASSERT_EQ(presets->Init(), 0);
    manager.SetCanvasPresetManager(presets.get());
    RegisterContentPanes();
  }
  void TearDown() override {
    // Panes go first, while the preset manager and the stack they work with still exist; then the
    // manager's pointer is cleared, and only after that are the presets destroyed.
    if (pane) manager.ReleasePane(pane);
    manager.DeleteClosedPanes();
    manager.SetCanvasPresetManager(nullptr);
    presets.reset();
    // The base fixture's own backbone is put back for its TearDown.
    tCCmdTarget::SetBackboneTarget(&backbone);
    PickerTest::TearDown();
  }
  // Opens the pane and keeps it in the member, so TearDown can release it. A test that opens a
  // second pane must release the first itself, because the member is overwritten.
  TestCanvasPane& OpenCanvasPane(int modal, tCCmdTarget* requester) {
    pane = new TestCanvasPane(modal);
    EXPECT_EQ(pane->BuildFrame(requester, nullptr, 0, 0), 0);
    manager.AddOpenPane(pane);
    EXPECT_EQ(pane->Open(0, 0, 0, 0, requester), 0);
    return *pane;
  }
  CTN3GrainPane* AskForGrain(Requester& requester) {
    int32_t value = -1;
    manager.ExecuteCommand(CTN3CanvasPane::kShowGrainPickerCommand,
                           CommandParameter::Record(&value), &requester);
    // The pane is looked up by its requester as well as its id; the result is null when no such
    // pane was opened or it has another type.
    return dynamic_cast<CTN3GrainPane*>(
        manager.FindPane(CTN3GrainPane::kPaneId, &requester, 0, nullptr));
  }

  PaperStack stack;
  std::unique_ptr<CTN3CanvasPresetManager> presets;
  TestCanvasPane* pane = nullptr;
};

TEST_F(CanvasPaneTest, TheGrainPaneHandsTheChosenFileBackOnOkAndNothingOnCancel) {
  for (const int button : {CTN3ControlPane::kCancelId, CTN3ControlPane::kOkId}) {
    SCOPED_TRACE(button);
    Requester requester;
    CTN3GrainPane* grains = AskForGrain(requester);
    ASSERT_NE(grains, nullptr);
    ASSERT_TRUE(grains->IsModal());
    ASSERT_GT(grains->GetItemReferenceCount(), 0);
    // The path is copied now because the pane, and the item with it, is gone when the answer is
    // checked.
    const tCString chosen = grains->GetItemReference(0)->GetPath();
    ASSERT_EQ(grains->ChooseGrain(0), 0);
    grains->Accept(button);
    // Accepting only starts the closing, so the loop is run and closed panes deleted before the
    // next round asks for a new one.
    platform::headless::RunUntilIdle(100);
    manager.DeleteClosedPanes();
    EXPECT_EQ(requester.answers, button == CTN3ControlPane::kOkId ? 1 : 0);
    EXPECT_EQ(requester.path, button == CTN3ControlPane::kOkId ? chosen : tCString());
  }
}

TEST_F(CanvasPaneTest, ADialTurnSendsThePaintingsPaperOnceWithTheNewValue) {
  stack.paper.colour = 0xFF102030u;
  TestCanvasPane& canvas = OpenCanvasPane(0, nullptr);
  ASSERT_NE(canvas.GetPreview(), nullptr);
  // Drops whatever opening the pane may have sent, so the count below covers the dial alone.
  stack.sets.clear();
  ASSERT_EQ(canvas.OnDialChanged(CTN3CanvasPane::kDepthDialId, -0.25f, 0), 0);
  ASSERT_EQ(stack.sets.size(), 1u);
  // The whole paper is sent with one value changed: the depth is the dial's, while the colour is
  // still the one read from the stack.
  EXPECT_FLOAT_EQ(stack.sets[0].grainDepth, -0.25f);
  EXPECT_EQ(stack.sets[0].colour, 0xFF102030u);
  EXPECT_EQ(canvas.GetWorkingPreset(), nullptr);
}

TEST_F(CanvasPaneTest, ThePaperShownWhenThePaneClosesIsKeptForNewPaintings) {
  stack.paper.colour = 0xFF405060u;
  stack.paper.grainDepth = 0.8f;
  TestCanvasPane& canvas = OpenCanvasPane(0, nullptr);
  // Nothing is kept while the pane is open; the default preset appears only through Close.
  EXPECT_EQ(presets->GetDefaultPreset(), nullptr);
  canvas.Close(0, 0, 0, 0);
  ASSERT_NE(presets->GetDefaultPreset(), nullptr);
  EXPECT_EQ(presets->GetDefaultPreset()->GetCanvasInfo()->colour, 0xFF405060u);
  EXPECT_FLOAT_EQ(presets->GetDefaultPreset()->GetCanvasInfo()->grainDepth, 0.8f);
}

TEST_F(CanvasPaneTest, TheModalPaneEditsItsOwnPresetAndLeavesThePaintingAlone) {
  Requester requester;
  requester.grain = false;
  TestCanvasPane& canvas = OpenCanvasPane(1, &requester);
  CTN3CanvasPreset start;
  ASSERT_EQ(canvas.SetPreset(&start), 0);
  ASSERT_GT(canvas.GetItemReferenceCount(), 0);
  ASSERT_EQ(canvas.ChoosePreset(0), 0);
  // A second copy loaded from the same file supplies the expected values independently of the
  // pane.
  CTN3CanvasPreset chosen;
  ASSERT_EQ(chosen.LoadFromFile(canvas.GetItemReference(0)), 0);
  // The dial is turned after the preset is chosen, so the answer must combine the preset's colour
  // with the new scale of 0.9.
  ASSERT_EQ(canvas.OnDialChanged(CTN3CanvasPane::kScaleDialId, 0.9f, 0), 0);
  EXPECT_TRUE(stack.sets.empty());
  canvas.Accept(CTN3ControlPane::kOkId);
  EXPECT_TRUE(stack.sets.empty());
  ASSERT_EQ(requester.answers, 1);
  EXPECT_EQ(requester.paper.colour, chosen.GetCanvasInfo()->colour);
  EXPECT_FLOAT_EQ(requester.paper.grainScale, 0.9f);
  EXPECT_NE(requester.paper.grainImage, nullptr);
}

// The paper menu's choices as the menu manager hands them over: copying
// the painting's paper keeps it for a new painting and forgetting drops
// it; in the modal pane the painting's colour goes into its own preset.
TEST_F(CanvasPaneTest, ThePaperMenuCopiesForgetsAndTakesThePaintingsColour) {
  stack.paper.colour = 0xFF405060u;
  stack.paper.grainScale = 0.7f;
  TestCanvasPane& canvas = OpenCanvasPane(0, nullptr);
  // Passes a menu choice the way the menu manager does, with the menu's id in place of the sender.
  // A return of 2 means the pane handled it and 0 that it did not.
  const auto choose = [&](CTN3CanvasPane& target, int menu, int entry) {
    return target.OnControlEvent(CTN3MenuManager::kMessageMenuChoice,
                                 CTN3MenuManager::MenuIdAsSender(menu), entry, 1);
  };
  ASSERT_EQ(choose(canvas, CTN3CanvasPane::kPaperMenu, CTN3CanvasPane::kCopySettingsEntry), 2);
  ASSERT_NE(presets->GetCopiedPreset(), nullptr);
  EXPECT_EQ(presets->GetCopiedPreset()->GetCanvasInfo()->colour, 0xFF405060u);
  EXPECT_FLOAT_EQ(presets->GetCopiedPreset()->GetCanvasInfo()->grainScale, 0.7f);
  EXPECT_EQ(choose(canvas, CTN3CanvasPane::kPaperMenu, CTN3CanvasPane::kForgetSettingsEntry), 2);
  EXPECT_EQ(presets->GetCopiedPreset(), nullptr);
  // The same entry number under another menu must not copy anything, which shows that the pane
  // checks the menu as well as the entry.
  EXPECT_EQ(choose(canvas, CTN3CanvasPane::kAddPresetMenu, CTN3CanvasPane::kCopySettingsEntry), 0)
      << "an entry of another menu is left to the base";
  manager.ReleasePane(pane);
  // Cleared so that TearDown does not release the same pane twice if the second half stops early.
  pane = nullptr;

  Requester requester;
  requester.grain = false;
  TestCanvasPane& modal = OpenCanvasPane(1, &requester);
  CTN3CanvasPreset start;
  ASSERT_EQ(modal.SetPreset(&start), 0);
  stack.canvasColour = 0xFF8090A0u;
  stack.sets.clear();
  ASSERT_EQ(choose(modal, CTN3CanvasPane::kPaperMenu, CTN3CanvasPane::kPaintingColourEntry), 2);
  // The alpha byte is masked out, so only red, green and blue have to match the painting.
  EXPECT_EQ(modal.GetWorkingPreset()->GetCanvasInfo()->colour & 0xFFFFFFu, 0x8090A0u);
  EXPECT_TRUE(stack.sets.empty()) << "the modal pane leaves the painting alone";
}

TEST_F(CanvasPaneTest, TheStickerPaneListsTheBuiltInSheets) {
  CStickerManager stickers;
  // Set before the pane is built, so that its query for the sticker manager can be answered.
  stack.stickers = &stickers;
  auto* sheets = new CTN3StickerPane();
  ASSERT_EQ(sheets->BuildFrame(nullptr, nullptr, 0, 0), 0);
  manager.AddOpenPane(sheets);
  ASSERT_EQ(sheets->Open(0, 0, 0, 0, nullptr), 0);
  std::vector<std::string> names;
  for (int i = 0; i < sheets->GetItemReferenceCount(); ++i)
    names.push_back(sheets->GetItemReference(i)->GetName().ToNarrow());
  // The comparison covers the order too: the sheets must be listed as Shapes, then Sweets.
  EXPECT_EQ(names, (std::vector<std::string>{"Shapes", "Sweets"}));
  EXPECT_TRUE(sheets->GetCollection()->IsBuiltInFile(sheets->GetItemReference(0)));
  // The sticker manager is a local, so the pane is released and deleted, and the stack's pointer
  // cleared, before it goes out of scope.
  manager.ReleasePane(sheets);
  manager.DeleteClosedPanes();
  stack.stickers = nullptr;
}

// A press on the paper colour swatch held longer than half a second opens
// the floating colour picker on the paper's colour and no click follows;
// a shorter one is a click, which opens the precise colour pane.
TEST_F(CanvasPaneTest, HoldingTheSwatchOpensTheFloatingColourPickerAndAClickThePreciseOne) {
  CTN3PaneClassRegistration floating{122200, ConstructPane<FloatingColourPane>};
  CTN3PaneClassRegistration precise{112181, ConstructPane<PreciseColourPane>};
  stack.paper.colour = 0xFF405060u;
  TestCanvasPane& canvas = OpenCanvasPane(0, nullptr);
  auto* window = dynamic_cast<CWinWindow*>(canvas.GetFloatingWindow());
  CWidget* swatch = canvas.GetWidget()->FindChildById(CTN3CanvasPane::kColourId);
  ASSERT_NE(window, nullptr);
  ASSERT_NE(swatch, nullptr);
  // The swatch's middle is taken through root coordinates into those of the window's backdrop,
  // where scripted input is given.
  tCPoint at(swatch->GetWidth() / 2, swatch->GetHeight() / 2);
  swatch->LocalToRootPoint(at);
  dynamic_cast<CBackdrop*>(window->GetBackdrop())->ScreenToLocalPoint(at);
  using Step = platform::headless::HeadlessBackend::InputStep;
  // With released false the button goes down and the loop runs before the release is scripted, so
  // the hold takes effect first. With released true both come in one script and make a plain
  // click.
  const auto press = [&](bool released) {
    std::vector<Step> steps{Step::Move(at.x, at.y), Step::Button(0, true, at.x, at.y)};
    if (released) steps.push_back(Step::Button(0, false, at.x, at.y));
    headless.GetBackend().ScriptInput(window->GetHandle(), steps);
    platform::headless::RunUntilIdle(1000);
    if (!released) {
      headless.GetBackend().ScriptInput(window->GetHandle(), {Step::Button(0, false, at.x, at.y)});
      platform::headless::RunUntilIdle(1000);
    }
  };
  press(false);
  EXPECT_EQ(FloatingColourPane::opens, 1);
  // The picker's first open argument carries the colour, here the paper's own.
  EXPECT_EQ(static_cast<uint32_t>(FloatingColourPane::value), 0xFF405060u);
  EXPECT_EQ(PreciseColourPane::opens, 0);
  press(true);
  EXPECT_EQ(FloatingColourPane::opens, 1);
  EXPECT_EQ(PreciseColourPane::opens, 1);
  // The floating picker's answer, addressed to this pane, is the paper's
  // colour; one to another pane is not.
  stack.sets.clear();
  // The sender argument names the pane the answer is meant for, so passing the stack makes it
  // somebody else's answer.
  canvas.OnMessage(CTN3CanvasPane::kFloatingColourChosen, &stack, 0xFF112233u, 1);
  EXPECT_TRUE(stack.sets.empty());
  canvas.OnMessage(CTN3CanvasPane::kFloatingColourChosen, &canvas, 0xFF112233u, 1);
  ASSERT_EQ(stack.sets.size(), 1u);
  EXPECT_EQ(stack.sets[0].colour, 0xFF112233u);
}

// The new-painting dialog edits its paper in the canvas pane over itself:
// its canvas menu's first entry opens the pane modal on the dialog's
// paper, once however often asked; the pane leaves the painting alone
// and hands its settings back on OK. A preset of the menu's categories
// becomes the paper as well.
TEST_F(CanvasPaneTest, TheNewPaintingDialogEditsItsPaperInTheModalCanvasPane) {
  CTN3MenuManager menus;
  manager.SetMenuManager(&menus);
  stack.paper.colour = 0xFF405060u;
  // The dialog needs answers the stack does not have, so those messages go on to the base
  // fixture's backbone.
  stack.rest = &backbone;
  auto* dialog = new CTN3NewFile();
  ASSERT_EQ(dialog->BuildFrame(nullptr, nullptr, 0, 0), 0);
  manager.AddOpenPane(dialog);
  ASSERT_EQ(dialog->Open(0, 0, 0, 0, nullptr), 0);
  // The menu's rows: the canvas settings, a line, then the categories.
  const auto choose = [&](std::vector<int> positions) {
    headless.GetMenus().ScriptChoice(positions);
    dialog->ShowPresetMenu(nullptr);
    platform::Message message;
    while (platform::PeekMessage(
        message, {0, platform::kMessageMenuClosed, platform::kMessageMenuCommand}, true)) {
      menus.OnMenuCommand(&message);
      menus.OnMenuClosed(&message);
    }
  };

  CTN3ResourceCollection* library = presets->GetPresetCollection();
  ASSERT_NE(library, nullptr);
  ASSERT_GT(library->GetCategoryCount(), 0);
  CTN3CanvasPreset first;
  ASSERT_EQ(first.LoadFromFile(library->GetCategory(0)->GetItem(0)), 0);
  // Row 2 is the first category, after the settings row and the line, and 0 is its first preset,
  // the same file that was loaded above.
  choose({2, 0});
  EXPECT_EQ(dialog->GetCanvasPreset()->GetCanvasInfo()->colour, first.GetCanvasInfo()->colour);
  EXPECT_FLOAT_EQ(dialog->GetCanvasPreset()->GetCanvasInfo()->grainDepth,
                  first.GetCanvasInfo()->grainDepth);

  choose({0});
  auto* canvas = dynamic_cast<CTN3CanvasPane*>(dialog->GetCanvasPane());
  ASSERT_NE(canvas, nullptr);
  EXPECT_TRUE(canvas->IsModal());
  EXPECT_TRUE(canvas->IsOpen());
  ASSERT_NE(canvas->GetWorkingPreset(), nullptr);
  EXPECT_EQ(canvas->GetWorkingPreset()->GetCanvasInfo()->colour, first.GetCanvasInfo()->colour);
  // Asking again while the pane is open succeeds and must leave the same pane in place.
  ASSERT_EQ(dialog->OpenCanvasPane(), 0);
  EXPECT_EQ(dialog->GetCanvasPane(), canvas);
  stack.sets.clear();
  ASSERT_EQ(canvas->OnDialChanged(CTN3CanvasPane::kDepthDialId, -0.4f, 0), 0);
  canvas->Accept(CTN3ControlPane::kOkId);
  platform::headless::RunUntilIdle(100);
  manager.DeleteClosedPanes();
  EXPECT_TRUE(stack.sets.empty());
  // The dialog must drop its pointer once the pane is deleted, so that a later request can open a
  // new one.
  EXPECT_EQ(dialog->GetCanvasPane(), nullptr);
  EXPECT_FLOAT_EQ(dialog->GetCanvasPreset()->GetCanvasInfo()->grainDepth, -0.4f);
  // The menu manager is a local of this test, so the dialog is released and the UI manager's
  // pointer cleared before it is destroyed.
  manager.ReleasePane(dialog);
  manager.SetMenuManager(nullptr);
}

}  // namespace
