// The news pane as the painter meets it: opened by its command, it asks the
// update server on 127.0.0.1 (a server the test runs), shows the reply and
// its news items, and hands on only what news may do.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/app/App.h"
#include "framework/app/WinWindow.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/base/StringFileWriter.h"
#include "framework/text/FontLibrary.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/XFormWidget.h"
#include "platform/InstalledFonts.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/framework/net/Loopback.h"
#include "tests/platform/ScratchFolder.h"
#include "tests/update/ReplyBodies.h"
#include "tests/update/UpdateServers.h"
#include "ui/kit/PushButton.h"
#include "ui/manager/PaneFactory.h"
#include "ui/manager/UIManager.h"
#include "ui/news/News.h"
#include "update/UpdateClient.h"
#include "update/UpdateMessages.h"
#include "update/WebAddress.h"

namespace {

// The tests open the pane through its command on an interface manager, with a loopback server
// answering for the update server. They then run the client and the headless message loop by hand
// until the awaited state comes. A message sent to the backbone is offered to the update client
// first and reaches the interface manager only if the client leaves it. Time stands under the
// tests' control, so time limits and animation need the headless clock moved forward. The fixture
// sets global pointers in SetUp and clears them in TearDown, and each test names its server with
// PointAt before it opens the pane.
constexpr uint32_t kShowNews = 0xB2DFA0B9u;
constexpr uint32_t kShowAboutBox = 0xB2DFA0A0u;

// The backbone as far as the news pane meets it: the update client takes
// its messages, and what it leaves goes on to the interface.
class NewsBackbone : public tCCmdTarget {
 public:
  // A kResultHandled from the client becomes 0 and ends the route, and another non-zero result
  // goes back to the sender unchanged. Only after a 0 does the interface get the message. While
  // set is 0 or ui is null the answer is 0 and the interface does not hear of it.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override {
    if (code == kMessageCheckForUpdates) ++queries;
    const int taken = client.OnMessage(code, sender, payload, set);
    if (taken == kResultHandled) return 0;
    if (taken) return taken;
    return set && ui ? ui->OnMessage(code, sender, payload, set) : 0;
  }
  CUpdateClient client;
  // Not owned. It is null until SetUp points it at the fixture's manager, which is declared before
  // the backbone and so outlives it.
  tCCmdTarget* ui = nullptr;
  int queries = 0;
};

// Notes every command it runs.
class CommandManager : public CTN3UIManager {
 public:
  // The id is noted before the base class runs it, so a command that fails is listed too, and a
  // command started by another one comes after it.
  int ExecuteCommand(uint32_t id, const CommandParameter& parameter,
                     tCCmdTarget* requester) override {
    commands.push_back(id);
    return CTN3UIManager::ExecuteCommand(id, parameter, requester);
  }
  std::vector<uint32_t> commands;
};

// Kept outside the fixture because RecordOpen is a free function without access to one. SetUp
// empties it so that addresses from an earlier test do not count.
std::vector<std::string> gOpened;
// Takes the opener's place: the address is noted, no browser starts, and the 0 lets the caller go
// on as after a page that opened.
int RecordOpen(const tCString& address) {
  gOpened.push_back(address.ToNarrow());
  return 0;
}

class NewsPaneTest : public testing::Test {
 protected:
  // A failed ASSERT in here skips the test body, but TearDown still runs. That is why TearDown
  // asks whether there is a pane and a main window before it uses them.
  void SetUp() override {
    ASSERT_TRUE(scratch.IsReady());
    // Has to be set before InitResources, which is to find the shipped resources in the build
    // folder.
    scratch.SetVariable("TINTORA_HOME", TINTORA_BUILD_FOLDER);
    ASSERT_EQ(app.InitResources(), kResultSuccess);
    ASSERT_EQ(InitFontLibrary(), 0);
    SetUIManager(&manager);
    // With transitions on, an opening pane needs clock steps before it has settled. Only the test
    // of the waiting light turns them on, and it steps through them.
    manager.SetTransitionsOn(0);
    tCCmdTarget::SetBackboneTarget(&backbone);
    backbone.ui = &manager;
    tCCmdTarget::SetBackdropTarget(&manager);
    // The fixture does not delete it: it goes to the main window, which TearDown destroys.
    backdrop = new CBackdrop();
    ASSERT_EQ(app.CreateMainWindowSized(backdrop, -1, 800, 600, "News", 1), 0);
    backdrop->SetReady();
    manager.SetBackdrop(backdrop);
    gOpened.clear();
    // The opener from before is kept so that TearDown can put it back for the tests that follow.
    previousOpener = SetWebAddressOpener(RecordOpen);
  }
  // The order matters. An open pane is closed and the loop run, so that waiting messages are done
  // with before DeleteClosedPanes. The global targets are set to null only after the window has
  // gone and the loop has run again, since those steps may still send messages through them.
  void TearDown() override {
    if (CTN3News* pane = Find(); pane && pane->IsOpen()) pane->Close(0, 0, 0, 0);
    platform::headless::RunUntilIdle(100);
    manager.DeleteClosedPanes();
    manager.ShutDown();
    // The manager lets go of the backdrop before the window that holds it is destroyed.
    manager.SetBackdrop(nullptr);
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(100);
    tCCmdTarget::SetBackboneTarget(nullptr);
    tCCmdTarget::SetBackdropTarget(nullptr);
    SetUIManager(nullptr);
    // The pools are emptied before DoneFontLibrary, so that nothing pooled is left to hold on to
    // the font library.
    for (int pool = 0; pool < tCAppResources::kPoolCount; ++pool)
      app.GetResources().GetPool(pool)->Clear();
    DoneFontLibrary();
    platform::ReloadInstalledFonts();
    SetWebAddressOpener(previousOpener);
  }

