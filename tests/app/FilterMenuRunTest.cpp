// The program started with filter modules in the user's plug-in folder:
// the filter menu lists their categories, each with its filters.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "framework/imaging/ImNav.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/layers/LayerManager.h"
#include "plugins/PSFilterPluginManager.h"
#include "plugins/PluginMenuRecords.h"
#include "ui/command/CommandParameter.h"
#include "content/library/ContentFolders.h"
#include "framework/app/TickDemand.h"
#include "framework/base/FolderRef.h"
#include "framework/text/TextList.h"
#include "tests/app/ProgramRunTesting.h"
#include "ui/kit/MenuManager.h"
#include "ui/manager/UIManager.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kFilterKind = 0xFF004110u;

// On its second tick reads the filter menu as the menu manager fills it,
// and the user's plug-in folder; then quits.
class FilterMenuApp : public CDWKApp {
 public:
  int TickHook() override {
    // Asks for the next tick on each call, so that a second one is sure to come; the first goes to
    // the normal start-up work.
    TickDemand().RequestTick();
    if (++ticks != 2) return CDWKApp::TickHook();
    tCFolderRef folder;
    if (GetUserContentFolder(kFilterKind, &folder, 0) == 0)
      userFolder = folder.GetPath().ToNarrow();
    CTN3UIManager* ui = GetUIManager();
    CTN3MenuManager* menus = ui ? ui->GetMenuManager() : nullptr;
    CTextList* list = nullptr;
    tCArray<int> disabled;
    if (menus && menus->LoadMenuDescription(CTN3MenuManager::kFilterMenu, &list, nullptr, &disabled,
                                            tCString()) == 0) {
      for (int i = 0; list && i < list->GetCount(); ++i) {
        const std::string text = list->GetString(i).ToNarrow();
        entries.push_back(text);
        // An entry that opens a submenu reads "label>name". The part after ">" is looked up as a
        // menu of its own, so "Test Blur>FilterCategory_Test Blur" leads to the menu
        // "FilterCategory_Test Blur", and its items are added to the entry in brackets.
        const size_t split = text.find('>');
        if (split == std::string::npos) continue;
        CTextList* sub = nullptr;
        tCString name;
        name.AssignNarrow(text.substr(split + 1).c_str());
        if (menus->LoadMenuDescription(0, &sub, nullptr, nullptr, name) || !sub) continue;
        for (int j = 0; j < sub->GetCount(); ++j)
          entries.back() += " [" + sub->GetString(j).ToNarrow() + "]";
      }
      // Leaves -1 behind only when the menu was read, so a test can tell "enabled" (0) from "not
      // loaded" (-1).
      redoDisabled = 0;
      for (int i = 0; i < disabled.GetCount(); ++i)
        if (disabled[i] == static_cast<int>(0xB2DFA113u)) redoDisabled = 1;
    }
    RequestQuit();
    return 0;
  }
  int ticks = 0;
  std::string userFolder;
  std::vector<std::string> entries;
  int redoDisabled = -1;
};

// The same command that FilterMenuApp looks for in the disabled list, there cast to int to match
// the list's elements.
constexpr uint32_t kRedoLastFilter = 0xB2DFA113u;

