/*
 * Drives a menu bar pane with hand-made messages, clicks and keys, and checks what it shows, sets
 * and runs. A test fills the fields of a scripted backbone, opens the pane, then acts on one of
 * its controls, looked up by widget id. The pane's queries are answered from those fields. What
 * the pane sets is recorded there and passed on to the interface manager, which records commands
 * instead of running them. The scripted backbone must be in place before the pods start, and the
 * pane must be closed before the menu manager goes.
 */
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/text/TextList.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "framework/widgets/TxWidget.h"
#include "tests/ui/pods/PodTesting.h"
#include "ui/kit/MenuManager.h"
#include "ui/manager/PaneFrameMenuOpener.h"
#include "ui/pods/PodMenuBar.h"

namespace {

using Bar = CTN3PodMenuBar;

// The backbone's zoom and undo history as the menu bar asks for them.
class MenuBarBackbone : public PodBackbone {
 public:
  // A zoom query writes the value even when zoomResult is a failure, so a caller that ignored the
  // result would pick up a real number. A zoom being set is stored and then falls through to the
  // base, which logs it in sent and passes it to the interface. Answered queries return here and
  // reach neither log.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override {
    if (code == Bar::kMessageZoom) {
      float* value = PointerOf<float>(payload);
      if (!set) {
        *value = zoom;
        return zoomResult;
      }
      zoom = *value;
      // The value lives only while the message is sent.
      zoomsSet.push_back(zoom);
    } else if (!set && (code == Bar::kQueryCanUndo || code == Bar::kQueryCanRedo)) {
      *PointerOf<int32_t>(payload) = code == Bar::kQueryCanUndo ? canUndo : canRedo;
      return 0;
    }
    return PodBackbone::OnMessage(code, sender, payload, set);
  }
  float zoom = 1.0f;
  std::vector<float> zoomsSet;
  int zoomResult = 0;
  int32_t canUndo = 1;
  int32_t canRedo = 0;
};

class PodMenuBarTest : public PodTest {
 protected:
  using Step = platform::headless::HeadlessBackend::InputStep;