  // The update server string names the test's server; the shipped strings
  // stay.
  void PointAt(uint16_t port) {
    tCMemFile file;
    tCStringFileWriter writer(&file);
    tCString server;
    server.AssignNarrow(("127.0.0.1:" + std::to_string(port) + "|/tnu/query?|LINUX64").c_str());
    ASSERT_EQ(writer.WriteEntry(static_cast<int>(kStringUpdateServer), u"", server), 0);
    // Writing leaves the position at the end of the entry, where Load would find nothing to read.
    file.SeekToStart();
    // Loaded over the table that InitResources filled. A test may call this again, as the table of
    // replies does for each case, and the newest port counts.
    ASSERT_EQ(app.GetResources().GetStringTable().Load(&file, 1), 0);
  }
  // Null when there is no such pane and also when the pane found is of another class.
  CTN3News* Find() {
    return dynamic_cast<CTN3News*>(manager.FindPane(CTN3News::kPaneId, nullptr, 0, nullptr));
  }
  // Uses EXPECT, as a method with a result cannot use ASSERT. The result may therefore be null,
  // and callers check it before they use it.
  CTN3News* Open() {
    manager.ExecuteCommand(kShowNews, CommandParameter(), nullptr);
    CTN3News* pane = Find();
    EXPECT_TRUE(pane && pane->IsOpen());
    return pane;
  }
  // Each round ticks the client and then runs the message loop, so what the client sends can reach
  // the pane within the same round.
  bool TickUntil(const std::function<bool()>& done) {
    return loopback::RunUntil(
        [&] {
          backbone.client.Tick();
          platform::headless::RunUntilIdle(10);
        },
        done);
  }
  // Opens the pane and waits for the server's answer to be shown.
  CTN3News* OpenWithReply(const std::string& body) {
    AnsweringServer server(Answer("200 OK", "Content-Type: text/plain\r\n", body));
    PointAt(server.Port());
    CTN3News* pane = Open();
    if (!pane) return nullptr;
    EXPECT_TRUE(TickUntil([&] { return pane->GetState() == CTN3News::kShowingReply; }));
    // The server is local to this method, so it has to end its work before the return destroys it.
    EXPECT_TRUE(server.Finish());
    return pane;
  }
  // False for a hidden child and also for one that is not in the body.
  bool Shown(CTN3News* pane, int id) {
    CWidget* widget = pane->GetBody()->FindChildById(id);
    return widget && widget->IsVisible();
  }
  // A missing widget gives "(missing)", so the comparison in the test fails with a readable text
  // instead of a crash.
  std::string TextOf(CTN3News* pane, int id) {
    auto* text = dynamic_cast<CTxWidget*>(pane->GetBody()->FindChildById(id));
    return text ? text->GetText().ToNarrow() : "(missing)";
  }
  std::string Label(CTN2Control* control) {
    auto* label = dynamic_cast<CTxWidget*>(
        control->GetWidget()->FindChildById(CTN3PushButton::kLabelId));
    return label ? label->GetText().ToNarrow() : "(missing)";
  }
  // Sends the message of a clicked control instead of moving a mouse, then runs the loop so that
  // work put off by the click is done on return. The ASSERT leaves only this method; the calling
  // test goes on.
  void Click(CTN3News* pane, CTN2Control* control) {
    ASSERT_NE(control, nullptr);
    pane->OnMessage(CTN3Pane::kMessageControlClick, control, 0, 1);
    platform::headless::RunUntilIdle(100);
  }
  // A key as the pane's frame receives it.
  void Press(CTN3News* pane, int key) {
    // The dispatch puts the widget that took the key in here. Null afterwards means that none did.
    CWidget* handled = nullptr;
    pane->GetFrame()->DispatchKeyDown(&handled, key);
    EXPECT_NE(handled, nullptr) << key;
    platform::headless::RunUntilIdle(100);
  }

