// The stencil library's menu in the program on the headless display: a
// picture chosen from a category's list is placed as a new stencil, as a
// ruler from the rulers' category, and becomes a recent item.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/DWKApp.h"
#include "content/library/ResourceCategory.h"
#include "content/library/ResourceCollection.h"
#include "content/stencils/FrisketManager.h"
#include "content/stencils/FrisketWidget.h"
#include "framework/app/TickDemand.h"
#include "framework/base/FolderRef.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/app/StencilPictureFile.h"
#include "ui/manager/UIManager.h"

namespace {

namespace fs = std::filesystem;

// The starting values tell a skipped step from a wrong result: a category that is not found leaves
// answer and mode at -1, and a choice that did not add exactly one stencil leaves only mode there.
struct SChoice {
  int answer = -1;
  int added = 0;
  int mode = -1;
};

class LibraryMenuApp : public CDWKApp {
 public:
  int TickHook() override {
    const int result = CDWKApp::TickHook();
    TickDemand().RequestTick();
    if (++ticks == 3) {
      Choose();
      QuitWithoutSaving(*this);
    }
    return result;
  }

  // Returns early without a stencil manager or library, which leaves choices empty and recent at
  // -1 for the test to catch.
  void Choose() {
    CTN3FrisketManager* stencils = GetUIManager()->GetFrisketManager();
    CTN3ResourceCollection* library = stencils ? stencils->GetCollection() : nullptr;
    if (!library) return;
    const fs::path user(library->GetUserRoot()->GetPath().ToNarrow());
    for (const char* category : {"Mine", "Rulers"})
      written.push_back(WriteStencilPicture(user / category / "Shape.png"));
    // The pictures are written straight to disk, so the library has to look at its folders again
    // before the categories are searched and chosen from.
    library->Rescan();
    for (const char16_t* category : {u"Mine", u"Rulers"}) {
      CTN3ResourceCategory* found = library->FindCategoryByName(tCString(category));
      SChoice choice;
      if (found) {
        const int before = stencils->GetCount();
        // The pointer argument carries a number here, not an object: a category with serial 7 is
        // sent as 107. It must not be dereferenced.
        auto* menu = reinterpret_cast<tCCmdTarget*>(static_cast<intptr_t>(found->GetSerial() + 100));
        choice.answer = stencils->OnMessage(CFrisketWidget::kMessageMenuChoice, menu, 100, 1);
        choice.added = stencils->GetCount() - before;
        // The old count is the index of the newcomer, provided it was appended: with one stencil
        // there before, the new one is at index 1. The check on added keeps GetAt within the list
        // when nothing was placed.
        if (choice.added == 1) choice.mode = stencils->GetAt(before)->mode;
      }
      choices.push_back(choice);
    }
    recent = library->recentItems.GetItemCount();
  }

  int ticks = 0;
  int recent = -1;
  std::vector<int> written;
  std::vector<SChoice> choices;
};

using StencilLibraryMenuRunTest = ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock>;

TEST_F(StencilLibraryMenuRunTest, AnItemChosenInACategorysListBecomesAStencilOfThatCategorysMode) {
  LibraryMenuApp app;
  ASSERT_EQ(Run(app, {{230, u"Resources"}, {231, u"Stencils"}, {232, u"Rulers"}}), 0);
  EXPECT_EQ(app.written, (std::vector<int>{0, 0}));
  // Stops the test before the loop indexes choices that were never made. The modes below follow
  // the order in which Choose visits the categories, "Mine" and then "Rulers".
  ASSERT_EQ(app.choices.size(), 2u);
  const int modes[] = {CFrisketWidget::kModeStencil, CFrisketWidget::kModeRuler};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(app.choices[i].answer, 2);
    EXPECT_EQ(app.choices[i].added, 1);
    EXPECT_EQ(app.choices[i].mode, modes[i]);
  }
  // One recent item is expected for each of the two choices.
  EXPECT_EQ(app.recent, 2);
}

}  // namespace