  void SetUp() override {
    // The base fixture makes its own PodBackbone the target. It is replaced here, before
    // StartPods, so that the pods and the bar talk to history from their first query. Tests in
    // this file therefore set fields of history, not of backbone.
    PodTest::SetUp();
    tCCmdTarget::SetBackboneTarget(&history);
    // Made once the interface manager is there, which it then tells of its
    // open menus.
    menus = std::make_unique<CTN3MenuManager>();
    manager.SetMenuManager(menus.get());
    StartPods();
  }
  void TearDown() override {
    // The bar is null when a test stopped before finding it. It closes while the manager, the
    // menus and the backbone still exist. The manager then lets go of the menu manager before that
    // is destroyed, as it would otherwise hold a dangling pointer.
    if (bar) bar->Close(0, 0, 0, 0);
    manager.SetMenuManager(nullptr);
    menus.reset();
    PodTest::TearDown();
  }
  void OpenBar() {
    bar = dynamic_cast<Bar*>(manager.FindPane(Bar::kPaneId, pods.get(), 1, container));
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->Open(0, 0, 0, 0, nullptr), 0);
  }
  CTN2Control* Control(int widgetId) {
    // Linear search by widget id, null when no control has it. Part and most tests use the result
    // unchecked, so the id must be one that the opened bar really has.
    const CTN3ControlList& controls = bar->GetControls();
    for (int i = 0; i < controls.GetCount(); ++i)
      if (controls.GetAt(i)->GetWidget()->GetId() == widgetId) return controls.GetAt(i);
    return nullptr;
  }
  CCoWidget* Part(int widgetId) { return dynamic_cast<CCoWidget*>(Control(widgetId)->GetWidget()); }
  std::vector<std::u16string> TitleTexts() {
    // The texts come in the order of the control list, not sorted by id. A title without a text
    // widget adds an empty string, so the result keeps one entry per title.
    std::vector<std::u16string> texts;
    const CTN3ControlList& controls = bar->GetControls();
    for (int i = 0; i < controls.GetCount(); ++i) {
      CWidget* widget = controls.GetAt(i)->GetWidget();
      if (widget->GetId() < Bar::kFirstTitleId || widget->GetId() > Bar::kLastTitleId) continue;
      auto* text = dynamic_cast<CTxWidget*>(widget->FindChildById(Bar::kTitleTextId));
      texts.emplace_back(text ? text->GetText().View() : u"");
    }
    return texts;
  }
  // Tells the bar a zoom directly, without touching history.zoom, so the shown zoom and the
  // backbone's can differ. The payload is the address of the parameter and is good for this call
  // alone.
  void ShowZoom(float zoom) { bar->OnMessage(Bar::kMessageZoom, nullptr, PayloadOf(&zoom), 1); }
  int Press(int widgetId) {
    tCPoint point(1, 1);
    return bar->OnMessage(CTN2Control::kMessageLeftPressed, Control(widgetId), PayloadOf(&point),
                          1);
  }
  int Click(int widgetId) {
    tCPoint point(1, 1);
    return bar->OnMessage(CTN2Control::kMessageLeftClicked, Control(widgetId), PayloadOf(&point),
                          1);
  }
  // Keys go in at the backdrop rather than at the zoom field, so the tests also cover the way from
  // the window's top widget to the field. Control characters in the text count as keys: \b, \t, \r
  // and \x1b.
  void Type(const std::u16string& keys) {
    for (const char16_t key : keys) {
      CWidget* handled = nullptr;
      backdrop->DispatchKeyDown(&handled, key);
    }
  }
  // The zooms the bar set.
  std::vector<float> ZoomsSet() const { return history.zoomsSet; }

  CTN3PaneClassRegistration registration{Bar::kPaneId, ConstructPane<Bar>};
  MenuBarBackbone history;
  std::unique_ptr<CTN3MenuManager> menus;
  Bar* bar = nullptr;
};

TEST_F(PodMenuBarTest, TheMenuPodOpensTheBarInTheTopLeftCorner) {
  // The click goes through the pod manager. This test does not call Open itself, so a shown bar
  // can come from the click alone.
  ASSERT_EQ(pods->OnMessage(CTN2Control::kMessageLeftClicked,
                            pods->FindPod(CTN3PodManager::kMenuPod), 0, 1),
            0);
  bar = dynamic_cast<Bar*>(manager.FindPane(Bar::kPaneId, pods.get(), 0, nullptr));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->IsShown(), 1);
  EXPECT_EQ(PodWidget(CTN3PodManager::kMenuPod)->IsVisible(), 0);
  EXPECT_EQ(TitleTexts(),
            (std::vector<std::u16string>{u"File", u"Edit", u"Layer", u"View", u"Help"}));
}

TEST_F(PodMenuBarTest, TheStripIsItsPartsPackedLeftToRight) {
  OpenBar();
  int x = 0;
  int parts = 0;
  const CTN3ControlList& controls = bar->GetControls();
  for (int i = 0; i < controls.GetCount(); ++i) {
    CWidget* widget = controls.GetAt(i)->GetWidget();
    // Controls nested deeper, such as those inside the zoom group, are skipped: their positions
    // count from another parent. The direct children must come in the control list from left to
    // right, as x adds up their widths with no gap allowed.
    if (widget->GetParent() != bar->GetWidget()) continue;
    EXPECT_EQ(widget->GetTopLeft().x, x) << widget->GetId();
    x += widget->GetWidth();
    ++parts;
  }
  // The grip, five titles, the zoom group and six buttons.
  EXPECT_EQ(parts, 13);
  EXPECT_EQ(bar->GetWidget()->GetWidth(), x);
  // A title is its text and 20 pixels of room.
  CWidget* file = Control(Bar::kFirstTitleId)->GetWidget();
  EXPECT_EQ(file->GetWidth(), file->FindChildById(Bar::kTitleTextId)->GetWidth() + 20);
}