  // Members are made in this order and destroyed in reverse. The platform comes first so that it
  // outlasts everything that uses it, and the registration goes while the manager still stands.
  platform::headless::HeadlessPlatform headless;
  ScratchFolder scratch;
  CApp app;
  CommandManager manager;
  NewsBackbone backbone;
  // Tells which class to construct for the news pane's id when the command asks for it.
  CTN3PaneClassRegistration registration{CTN3News::kPaneId, ConstructPane<CTN3News>};
  CBackdrop* backdrop = nullptr;
  WebAddressOpener previousOpener = nullptr;
};

// The held server keeps its answer back until released is set. That leaves the pane waiting long
// enough to look at it and to run the command a second time.
TEST_F(NewsPaneTest, OpeningShowsTheWaitingViewAndAsksTheServerOnce) {
  HeldServer server(Answer("200 OK", "", Reply("UPTODATE:yes", "Hello%%]")));
  PointAt(server.Port());
  CTN3News* pane = Open();
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->GetState(), CTN3News::kWaiting);
  EXPECT_TRUE(Shown(pane, CTN3News::kWaitingViewId));
  EXPECT_FALSE(Shown(pane, CTN3News::kNewsViewId));
  // The first query has to be under way before the command runs again, or the single request
  // counted at the end would prove nothing about a running query.
  ASSERT_TRUE(TickUntil([&] { return !server.Requests().empty(); }));
  // A second opening while the query runs asks nothing more.
  manager.ExecuteCommand(kShowNews, CommandParameter(), nullptr);
  server.released = true;
  ASSERT_TRUE(TickUntil([&] { return pane->GetState() == CTN3News::kShowingReply; }));
  ASSERT_TRUE(server.Finish());
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_FALSE(Shown(pane, CTN3News::kWaitingViewId));
  EXPECT_TRUE(Shown(pane, CTN3News::kNewsViewId));
}

TEST_F(NewsPaneTest, TheStatusAndTheDownloadButtonFollowTheReply) {
  // Without a LATESTVER the status says "(version not named)", yet the download stays on offer.
  // When the program is up to date, the button repeats the status and is inactive.
  const struct {
    const char* results;
    const char* status;
    const char* label;
    int active;
  } cases[] = {
      {"UPTODATE:yes", "Tintora is up to date", "Tintora is up to date", 0},
      {"UPTODATE:no,LATESTVER:3.2.1", "A newer version is available: 3.2.1",
       "Download New Version", 1},
      {"UPTODATE:no", "A newer version is available: (version not named)",
       "Download New Version", 1},
  };
  for (const auto& one : cases) {
    SCOPED_TRACE(one.results);
    CTN3News* pane = OpenWithReply(Reply(one.results, "News%%]"));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(TextOf(pane, CTN3News::kStatusTextId), one.status);
    CTN2Control* download = pane->FindControl(CTN3News::kDownloadButtonId);
    ASSERT_NE(download, nullptr);
    EXPECT_EQ(Label(download), one.label);
    EXPECT_EQ(download->IsActive(), one.active);
    // Closed here so that the next case opens the pane anew and sends its own query to its own
    // server.
    pane->Close(0, 0, 0, 0);
    TickUntil([] { return true; });
  }
}

