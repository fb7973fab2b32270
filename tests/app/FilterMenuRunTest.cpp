// The program started with filter modules in the user's plug-in folder:
// the filter menu lists their categories, each with its filters.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DWKApp.h"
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
        const size_t split = text.find('>');
        if (split == std::string::npos) continue;
        CTextList* sub = nullptr;
        tCString name;
        name.AssignNarrow(text.substr(split + 1).c_str());
        if (menus->LoadMenuDescription(0, &sub, nullptr, nullptr, name) || !sub) continue;
        for (int j = 0; j < sub->GetCount(); ++j)
          entries.back() += " [" + sub->GetString(j).ToNarrow() + "]";
      }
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

class FilterMenuRunTest : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {
 protected:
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
                                                    {227, u"Swatches"}});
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
  EXPECT_EQ(first.entries, std::vector<std::string>{"Redo Last Filter"});
  for (const char* module : {"TestSharpen.8bf", "TestBlur.8bf"})
    fs::copy_file(fs::path(TINTORA_TEST_MODULE_DIR) / module, fs::path(first.userFolder) / module);

  FilterMenuApp second;
  ASSERT_EQ(Start(second), 0);
  // Categories come in the order the folder lists the modules.
  std::vector<std::string> entries = second.entries;
  ASSERT_EQ(entries.size(), 4u);
  std::sort(entries.begin(), entries.begin() + 2);
  EXPECT_EQ(entries,
            (std::vector<std::string>{"Test Blur>FilterCategory_Test Blur [Soft Focus]",
                                      "[Sharpen]>FilterCategory_[Sharpen] [Edge Sharpen] [Unsharp]",
                                      "-", "Redo Last Filter"}));
  // No filter has run yet.
  EXPECT_EQ(second.redoDisabled, 1);
}

}  // namespace