TEST_F(PodMenuBarTest, ATitleIsItsEntrysTextUpToTheSubmenuName) {
  CTextList* titles = CTextList::FindOrLoad(Bar::kTitleList, nullptr, nullptr, nullptr);
  ASSERT_NE(titles, nullptr);
  // The list has to be changed before OpenBar, since the bar takes its titles from it when it
  // opens. "View>more" is cut at the > and gives "View", "Plain" has none and stays whole, and
  // ">Nameless" leaves an empty title that still counts. Three entries give three titles, although
  // the id range has room for five.
  titles->Clear();
  titles->Add(tCString(u"View>more"), Bar::kFirstTitleId);
  titles->Add(tCString(u"Plain"), Bar::kFirstTitleId + 1);
  titles->Add(tCString(u">Nameless"), Bar::kFirstTitleId + 2);
  OpenBar();
  EXPECT_EQ(TitleTexts(), (std::vector<std::u16string>{u"View", u"Plain", u""}));
}

TEST_F(PodMenuBarTest, TheZoomShowsItsPercentageAndTheButtonsFollowTheRange) {
  OpenBar();
  // Zooming out goes inactive at 0.05 and below, zooming in at 8.0 and above. The text is not held
  // to that range: 0.03 shows 3% and 9.5 shows 950%. A half is not rounded up, as 0.125 is 12.5
  // percent and shows 12%.
  const struct {
    float zoom;
    int outActive;
    int inActive;
    const char16_t* text;
  } cases[] = {
      {0.05f, 0, 1, u"5%"},   {8.0f, 1, 0, u"800%"}, {1.0f, 1, 1, u"100%"},
      {0.125f, 1, 1, u"12%"}, {0.03f, 0, 1, u"3%"},  {9.5f, 1, 0, u"950%"},
  };
  for (const auto& c : cases) {
    ShowZoom(c.zoom);
    EXPECT_EQ(bar->GetZoomText()->GetText(), tCString(c.text)) << c.zoom;
    EXPECT_EQ(Control(Bar::kZoomOutId)->IsActive(), c.outActive) << c.zoom;
    EXPECT_EQ(Control(Bar::kZoomInId)->IsActive(), c.inActive) << c.zoom;
  }
  // A failing zoom query leaves the display as it was.
  history.zoomResult = 22;
  EXPECT_EQ(bar->UpdateZoomDisplay(0, Bar::kAskZoom), 22);
  EXPECT_EQ(bar->GetZoomText()->GetText(), tCString(u"950%"));
}

TEST_F(PodMenuBarTest, TheTypedZoomIsSetByTabOrEnterAndOnlyThen) {
  OpenBar();
  // Typing replaces the text already in the field: "150" gives 1.5 and is not added to the old
  // number. One \b likewise empties the field, and Enter on an empty field sets nothing. Values
  // out of range are clamped: 1000 percent becomes 8.0 and 2 percent becomes 0.05. Escape drops
  // what was typed.
  const struct {
    const char16_t* keys;
    std::optional<float> zoom;
  } cases[] = {
      {u"1000\r", 8.0f}, {u"2\t", 0.05f},  {u"150\r", 1.5f},
      {u"\b\r", {}},     {u"150\x1b", {}}, {u"\b\x1b", {}},
  };
  for (const auto& c : cases) {
    // Cleared before the click, so the checks below also prove that opening the field sends
    // nothing to the backbone.
    history.sent.clear();
    history.zoomsSet.clear();
    ASSERT_EQ(Click(Bar::kZoomButtonId), 0);
    ASSERT_TRUE(bar->IsEditingZoom());
    EXPECT_EQ(bar->GetZoomField()->IsVisible(), 1);
    Type(c.keys);
    EXPECT_FALSE(bar->IsEditingZoom()) << std::u16string(c.keys).size();
    EXPECT_EQ(bar->GetZoomField()->IsVisible(), 0);
    EXPECT_EQ(GetTopModalWidget(), nullptr);
    if (c.zoom) {
      // The middle message, sent[1], is the zoom itself. Its payload was an address that is no
      // longer good after the call, so the value is checked through the copy in zoomsSet.
      EXPECT_EQ(ZoomsSet(), std::vector<float>{*c.zoom});
      // The view change is told around the zoom.
      ASSERT_EQ(history.sent.size(), 3u);
      EXPECT_EQ(history.sent[0].code, Bar::kMessageViewChange);
      EXPECT_EQ(history.sent[0].payload, 0);
      EXPECT_EQ(history.sent[2].code, Bar::kMessageViewChange);
      EXPECT_EQ(history.sent[2].payload, 1);
    } else {
      EXPECT_TRUE(history.sent.empty());
    }
    // Back to 100%, so that the zoom set by one case does not carry over to the next.
    history.zoom = 1.0f;
  }
}