TEST_F(NewsPaneTest, AnItemOpensItsAddressThenClosesAndRunsItsCommand) {
  // Items are split at the underscores, and braces in front of the text hold the address and the
  // command. Item 0 has both, item 1 only an address, item 2 only a command and item 3 neither,
  // which makes four items and three buttons.
  CTN3News* pane = OpenWithReply(
      Reply("UPTODATE:yes", "{URL=https://news.example/1;COMMAND=show about box}Read more_"
                            "{URL=file:///etc/passwd}Local file_"
                            "{COMMAND=Quit}Quit now_Plain text_%%]"));
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(pane->GetItemCount(), 4);
  // The plain item has no button; the others have one each.
  ASSERT_EQ(pane->GetItemButtonCount(), 3);
  // Items 0 and 1 name an address. The file address is kept in the list as well and is refused
  // only when its button is clicked.
  EXPECT_EQ(pane->GetItemAddresses().GetCount(), 2);
  auto label = [&](int item) {
    return pane->GetItemWidget(item)->FindChildById(CTN3News::kItemLabelId);
  };
  EXPECT_EQ(label(0)->GetUserValue(0), 1);
  // User value 1 of the label holds the id found for the command's name, which is written in small
  // letters here.
  EXPECT_EQ(static_cast<uint32_t>(label(0)->GetUserValue(1)), kShowAboutBox);
  // A command news may not run is not kept with its item.
  EXPECT_EQ(label(2)->GetUserValue(1), 0);

  // The file address is refused and reported; the pane stays.
  Click(pane, pane->GetItemButton(1));
  EXPECT_TRUE(gOpened.empty());
  ASSERT_EQ(headless.GetMessageBoxes().GetAsked().size(), 1u);
  EXPECT_NE(headless.GetMessageBoxes().GetAsked()[0].text.find(u"The web page could not be opened."),
            std::u16string::npos);
  // This item has no address and its command was dropped, so the click neither opens a page nor
  // closes the pane. The list still holds just the command that opened it.
  Click(pane, pane->GetItemButton(2));
  EXPECT_TRUE(pane->IsOpen());
  EXPECT_EQ(manager.commands, std::vector<uint32_t>{kShowNews});

  // The link button opens the program's own web address.
  Click(pane, pane->FindControl(CTN3News::kLinkButtonId));
  EXPECT_EQ(gOpened, std::vector<std::string>{"https://tintora.example/"});
  gOpened.clear();

  // Comes last because it closes the pane. The object itself stays until TearDown calls
  // DeleteClosedPanes, so IsOpen can still be asked.
  Click(pane, pane->GetItemButton(0));
  EXPECT_EQ(gOpened, std::vector<std::string>{"https://news.example/1"});
  EXPECT_FALSE(pane->IsOpen());
  EXPECT_EQ(manager.commands, (std::vector<uint32_t>{kShowNews, kShowAboutBox}));
}

// 13 is Enter and 27 is Escape. The item carries a command that news may run, so the two openings
// alone in the list show that neither key set it off.
TEST_F(NewsPaneTest, EnterAndEscapeCloseWithoutACommand) {
  for (const int key : {13, 27}) {
    CTN3News* pane = OpenWithReply(Reply("UPTODATE:yes", "{COMMAND=Show About Box}About%%]"));
    ASSERT_NE(pane, nullptr);
    Press(pane, key);
    EXPECT_FALSE(pane->IsOpen()) << key;
    TickUntil([] { return true; });
  }
  EXPECT_EQ(manager.commands, (std::vector<uint32_t>{kShowNews, kShowNews}));
}

TEST_F(NewsPaneTest, ClosingMidQueryCancelsIt) {
  SilentServer server;
  PointAt(server.Port());
  CTN3News* pane = Open();
  ASSERT_NE(pane, nullptr);
  ASSERT_TRUE(TickUntil([&] { return !server.Requests().empty(); }));
  Click(pane, pane->FindControl(CTN3News::kCancelButtonId));
  EXPECT_FALSE(pane->IsOpen());
  // The server notes the closed connection on its own side, so the test has to wait for it rather
  // than look once.
  ASSERT_TRUE(TickUntil([&] { return server.closed.load(); }));
  EXPECT_EQ(backbone.client.GetManager().GetState(), CTNUTransferManager::kFinished);
  // A cancelled query is no reply, so the state does not move on, and it is no failure either, so
  // no message box comes.
  EXPECT_EQ(pane->GetState(), CTN3News::kWaiting);
  EXPECT_TRUE(headless.GetMessageBoxes().GetAsked().empty());
}

TEST_F(NewsPaneTest, ATimeOutShowsTheFailureNoticeAndKeepsWaiting) {
  SilentServer server;
  PointAt(server.Port());
  CTN3News* pane = Open();
  ASSERT_NE(pane, nullptr);
  ASSERT_TRUE(TickUntil([&] { return !server.Requests().empty(); }));
  // The clock is moved only after the request has arrived, so that the limit is already running.
  // One millisecond past it is enough.
  headless.GetClock().AdvanceMilliseconds(CTNUTransferManager::kQueryTimeLimit + 1);
  ASSERT_TRUE(TickUntil([&] { return !headless.GetMessageBoxes().GetAsked().empty(); }));
  const auto asked = headless.GetMessageBoxes().GetAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, u"Message");
  EXPECT_EQ(asked[0].text, u"The update server could not be reached. Please try again later.");
  EXPECT_TRUE(pane->IsOpen());
  EXPECT_TRUE(Shown(pane, CTN3News::kWaitingViewId));
  EXPECT_TRUE(server.Finish());
}