// On its second tick paints a patch into the current layer, selects its
// left half and runs Test > Invert from the filter menu, then Redo Last
// Filter, then an undo, then the failing filter; the patch's cells are
// read after each step.
class FilterRunApp : public CDWKApp {
 public:
  int TickHook() override {
    TickDemand().RequestTick();
    if (++ticks != 2) return CDWKApp::TickHook();
    CCanvas* canvas = GetBackbone()->GetCanvas();
    auto* layer = dynamic_cast<CLayer*>(canvas->GetLayerManager()->GetCurrentLayer());
    CTN3MenuManager* menus = GetUIManager()->GetMenuManager();
    // Quits even when there is nothing to work on, or Run would not return; the result lists then
    // stay empty and the test's comparisons fail.
    if (!layer || !menus) return Quit();
    {
      // Fills x 10 to 29 and y 10 to 19. The block ends the navigator's life before the filter
      // works on the same cells.
      CPaintCellNav cells(layer->GetPaintCellMap());
      for (int y = 10; y < 20; ++y) {
        cells.Seek(10, y, 1);
        for (int x = 10; x < 30; ++x) *cells.NextCell(1) = {kPatch, 0, 0, 0};
      }
    }
    canvas->SetSelectionMode(1);
    {
      // In this mask 0 means selected and 0xFFFF means left out. The border at x = 20 cuts the
      // patch in half, with (15, 15) inside the selection and (25, 15) outside.
      CImNav16 mask(canvas->GetSelectionMask());
      for (int y = 0; y < mask.GetHeight(); ++y)
        for (int x = 0; x < mask.GetWidth(); ++x) mask.GetRow(y)[x] = x < 20 ? 0 : 0xFFFF;
    }
    int invert = -1;
    const int category = FindFilter("Invert", invert);
    // A category's menu id is the first category id plus its index, whereas the choice within it
    // is the filter's own id, not its position.
    const int32_t menu = CTN3MenuManager::kFirstFilterCategory + category;
    menus->CarryOutChoice(menu, invert, nullptr);
    Read(inverted);
    // Inverting a second time brings back the patch's colour, which shows that the filter really
    // ran again.
    GetUIManager()->ExecuteCommand(kRedoLastFilter, CommandParameter(), nullptr);
    Read(repeated);
    // Takes back just the repeat, so the cells return to the state after the first run.
    SendToBackbone(CDWKBackbone::kMessageUndo, this, 0);
    Read(undone);
    int error = -1;
    // The category is the same as before, so the returned index is dropped and menu is used again.
    FindFilter("Error", error);
    menus->CarryOutChoice(menu, error, nullptr);
    Read(afterError);
    return Quit();
  }
  static constexpr PixelARGB kPatch = 0xFF3050C0u;
  int ticks = 0;
  // The patch's cells at (15, 15), in the selection, and (25, 15), outside.
  std::vector<PixelARGB> inverted, repeated, undone, afterError;

 private:
  // The patch has changed the canvas, so the app leaves without saving. Returns 0 so that TickHook
  // can hand it straight on.
  int Quit() {
    QuitWithoutSaving(*this);
    return 0;
  }
  // The category of the test filters, with the id of the named one.
  int FindFilter(const char* name, int& id) {
    int count = 0;
    // Queries answer by filling the object whose address is sent. The index fields of the entries
    // below must therefore be set before the call, as they say which category or filter is wanted.
    QueryBackbone(CPSFilterPluginManager::kMessageCategoryCount, this, PayloadOf(&count));
    for (int c = 0; c < count; ++c) {
      SFilterCategoryEntry category;
      category.category = c;
      QueryBackbone(CPSFilterPluginManager::kMessageCategoryInfo, this, PayloadOf(&category));
      if (category.name.ToNarrow() != "Test") continue;
      for (int f = 0; f < category.filterCount; ++f) {
        SFilterEntry entry;
        entry.category = c;
        entry.filter = f;
        QueryBackbone(CPSFilterPluginManager::kMessageFilterInfo, this, PayloadOf(&entry));
        // Without a match id keeps the caller's -1.
        if (entry.name.ToNarrow() == name) id = entry.id;
      }
      return c;
    }
    return -1;
  }
  // Appends two colours, first the cell inside the selection and then the one outside. The layer
  // is looked up afresh on each call rather than kept across filter runs and undo.
  void Read(std::vector<PixelARGB>& out) {
    auto* layer = dynamic_cast<CLayer*>(
        GetBackbone()->GetCanvas()->GetLayerManager()->GetCurrentLayer());
    CPaintCellNav cells(layer->GetPaintCellMap());
    for (const int x : {15, 25}) {
      const CPaintCell* cell = cells.PeekCell(x, 15);
      // A cell that does not exist reads as 0, which differs from both the patch and its inverse.
      out.push_back(cell ? cell->colour : 0);
    }
  }
};

