// The reference images pane as the program ships it, over a reference
// manager with real windows: its rows follow the list, its buttons show
// and hide the pictures, and rows of windows that went are dropped.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "content/references/ReferenceManager.h"
#include "content/references/ReferenceWindow.h"
#include "framework/imaging/ImageExport.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/ImWidget.h"
#include "tests/ui/kit/DialogTesting.h"
#include "ui/kit/DeferredDeletion.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/PushButton.h"
#include "ui/manager/InterfaceManagers.h"
#include "ui/manager/ReferenceImageQuery.h"
#include "ui/manager/PaneFactory.h"
#include "ui/panes/CanvasMoverPane.h"
#include "ui/panes/ContentPanes.h"
#include "ui/panes/LayerPane.h"
#include "ui/panes/RefsPane.h"
#include "ui/panes/ToolSettingsPane.h"
#include "ui/panes/TracingPane.h"

namespace {

// Set messages go on to the interface, as the backbone passes on what
// none of its members answers.
class RelayBackbone : public tCCmdTarget {
 public:
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override {
    tCCmdTarget* backdrop = tCCmdTarget::GetBackdropTarget();
    return set && backdrop ? backdrop->OnMessage(code, sender, payload, set) : 0;
  }
};

class RefsPaneTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    tCCmdTarget::SetBackboneTarget(&backbone);
    manager.SetTransitionsOn(0);
    container = new CWidget();
    container->SetSize(800.0f, 600.0f, 0);
    container->SetVisible(1, 0);
    ASSERT_EQ(backdrop->AddChild(container, 0), 0);
    // The managers before the reference manager stand in as plain
    // interface objects; the reference manager works in the container.
    for (int slot = 0; slot < static_cast<int>(InterfaceManager::kCount); ++slot) {
      const auto which = static_cast<InterfaceManager>(slot);
      SInterfaceManagerFactory factory;
      if (which == InterfaceManager::kReferences) {
        factory.construct = [] { return new CTN3ReferenceManager(); };
        factory.initialise = [this](CTN3UIBaseObject& made) {
          dynamic_cast<CTN3ReferenceManager&>(made).SetContainer(container);
          return 0;
        };
      } else {
        factory.construct = [] { return new CTN3UIBaseObject(); };
      }
      manager.SetManagerFactory(which, factory);
    }
    ASSERT_EQ(manager.CreateManagers(), 0);
    references = dynamic_cast<CTN3ReferenceManager*>(manager.GetManager(InterfaceManager::kReferences));
    ASSERT_NE(references, nullptr);
  }
  void TearDown() override {
    if (pane) manager.ReleasePane(pane);
    pane = nullptr;
    references->Remove(nullptr, 0);
    RunDeferredDeletions();
    tCCmdTarget::SetBackboneTarget(nullptr);
    DialogTest::TearDown();
  }

  CTN2Reference* AddPicture(int width, int height, PixelARGB colour) {
    CImage picture(width, height);
    CImNav(&picture).Fill(colour);
    tCMemFile png;
    EXPECT_EQ(SaveImageToStream(&png, &picture, tCString(u"PNG"), ImageSaveOptions()), 0);
    png.SeekToStart();
    ReferenceImageQuery query;
    query.stream = &png;
    if (references->AddFromQuery(&query)) return nullptr;
    return references->GetReference(references->GetCount() - 1);
  }
  CTN3RefsPane& Open() {
    pane = new CTN3RefsPane();
    EXPECT_EQ(pane->BuildFrame(nullptr, nullptr, 0, 0), 0);
    manager.AddOpenPane(pane);
    EXPECT_EQ(pane->Open(0, 1, 0, 0, nullptr), 0);
    return *pane;
  }
  // The thumbnail's colour in its middle.
  PixelARGB ThumbnailMiddle(int row) {
    auto* thumbnail = dynamic_cast<CImWidget*>(
        pane->GetRowWidget(row)->FindChildById(CTN3RefsPane::kThumbnailId));
    if (!thumbnail) return 0;
    if (thumbnail->IsImageCompressed()) thumbnail->DecompressImage();
    CImage* image = thumbnail->GetImage();
    CImNav nav(image);
    return nav.GetRow(image->GetHeight() / 2)[image->GetWidth() / 2];
  }
  std::vector<CTN2Reference*> RowReferences() const {
    std::vector<CTN2Reference*> listed;
    for (int i = 0; i < pane->GetRowCount(); ++i) listed.push_back(pane->GetRowReference(i));
    return listed;
  }
  std::vector<CTN2Reference*> Listed() const {
    std::vector<CTN2Reference*> listed;
    for (int i = 0; i < references->GetCount(); ++i) listed.push_back(references->GetReference(i));
    return listed;
  }

  RelayBackbone backbone;
  CWidget* container = nullptr;
  CTN3ReferenceManager* references = nullptr;
  CTN3RefsPane* pane = nullptr;
};

}  // namespace