TEST_F(PodMenuBarTest, APressElsewhereEndsTheTypingAndKeepsTheZoom) {
  OpenBar();
  Click(Bar::kZoomButtonId);
  Type(u"300");
  history.sent.clear();
  history.zoomsSet.clear();
  // A real press and release through the platform's input, unlike Click, which hands the bar a
  // finished message. The point lies away from the strip, so the press has to be noticed by
  // whatever holds the input while the field is open.
  backend().ScriptInput(handle,
                        {Step::Button(0, true, 600, 400), Step::Button(0, false, 600, 400)});
  platform::headless::RunUntilIdle(1000);
  EXPECT_FALSE(bar->IsEditingZoom());
  EXPECT_EQ(bar->GetZoomField()->IsVisible(), 0);
  EXPECT_TRUE(ZoomsSet().empty());
  EXPECT_EQ(history.zoom, 1.0f);
  // Closing the bar while typing is no commit either, and gives the input
  // back.
  Click(Bar::kZoomButtonId);
  Type(u"300");
  // TearDown closes the bar again after this, so closing a closed bar has to be harmless.
  ASSERT_EQ(bar->Close(0, 0, 0, 0), 0);
  EXPECT_FALSE(bar->IsEditingZoom());
  EXPECT_EQ(GetTopModalWidget(), nullptr);
  EXPECT_TRUE(ZoomsSet().empty());
}

TEST_F(PodMenuBarTest, TypedTextIsReadAsAPercentageInTheCLocale) {
  // 2.5 means 2.5 percent, or 0.025, and is raised to 0.05; the negative value ends there too.
  // Spaces around the number are accepted. A comma is no decimal sign, so "12,5" is refused as a
  // whole and not read as 12. Infinite, overflowing and nan input is refused rather than clamped.
  const struct {
    const char16_t* text;
    std::optional<float> zoom;
  } cases[] = {
      {u"150", 1.5f}, {u" 80 ", 0.8f}, {u"-5", 0.05f}, {u"2.5", 0.05f}, {u"12,5", {}},
      {u"", {}},      {u"abc", {}},    {u"inf", {}},   {u"1e999", {}},  {u"nan", {}},
  };
  for (const auto& c : cases) {
    float zoom = -1.0f;
    EXPECT_EQ(Bar::ZoomFromText(tCString(c.text), &zoom), c.zoom.has_value())
        << static_cast<int>(c.text[0]);
    if (c.zoom) { EXPECT_FLOAT_EQ(zoom, *c.zoom); }
  }
}