TEST_F(NewsPaneTest, TheWaitingLightRunsToAndFroEveryQuarterSecondInTheTint) {
  HeldServer server(Answer("200 OK", "", Reply("UPTODATE:yes", "]")));
  PointAt(server.Port());
  // The pane opens as the painter sees it, with its transition.
  manager.SetTransitionsOn(1);
  CTN3News* pane = Open();
  ASSERT_NE(pane, nullptr);
  // At most 100 steps of 10 milliseconds, one second of clock time. The check after the loop tells
  // a finished transition from a loop that ran out.
  for (int t = 0; t < 100 && pane->GetTransition(); ++t) {
    headless.GetClock().AdvanceMilliseconds(10);
    backdrop->DispatchTick();
  }
  ASSERT_EQ(pane->GetTransition(), nullptr);
  CWidget* lights = pane->GetBody()->FindChildById(CTN3News::kAnimationId);
  ASSERT_NE(lights, nullptr);
  const int count = lights->GetChildCount();
  ASSERT_GE(count, 3);
  // An unlit light is plain white, so a light of another colour counts as lit.
  const auto lit = [&] {
    std::vector<int> on;
    for (int i = 0; i < count; ++i)
      if (dynamic_cast<CCoWidget*>(lights->GetChildAt(i))->GetColour() != 0xFFFFFFFFu) on.push_back(i);
    return on;
  };
  // Ticks come all the time; the light moves only once a quarter second
  // has passed.
  std::vector<int> seen;
  // Five ticks of 50 milliseconds make one quarter second, so each outer step should move the
  // light by exactly one place.
  for (int step = 0; step < 2 * count; ++step) {
    for (int t = 0; t < 5; ++t) {
      headless.GetClock().AdvanceMilliseconds(50);
      backdrop->DispatchTick();
    }
    const std::vector<int> on = lit();
    ASSERT_EQ(on.size(), 1u) << step;
    seen.push_back(on[0]);
    EXPECT_EQ(dynamic_cast<CCoWidget*>(lights->GetChildAt(on[0]))->GetColour(),
              manager.GetInterfaceTint());
  }
  // With five lights the expected row is 0 1 2 3 4 3 2 1 0 1: five up, four down and one more,
  // which makes the 2 * count steps taken. An end light is not lit twice running.
  std::vector<int> bouncing;
  for (int i = 0; i < count; ++i) bouncing.push_back(i);
  for (int i = count - 2; i >= 0; --i) bouncing.push_back(i);
  bouncing.push_back(1);
  EXPECT_EQ(seen, bouncing);
  server.released = true;
  EXPECT_TRUE(TickUntil([&] { return pane->GetState() == CTN3News::kShowingReply; }));
  EXPECT_TRUE(server.Finish());
}

TEST_F(NewsPaneTest, TheLightTakesTheTintUnlessItIsTooPaleOrTooGrey) {
  // For 0xFF3060C0 the largest part is 0xC0 and the smallest 0x30, so the lightness is 120 of 255,
  // about 0.47, and the tint is kept. In 0xFF808080 the parts are equal, which leaves no
  // saturation.
  const struct {
    uint32_t tint;
    uint32_t light;
  } cases[] = {
      {0xFFFFFFFFu, CTN3News::kPaleLight},  // lightness 1
      {0xFF000000u, CTN3News::kPaleLight},  // no saturation
      {0xFF808080u, CTN3News::kPaleLight},
      {0xFFF0F4FFu, CTN3News::kPaleLight},  // lightness above 0.9
      {0xFFD3FF4Cu, 0xFFD3FF4Cu},
      {0xFF3060C0u, 0xFF3060C0u},
  };
  AnsweringServer server(Answer("200 OK", "", Reply("UPTODATE:yes", "]")));
  PointAt(server.Port());
  CTN3News* pane = Open();
  ASSERT_NE(pane, nullptr);
  CWidget* lights = pane->GetBody()->FindChildById(CTN3News::kAnimationId);
  ASSERT_NE(lights, nullptr);
  for (const auto& one : cases) {
    pane->ApplyTint(one.tint, 0);
    // The chosen colour is read from user value 1 of the animation widget, so no light has to be
    // lit and no clock step is needed.
    EXPECT_EQ(static_cast<uint32_t>(lights->GetUserValue(1)), one.light) << std::hex << one.tint;
  }
  // The query sent on opening is let run to its end, so that the server can finish before it goes
  // out of scope.
  EXPECT_TRUE(TickUntil([&] { return pane->GetState() == CTN3News::kShowingReply; }));
  EXPECT_TRUE(server.Finish());
}

}  // namespace