TEST(RefsPaneThumbnailTest, TheThumbnailIsARowLessTwentyUpToAHundred) {
  struct Case {
    int row;
    int side;
  } const cases[] = {{100, 80}, {90, 70}, {120, 100}, {300, 100}, {10, 0}};
  for (const Case& c : cases) EXPECT_EQ(CTN3RefsPane::ThumbnailSide(c.row), c.side) << c.row;
}

TEST(RefsPaneFactoryTest, TheProgramsPanesGiveTheFactoryTheReferenceImagesPane) {
  RegisterContentPanes();
  PaneConstructor construct = FindPaneConstructor(CTN3RefsPane::kPaneId);
  ASSERT_NE(construct, nullptr);
  std::unique_ptr<CTN3Pane> made(construct());
  EXPECT_NE(dynamic_cast<CTN3RefsPane*>(made.get()), nullptr);
  for (const int id : {CTN3LayerPane::kPaneId, CTN3CanvasMoverPane::kPaneId,
                       CTN3ToolSettingsPane::kPaneId, CTN3TracingPane::kPaneId,
                       CTN3RefsPane::kPaneId})
    UnregisterPaneClass(id);
}

TEST_F(RefsPaneTest, ThreeWindowsGiveThreeRowsInListOrderWithTheirPictures) {
  const PixelARGB colours[] = {0xFFC03020u, 0xFF20A040u, 0xFF3040D0u};
  for (const PixelARGB colour : colours) ASSERT_NE(AddPicture(300, 200, colour), nullptr);
  CTN3RefsPane& refs = Open();
  ASSERT_EQ(refs.GetRowCount(), 3);
  EXPECT_EQ(RowReferences(), Listed());
  int y = 0;
  for (int row = 0; row < 3; ++row) {
    CWidget* widget = refs.GetRowWidget(row);
    EXPECT_EQ(widget->GetTopLeft().y, y) << "the rows touch, first at the top";
    y = widget->GetFrame().bottom;
    CWidget* thumbnail = widget->FindChildById(CTN3RefsPane::kThumbnailId);
    EXPECT_EQ(thumbnail->GetWidth(), CTN3RefsPane::ThumbnailSide(widget->GetHeight()));
    EXPECT_EQ(ThumbnailMiddle(row), colours[row]) << row;
    EXPECT_NE(refs.GetVisibilityButton(row), nullptr);
    EXPECT_NE(refs.GetMenuButton(row), nullptr);
  }
  EXPECT_EQ(refs.GetList()->GetHeight(), y - 1);

  // A fourth one comes as a row at the bottom.
  ASSERT_NE(AddPicture(200, 300, 0xFF808080u), nullptr);
  EXPECT_EQ(RowReferences(), Listed());
}

TEST_F(RefsPaneTest, AnEmptyListShowsNoRows) {
  CTN3RefsPane& refs = Open();
  EXPECT_EQ(refs.GetRowCount(), 0);
  EXPECT_EQ(refs.GetList()->GetChildCount(), 0);
  EXPECT_LE(refs.GetList()->GetHeight(), 0);
}

// The visibility button hides the picture; the window's notice turns the
// button to the hidden picture, kept fully shown; the next click shows it.
TEST_F(RefsPaneTest, TheVisibilityButtonHidesAndShowsTheWindow) {
  CTN2Reference* window = AddPicture(300, 200, 0xFFC03020u);
  ASSERT_NE(window, nullptr);
  CTN3RefsPane& refs = Open();
  CTN3PushButton* button = refs.GetVisibilityButton(0);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(refs.OnControlClicked(button, 0), 2);
  EXPECT_FALSE(window->IsVisible());
  EXPECT_EQ(references->GetCount(), 1) << "hidden, still listed";
  EXPECT_EQ(button->GetWidget()->GetUserValue(5), 1);
  EXPECT_EQ(button->GetWidget()->GetOpacity(), 255);
  CWidget* thumbnail = refs.GetRowWidget(0)->FindChildById(CTN3RefsPane::kThumbnailId);
  EXPECT_LT(thumbnail->GetOpacity(), 255) << "the row shows the picture hidden";
  EXPECT_EQ(refs.OnControlClicked(button, 0), 2);
  EXPECT_TRUE(window->IsVisible());
  EXPECT_EQ(button->GetWidget()->GetUserValue(5), 0);
  EXPECT_EQ(thumbnail->GetOpacity(), 255);
}

