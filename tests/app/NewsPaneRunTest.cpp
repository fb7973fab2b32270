// The news pane in the running program: its command opens it, the query
// goes to the update server the strings name (one the test runs on
// 127.0.0.1), and the reply's news items are shown.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "app/DWKApp.h"
#include "framework/app/TickDemand.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/framework/net/Loopback.h"
#include "tests/update/ReplyBodies.h"
#include "tests/update/UpdateServers.h"
#include "ui/command/CommandParameter.h"
#include "ui/manager/UIManager.h"
#include "ui/news/News.h"
#include "update/UpdateMessages.h"

namespace {

constexpr uint32_t kShowNews = 0xB2DFA0B9u;

// Opens the news on its second tick and quits once the reply is shown, or
// after ten seconds without it.
class NewsApp : public CDWKApp {
 public:
  int TickHook() override {
    TickDemand().RequestTick();
    if (++ticks == 2) {
      GetUIManager()->ExecuteCommand(kShowNews, CommandParameter(), nullptr);
      pane = dynamic_cast<CTN3News*>(
          GetUIManager()->FindPane(CTN3News::kPaneId, nullptr, 0, nullptr));
      openedWaiting = pane && pane->IsOpen() && pane->GetState() == CTN3News::kWaiting;
      start = std::chrono::steady_clock::now();
    }
    if (ticks > 2 && !quitting) {
      const bool shown = pane && pane->GetState() == CTN3News::kShowingReply;
      if (shown) {
        items = pane->GetItemCount();
        stillOpen = pane->IsOpen();
      }
      if (shown || std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) {
        quitting = true;
        RequestQuit();
      }
    }
    return CDWKApp::TickHook();
  }
  CTN3News* pane = nullptr;
  int ticks = 0;
  bool openedWaiting = false;
  bool stillOpen = false;
  bool quitting = false;
  int items = -1;
  std::chrono::steady_clock::time_point start;
};

using NewsPaneRunTest = ProgramRunTest<platform::headless::HeadlessPlatform::kSystemClock>;

TEST_F(NewsPaneRunTest, TheNewsCommandOpensThePaneAndShowsTheServersItems) {
  AnsweringServer server(Answer(
      "200 OK", "Content-Type: text/plain\r\n",
      Reply("UPTODATE:no,LATESTVER:3.1.0", "{URL=https://news.example/}First_Second_Third%%]")));
  const std::string port = std::to_string(server.Port());
  const std::u16string address =
      u"127.0.0.1:" + std::u16string(port.begin(), port.end()) + u"|/tnu/query?|LINUX64";
  NewsApp app;
  ASSERT_EQ(Run(app, {{static_cast<int>(kStringUpdateServer), address.c_str()}}), 0);
  EXPECT_TRUE(app.openedWaiting);
  EXPECT_EQ(app.items, 3);
  EXPECT_TRUE(app.stillOpen);
  ASSERT_TRUE(server.Finish());
  EXPECT_EQ(server.Requests().size(), 1u);
}

}  // namespace