TEST_F(PodMenuBarTest, UndoAndRedoFollowTheHistoryOnEveryUndoRecord) {
  history.canUndo = 1;
  history.canRedo = 0;
  OpenBar();
  // The icons are looked up once and read again after later messages, so the bar must update these
  // widgets in place and not build new ones.
  CWidget* undoIcon = Control(Bar::kUndoId)->GetWidget()->FindChildById(Bar::kUndoIconId);
  CWidget* redoIcon = Control(Bar::kRedoId)->GetWidget()->FindChildById(Bar::kRedoIconId);
  EXPECT_EQ(undoIcon->GetOpacity(), 255);
  EXPECT_EQ(redoIcon->GetOpacity(), Bar::kDimmedIcon);
  // The last step undone.
  history.canUndo = 0;
  history.canRedo = 1;
  bar->OnMessage(Bar::kMessageUndoRecord, nullptr, 0, 1);
  EXPECT_EQ(Control(Bar::kUndoId)->IsActive(), 0);
  EXPECT_EQ(undoIcon->GetOpacity(), 48);
  EXPECT_EQ(Control(Bar::kRedoId)->IsActive(), 1);
  EXPECT_EQ(redoIcon->GetOpacity(), 255);
  // A new or an opened painting asks again.
  history.canRedo = 0;
  bar->OnMessage(Bar::kMessagePaintingSetUp, nullptr, 0, 1);
  EXPECT_EQ(Control(Bar::kRedoId)->IsActive(), 0);
  history.canUndo = 1;
  bar->OnMessage(Bar::kMessagePaintingOpened, nullptr, 0, 1);
  EXPECT_EQ(Control(Bar::kUndoId)->IsActive(), 1);
}

TEST_F(PodMenuBarTest, TheButtonsRunTheirCommandsAndCloseGoesThroughTheQuitCommand) {
  OpenBar();
  const struct {
    int widgetId;
    uint32_t command;
  } cases[] = {
      {109113, 0xB2DFA089u}, {109115, 0xB2DFA088u}, {109120, 0xB2DFA095u}, {109121, 0xB2DFA096u},
      {109122, 0xB2DFA0B3u}, {109123, 0xB2DFA10Eu}, {109124, 0xB2DFA10Fu},
  };
  // Command ids above 0x7FFFFFFF do not fit a positive int, and GetCommandId returns them signed,
  // hence the cast.
  for (const auto& c : cases)
    EXPECT_EQ(Control(c.widgetId)->GetCommandId(), static_cast<int>(c.command));
  // The close button carries no command of its own (-1). The bar handles its click and asks the
  // manager to run kCloseApplication, which the manager merely logs, so the test goes on.
  EXPECT_EQ(Control(Bar::kCloseId)->GetCommandId(), -1);
  EXPECT_EQ(Click(Bar::kCloseId), 2);
  EXPECT_EQ(manager.ran, std::vector<uint32_t>{Bar::kCloseApplication});
  // The grip's right click shows the frame menu of a docked corner pane.
  static std::vector<int> disabled;
  SetPaneFrameMenuOpener([](CTN3Pane*, tCArray<int>& ids) {
    disabled.clear();
    for (int i = 0; i < ids.GetCount(); ++i) disabled.push_back(ids[i]);
  });
  bar->OnMessage(CTN2Control::kMessageRightClicked, Control(Bar::kGripId), 0, 1);
  SetPaneFrameMenuOpener(nullptr);
  EXPECT_EQ(disabled, (std::vector<int>{CTN3Pane::kFrameMenuReset, CTN3Pane::kFrameMenuDock,
                                        CTN3Pane::kFrameMenuRandomTilt}));
  // The docked bar's grip closes it.
  Click(Bar::kGripId);
  EXPECT_EQ(bar->IsShown(), 0);
}