// The window's own menu removes it; its row goes with the notice.
TEST_F(RefsPaneTest, RemovingAWindowFromItsMenuRemovesItsRow) {
  ASSERT_NE(AddPicture(300, 200, 0xFFC03020u), nullptr);
  CTN2Reference* second = AddPicture(300, 200, 0xFF20A040u);
  ASSERT_NE(second, nullptr);
  CTN3RefsPane& refs = Open();
  ASSERT_EQ(refs.GetRowCount(), 2);
  second->OnMessage(CTN3MenuManager::kMessageMenuChoice,
                    CTN3MenuManager::MenuIdAsSender(CTN2Reference::kContextMenuId),
                    CTN2Reference::kMenuRemove, 1);
  EXPECT_EQ(references->GetCount(), 1);
  EXPECT_EQ(RowReferences(), Listed());
  RunDeferredDeletions();
  EXPECT_EQ(refs.GetList()->GetChildCount(), 1);
}

// A window removed without a notice to the pane: its row's buttons do
// nothing once the window is gone, and the row goes at the next notice.
TEST_F(RefsPaneTest, ARowWhoseWindowWentDoesNothingAndIsDropped) {
  CTN2Reference* first = AddPicture(300, 200, 0xFFC03020u);
  CTN2Reference* second = AddPicture(300, 200, 0xFF20A040u);
  ASSERT_NE(second, nullptr);
  CTN3RefsPane& refs = Open();
  ASSERT_EQ(refs.GetRowCount(), 2);
  // Removed while nothing passes the notices on.
  tCCmdTarget::SetBackboneTarget(nullptr);
  ASSERT_EQ(references->Remove(first, 0), 0);
  tCCmdTarget::SetBackboneTarget(&backbone);
  RunDeferredDeletions();  // the window object is gone now
  ASSERT_EQ(refs.GetRowCount(), 2) << "no notice reached the pane yet";
  EXPECT_EQ(refs.OnControlClicked(refs.GetVisibilityButton(0), 0), 2);
  EXPECT_EQ(RowReferences(), std::vector<CTN2Reference*>{second});
  EXPECT_TRUE(second->IsVisible()) << "the other picture is left alone";

  // The same through a notice of another window.
  CTN2Reference* third = AddPicture(300, 200, 0xFF3040D0u);
  ASSERT_EQ(refs.GetRowCount(), 2);
  tCCmdTarget::SetBackboneTarget(nullptr);
  ASSERT_EQ(references->Remove(second, 0), 0);
  tCCmdTarget::SetBackboneTarget(&backbone);
  RunDeferredDeletions();
  third->SetVisible(0, 0);
  EXPECT_EQ(RowReferences(), std::vector<CTN2Reference*>{third});
}

// A removal notice for all clears every row; a view change of a window
// without a row gives it one.
TEST_F(RefsPaneTest, NoticesClearAllRowsOrMakeAMissingRow) {
  ASSERT_NE(AddPicture(300, 200, 0xFFC03020u), nullptr);
  CTN2Reference* second = AddPicture(300, 200, 0xFF20A040u);
  CTN3RefsPane& refs = Open();
  refs.OnControlEvent(CTN3RefsPane::kMessageRemoving, nullptr, 0, 1);
  EXPECT_EQ(refs.GetRowCount(), 0);
  refs.OnControlEvent(CTN3RefsPane::kMessageViewChanged, second, 0, 1);
  EXPECT_EQ(RowReferences(), std::vector<CTN2Reference*>{second});
  refs.Refresh(0, 0, 0, 0);
  EXPECT_EQ(RowReferences(), Listed());
}

// A list shorter than its viewport sits at the top; a scrolled list that
// loses a row keeps its bottom at the viewport's bottom.
TEST_F(RefsPaneTest, TheListKeepsToTheTopOrToTheViewportsBottom) {
  for (int i = 0; i < 6; ++i) ASSERT_NE(AddPicture(200, 200, 0xFF000000u | (40u * i)), nullptr);
  CTN3RefsPane& refs = Open();
  CWidget* list = refs.GetList();
  CWidget* viewport = list->GetParent();
  ASSERT_GT(list->GetHeight(), viewport->GetHeight()) << "six rows scroll";
  list->SetY(static_cast<float>(viewport->GetHeight() - list->GetHeight()), 0);
  ASSERT_EQ(references->Remove(references->GetReference(5), 0), 0);
  EXPECT_EQ(refs.GetRowCount(), 5);
  ASSERT_GT(list->GetHeight(), viewport->GetHeight());
  EXPECT_EQ(list->GetFrame().bottom, viewport->GetHeight());
  while (references->GetCount() > 1) references->Remove(references->GetReference(0), 0);
  EXPECT_EQ(refs.GetRowCount(), 1);
  EXPECT_EQ(list->GetFrame().top, 0);
}