class FilterMenuRunTest : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {
 protected:
  // Writes the files a start needs and runs the app until it quits, so what its tick hook gathered
  // can be read once this returns. A test may call it twice: the user's plug-in folder made by the
  // first run is still there for the second.
  int Start(CDWKApp& app) {
    WriteStrings("Languages/ImmutableStrings.tsf", {{200, u"Tintora 3"},
                                                    {201, u"Languages"},
                                                    {203, u"Strings.tsf"},
                                                    {207, u"Strings.tsf"},
                                                    {208, u"system.trf"},
                                                    {235, u"Key="},
                                                    {236, u"Shift="},
                                                    {237, u"Ctrl="},
                                                    {238, u"Alt="},
                                                    {239, u"On"},
                                                    {240, u"Off"},
                                                    {247, u"DELETE"},
                                                    {286, u"Filter Plug-ins"},
                                                    {227, u"Swatches"},
                                                    {220, u"Custom Colour Pickers"},
                                                    {221, u"Canvas Presets"},
                                                    {223, u"Paper Grains"}});
    WriteStrings("Languages/EN/Strings.tsf", {});
    WriteStrings("version.tsf", {{5, u"3.0"}});
    LinkResourceFile();
    app.SetArguments(tCArray<tCString>());
    const tCString line;
    return app.Run(&line, 1);
  }
};

TEST_F(FilterMenuRunTest, ModulesInTheUserPlugInFolderAreListedByCategory) {
  // The first start makes the user's plug-in folder.
  FilterMenuApp first;
  ASSERT_EQ(Start(first), 0);
  ASSERT_FALSE(first.userFolder.empty());
  // With no modules there are no categories, and no separator either.
  EXPECT_EQ(first.entries, std::vector<std::string>{"Redo Last Filter"});
  for (const char* module : {"TestSharpen.8bf", "TestBlur.8bf"})
    fs::copy_file(fs::path(TINTORA_TEST_MODULE_DIR) / module, fs::path(first.userFolder) / module);

  FilterMenuApp second;
  ASSERT_EQ(Start(second), 0);
  // Categories come in the order the folder lists the modules.
  std::vector<std::string> entries = second.entries;
  ASSERT_EQ(entries.size(), 4u);
  // Sorts just the two categories, whose order depends on the folder; the separator and the redo
  // command must already stand last. "T" sorts before "[", so Test Blur comes first.
  std::sort(entries.begin(), entries.begin() + 2);
  EXPECT_EQ(entries,
            (std::vector<std::string>{"Test Blur>FilterCategory_Test Blur [Soft Focus]",
                                      "[Sharpen]>FilterCategory_[Sharpen] [Edge Sharpen] [Unsharp]",
                                      "-", "Redo Last Filter"}));
  // No filter has run yet.
  EXPECT_EQ(second.redoDisabled, 1);
}

TEST_F(FilterMenuRunTest, AFilterFromTheMenuRunsOnTheSelectionRepeatsAndIsUndone) {
  FilterMenuApp first;
  ASSERT_EQ(Start(first), 0);
  // The module has to be in place before the second app starts; the first run serves only to
  // create the folder.
  fs::copy_file(fs::path(TINTORA_TEST_MODULE_DIR) / "TestFilters.8bf",
                fs::path(first.userFolder) / "TestFilters.8bf");
  FilterRunApp app;
  ASSERT_EQ(Start(app), 0);
  constexpr PixelARGB kPatch = FilterRunApp::kPatch;
  // Each colour byte of the patch is taken from 0xFF and the top byte is kept: 30 becomes CF, 50
  // becomes AF and C0 becomes 3F.
  constexpr PixelARGB kInverted = 0xFFCFAF3Fu;
  // In each pair the second value is the cell outside the selection, which has to keep the patch's
  // colour throughout.
  EXPECT_EQ(app.inverted, (std::vector<PixelARGB>{kInverted, kPatch}));
  EXPECT_EQ(app.repeated, (std::vector<PixelARGB>{kPatch, kPatch}));
  EXPECT_EQ(app.undone, (std::vector<PixelARGB>{kInverted, kPatch}));
  // The failing filter is reported with its own text and changes nothing.
  EXPECT_EQ(app.afterError, app.undone);
  const auto boxes = headless.GetMessageBoxes().GetAsked();
  // One box in the whole run means that the invert, the repeat and the undo raised no message.
  ASSERT_EQ(boxes.size(), 1u);
  // The leading line break shows that the filter's own text starts a new line within the message.
  EXPECT_NE(boxes[0].text.find(u"\nThe test image could not be read."), std::u16string::npos);
}

}  // namespace