TEST_F(PodMenuBarTest, APressOnATitleOpensItsMenuUnderItHighlighted) {
  OpenBar();
  // The ids are no guide to a title's place on the strip: kFirstTitleId + 2 opens the menu that
  // starts with Undo, and + 1 the one that starts with Add New Layer, while the strip reads File,
  // Edit, Layer, View, Help.
  const struct {
    int titleId;
    const char16_t* first;
  } cases[] = {
      {Bar::kFirstTitleId, u"New..."},
      {Bar::kFirstTitleId + 2, u"Undo"},
      {Bar::kFirstTitleId + 1, u"Add New Layer"},
      {Bar::kFirstTitleId + 4, u"Help"},
  };
  for (const auto& c : cases) {
    // The list of asked menus grows over the cases, so the size is noted first and exactly one
    // more is expected.
    const size_t before = headless.GetMenus().GetAsked().size();
    EXPECT_EQ(Press(c.titleId), 2);
    const auto asked = headless.GetMenus().GetAsked();
    ASSERT_EQ(asked.size(), before + 1);
    ASSERT_FALSE(asked.back().items.empty());
    EXPECT_EQ(asked.back().items[0].label, c.first);
    CWidget* title = Control(c.titleId)->GetWidget();
    // The title's lower left corner, moved from its own coordinates to the root's, is where the
    // menu must open.
    tCPoint corner(0, title->GetHeight());
    title->LocalToRootPoint(corner);
    EXPECT_EQ(asked.back().x, corner.x);
    EXPECT_EQ(asked.back().y, corner.y);
    EXPECT_EQ(bar->GetOpenTitle(), c.titleId);
    EXPECT_EQ(Control(c.titleId)->GetHighlightState(), 1);
    for (int other = Bar::kFirstTitleId; other <= Bar::kLastTitleId; ++other)
      if (other != c.titleId) { EXPECT_NE(Control(other)->GetHighlightState(), 1); }
    // The menu closes: at the next tick its title is at rest again.
    platform::Message closed;
    // No real menu runs here, so its closing is reported by hand. The tick is needed as well,
    // because the bar resets the open title and its highlight there. Without it the next case
    // would start with a title still open.
    closed.message = platform::kMessageMenuClosed;
    menus->OnMenuClosed(&closed);
    bar->GetWidget()->DispatchTick();
    EXPECT_EQ(bar->GetOpenTitle(), -1);
    EXPECT_EQ(Control(c.titleId)->GetHighlightState(), 0);
  }
}

TEST_F(PodMenuBarTest, AGreyTintGivesLightGreyMultipliedAndAColourfulOneColourises) {
  OpenBar();
  // Grey is meant loosely: 0x102030 has channels of 16, 32 and 48 and is still treated as grey. In
  // 0x20A040 they are 32, 160 and 64, and the parts take the tint itself with blend 27 in place of
  // the fixed light grey with blend 5.
  const struct {
    uint32_t tint;
    int blend;
    uint32_t colour;
  } cases[] = {
      {0xFF808080u, 5, 0xFFD0D0D0u},
      {0xFF102030u, 5, 0xFFD0D0D0u},
      {0xFF20A040u, 27, 0xFF20A040u},
  };
  for (const auto& c : cases) {
    uint32_t tint = c.tint;
    bar->OnMessage(CTN3Pane::kMessageInterfaceTint, nullptr, PayloadOf(&tint), 1);
    for (int id : {Bar::kFirstTitleId, Bar::kZoomOutId, Bar::kZoomInId, Bar::kUndoId, 109124}) {
      EXPECT_EQ(Part(id)->GetBlendMode(), c.blend) << id;
      EXPECT_EQ(Part(id)->GetColour(), c.colour) << id;
    }
    // The grip takes the tint unchanged, also for the grey tints that turn the other parts light
    // grey.
    EXPECT_EQ(Part(Bar::kGripId)->GetColour(), c.tint);
    // The close button keeps its colourising blend whatever the tint, as
    // the build gave it, and its rim follows the tint with its backing.
    EXPECT_EQ(Part(Bar::kCloseId)->GetBlendMode(), 27);
    EXPECT_EQ(Part(Bar::kCloseId)->GetColour(), c.tint);
    auto* backing = dynamic_cast<CCoWidget*>(
        Control(Bar::kCloseId)->GetWidget()->FindChildById(Bar::kCloseTintId));
    EXPECT_EQ(backing->GetColour(), c.tint);
  }
}

}  // namespace
