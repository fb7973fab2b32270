/*
 * Runs applications on a headless platform and checks the start-up steps, the message loop, the
 * ticks and the shutdown. StepApp logs its steps and fails one on request; a run takes it through
 * resources, instance, post-init, the loop and exit, and the log is compared with the expected
 * order. Other tests call a single part, such as PumpMessage, OnTick or PostInit, without a run.
 * The message queue, the processor count and the window list outlive a test, so they are drained
 * or put back.
 */
#include "framework/app/AppWin.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/App.h"
#include "framework/app/AppWindowList.h"
#include "framework/app/TickDemand.h"
#include "framework/base/JobGroup.h"
#include "framework/base/Result.h"
#include "platform/InstanceLock.h"
#include "platform/MessageQueue.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/platform/ScratchFolder.h"

namespace {

// An application that writes each step it runs into a log and fails the
// step it is told to.
class StepApp : public CApp {
 public:
  // An injected failure is returned in place of the base step, which then does not run.
  int InitResources() override {
    log.push_back("resources");
    return failResources ? failResources : CApp::InitResources();
  }
  int InitInstance(const tCString& commandLine) override {
    log.push_back("instance " + commandLine.ToNarrow());
    // Without this the ticks skip their work, so TickHook would not be called and no tick would
    // ask to quit.
    SetTickReady();
    return failInstance;
  }
  int PostInit() override {
    log.push_back("post-init");
    // The base step runs even when a failure is injected, so a run that fails here still has to
    // stop whatever that step started.
    const int result = CApp::PostInit();
    return failPostInit ? failPostInit : result;
  }
  int TickHook() override {
    // Counting ticks, it wants every one unless told otherwise.
    if (asksForTicks) TickDemand().RequestTick();
    log.push_back("tick");
    // Counted before both comparisons, so the first tick is 1 and a failTick of 0 matches none.
    if (++ticks == quitAfterTicks) RequestQuit();
    return ticks == failTick ? 7 : 0;
  }
  void OnMessageLoopEnd() override { log.push_back("loop end"); }
  int ExitInstance() override {
    log.push_back("exit");
    return failExit;
  }
  int OnNotify(uint32_t, tCCmdTarget*, int64_t value) override { return value == 1 ? 11 : 0; }

  std::vector<std::string> log;
  int failResources = 0, failInstance = 0, failPostInit = 0, failExit = 0, failTick = 0;
  int quitAfterTicks = 3;
  int asksForTicks = 1;
  // Atomic because the idle test reads it from a second thread while the loop runs.
  std::atomic<int> ticks = 0;
};

class AppWinTest : public ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    scratch.SetVariable("XDG_RUNTIME_DIR", scratch.Path());
    // Tests share the thread's queue: a tick posted while an earlier test's
    // application stopped its tick thread must not reach this one.
    platform::Message stale;
    for (int i = 0; i < 1000 && platform::PeekMessage(stale, {}, true); ++i) {
    }
  }
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const auto& box : headless.GetMessageBoxes().GetAsked()) {
      tCString text(box.text.c_str());
      texts.push_back(text.ToNarrow());
    }
    return texts;
  }
  int Run(StepApp& app, const tCString& line = u"\"a.ptg\"") { return app.Run(&line, 1); }

  platform::headless::HeadlessPlatform headless{platform::headless::HeadlessPlatform::kSystemClock};
};

TEST_F(AppWinTest, RunsTheStartUpStepsInOrderTicksAndQuitsCleanlyWhenAsked) {
  StepApp app;
  EXPECT_EQ(Run(app), 0);
  // The third tick asks to quit and is still finished; loop end and exit follow, eight entries in
  // all.
  EXPECT_EQ(app.log, (std::vector<std::string>{"resources", "instance \"a.ptg\"", "post-init",
                                               "tick", "tick", "tick", "loop end", "exit"}));
  EXPECT_EQ(app.IsQuitting(), 1);
  EXPECT_EQ(app.GetTickFlags().running, 0);
  EXPECT_EQ(app.GetTickFlags().threadAlive, 0);
  EXPECT_EQ(app.GetShowState(), 1);
  EXPECT_EQ(app.IsComInitialized(), 1);
  EXPECT_GE(ProcessorCount, 1);
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(AppWinTest, AnIdleLoopSleepsUntilAMessageComesAndThenTicksAtOnce) {
  StepApp app;
  app.asksForTicks = 0;
  app.quitAfterTicks = 2;
  // Taken on the test's own thread, which runs the loop; inside the lambda the call would name the
  // input thread.
  const platform::ThreadId ui = platform::CurrentThreadId();
  int ticksWhileIdle = -1;
  std::thread input([&] {
    // Waits up to 5 seconds for the first tick, after which the loop is left alone for 200 ms. A
    // loop that ticked without being asked would have counted more than 1 by then.
    for (int i = 0; i < 5000 && app.ticks == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ticksWhileIdle = app.ticks;
    platform::PostThreadMessage(ui, platform::kMessageApp + 1, 0, 0);
  });
  EXPECT_EQ(Run(app), 0);
  input.join();
  EXPECT_EQ(ticksWhileIdle, 1) << "only the first tick comes unasked";
  EXPECT_EQ(app.ticks, 2) << "the message brought the quitting tick";
}

TEST_F(AppWinTest, AFailedStepIsReportedAndTheRunEndsWithANonZeroCode) {
  const std::string text22 = GetResultText(kResultResourceNotFound);
  const std::string text24 = GetResultText(kResultCreateFailed);
  const std::string text9 = GetResultText(kResultFileNotFound);
  // A failure in resources ends the run without the exit step; from instance on, exit runs, and
  // loop end comes only if the loop began. A failing exit overrides the earlier code, so 24
  // followed by 9 ends as 9, though both are reported.
  const struct {
    const char* what;
    int resources, instance, postInit, exit, tick;
    std::vector<std::string> steps;
    int result;
    std::vector<std::string> boxes;
  } cases[] = {
      {"resources", 22, 0, 0, 0, 0, {"resources"}, 22, {text22}},
      {"instance", 0, 24, 0, 0, 0, {"resources", "instance \"a.ptg\"", "exit"}, 24, {text24}},
      {"post-init", 0, 0, 22, 0, 0,
       {"resources", "instance \"a.ptg\"", "post-init", "exit"}, 22, {text22}},
      {"instance and exit", 0, 24, 0, 9, 0, {"resources", "instance \"a.ptg\"", "exit"}, 9,
       {text24, text9}},
      {"tick", 0, 0, 0, 0, 1,
       {"resources", "instance \"a.ptg\"", "post-init", "tick", "loop end", "exit"}, 7,
       {GetResultText(7)}},
  };
  for (const auto& c : cases) {
    platform::headless::HeadlessPlatform fresh{platform::headless::HeadlessPlatform::kSystemClock};
    StepApp app;
    app.failResources = c.resources;
    app.failInstance = c.instance;
    app.failPostInit = c.postInit;
    app.failExit = c.exit;
    app.failTick = c.tick;
    EXPECT_EQ(Run(app), c.result) << c.what;
    EXPECT_EQ(app.log, c.steps) << c.what;
    EXPECT_EQ(app.GetTickFlags().threadAlive, 0) << c.what;
    std::vector<std::string> boxes;
    for (const auto& box : fresh.GetMessageBoxes().GetAsked()) {
      EXPECT_EQ(box.caption, u"Error.");
      boxes.push_back(tCString(box.text.c_str()).ToNarrow());
    }
    EXPECT_EQ(boxes, c.boxes) << c.what;
  }
}

TEST_F(AppWinTest, ASecondInstanceStopsBeforeAnything) {
  platform::InstanceLock first;
  ASSERT_EQ(first.Acquire(u"Tintora/Test"), platform::InstanceLock::kAcquired);
  StepApp app;
  app.CreateInstanceMutex(u"Tintora/Test");
  // A second instance is not an error: the result is 0 although not one step ran.
  EXPECT_EQ(Run(app), 0);
  EXPECT_TRUE(app.log.empty());
  EXPECT_EQ(app.GetTickFlags().threadAlive, 0);

  first.Release();
  StepApp alone;
  alone.CreateInstanceMutex(u"Tintora/Test");
  EXPECT_EQ(Run(alone), 0);
  EXPECT_EQ(alone.log.size(), 8u);
}

TEST_F(AppWinTest, WithoutTheSystemResourceFileResourcesStartEmptyAndLookupsFail) {
  StepApp app;
  EXPECT_EQ(app.CApp::InitResources(), 0);
  tCString text;
  app.GetString(text, 1);
  EXPECT_EQ(text, u"%%String Table Error");
}

// The messages the test window received, by their wParam.
std::vector<uintptr_t>* gDispatched = nullptr;
// The procedure gets no pointer to the test, hence the global list, which has to be set before the
// first message is dispatched.
intptr_t RecordingProcedure(platform::WindowHandle, uint32_t, uintptr_t wParam, intptr_t) {
  gDispatched->push_back(wParam);
  return 0;
}

TEST_F(AppWinTest, AQuitFoundFirstInAPassEndsItAndOneFoundLaterIsPassedOver) {
  std::vector<uintptr_t> dispatched;
  gDispatched = &dispatched;
  const platform::WindowHandle window =
      platform::CreateWindowHandle(RecordingProcedure, nullptr, {4, 4, u""});
  StepApp app;

  // The queue is 1, quit, 2. The pump dispatches 1, takes the quit and returns, so 2 is left for
  // the next call.
  platform::PostMessage(window, 0x0400, 1, 0);
  platform::PostQuitMessage(0);
  platform::PostMessage(window, 0x0400, 2, 0);
  EXPECT_EQ(app.PumpMessage(), 0);
  EXPECT_EQ(app.IsQuitting(), 1);
  EXPECT_EQ(dispatched, (std::vector<uintptr_t>{1}));

  dispatched.clear();
  // With the 2 left over, the queue becomes 2, 3, quit, 4. Here the quit does not stop the pump,
  // and 4 is dispatched in the same call.
  platform::PostMessage(window, 0x0400, 3, 0);
  platform::PostQuitMessage(0);
  platform::PostMessage(window, 0x0400, 4, 0);
  EXPECT_EQ(app.PumpMessage(), 0);
  EXPECT_EQ(dispatched, (std::vector<uintptr_t>{2, 3, 4}));

  platform::PostQuitMessage(0);
  EXPECT_EQ(app.PumpMessage(), 0);
  platform::Message left;
  EXPECT_FALSE(platform::PeekMessage(left, {}, false));
  platform::DestroyWindowHandle(window);
  gDispatched = nullptr;
}

TEST_F(AppWinTest, TheTickSkipsItsWorkUntilReadyAndEndsOnAFailure) {
  StepApp app;
  // InitInstance has not run, so the application is not ready: both calls leave the log empty but
  // still count as ticks.
  EXPECT_EQ(app.OnTick(0), 2);
  EXPECT_EQ(app.RunTickNow(), 0);
  EXPECT_TRUE(app.log.empty());
  EXPECT_EQ(app.GetTickCount(), 2);
  app.SetTickReady();
  app.failTick = 1;
  EXPECT_EQ(app.RunTickNow(), 7);
  app.RequestQuit();
  // After the quit request a tick does no work, so the log keeps its single entry, the failed
  // tick.
  EXPECT_EQ(app.OnTick(0), 0);
  EXPECT_EQ(app.log.size(), 1u);
  // Without a main window the request posts the quit message.
  platform::Message message;
  ASSERT_TRUE(platform::PeekMessage(message, {}, true));
  EXPECT_EQ(message.message, platform::kMessageQuit);
}

TEST_F(AppWinTest, PendingPaintIsSeenWithoutBeingTaken) {
  StepApp app;
  EXPECT_EQ(app.HasPendingPaint(), 0);
  const platform::WindowHandle window = platform::CreateWindowHandle(
      [](platform::WindowHandle w, uint32_t m, uintptr_t wp, intptr_t lp) {
        return platform::DefWindowProc(w, m, wp, lp);
      },
      nullptr, {4, 4, u""});
  platform::InvalidateRect(window, nullptr);
  // Asked twice, since a first look that took the message would leave nothing for the second.
  EXPECT_EQ(app.HasPendingPaint(), 1);
  EXPECT_EQ(app.HasPendingPaint(), 1);
  platform::DestroyWindowHandle(window);
  EXPECT_EQ(app.HasPendingPaint(), 0);
}

// A busy program reads a key late: its modifiers are those held with it,
// whatever the keyboard holds by then; other messages read the keyboard.
TEST_F(AppWinTest, AKeyIsHandledWithTheModifiersHeldWithIt) {
  StepApp app;
  static StepApp* answering = nullptr;
  static std::vector<std::string> seen;
  answering = &app;
  seen.clear();
  // An entry is the key or character, then shift, control and alt as 0 or 1: "65 010" is A with
  // Control. Characters get a "c" in front, and a mouse move is written as 0. The lambda captures
  // nothing, so that it can serve as a window procedure, and reaches the test through the statics.
  const platform::WindowHandle window = platform::CreateWindowHandle(
      [](platform::WindowHandle w, uint32_t m, uintptr_t wp, intptr_t lp) {
        if (m == platform::kMessageKeyDown || m == platform::kMessageChar ||
            m == platform::kMessageMouseMove)
          seen.push_back((m == platform::kMessageChar ? "c" : "") +
                         std::to_string(m == platform::kMessageMouseMove ? 0 : wp) + " " +
                         std::to_string(answering->IsShiftDown()) +
                         std::to_string(answering->IsControlDown()) +
                         std::to_string(answering->IsAltDown()));
        return platform::DefWindowProc(w, m, wp, lp);
      },
      nullptr, {4, 4, u""});
  auto& keys = headless.GetBackend();
  // Ctrl+A, with the character it types, all up before anything is
  // handled; then B, with Shift pressed after it but before it is handled;
  // then a move while Shift is held.
  keys.InjectKey(window, platform::kKeyControl, true);
  keys.InjectKey(window, 'A', true);
  keys.InjectChar(window, 1);
  keys.InjectKey(window, 'A', false);
  keys.InjectKey(window, platform::kKeyControl, false);
  keys.InjectKey(window, 'B', true);
  keys.InjectKey(window, platform::kKeyShift, true);
  keys.InjectMouseMove(window, 1, 1);
  platform::Message message;
  // B was pressed before Shift, so it is seen with 000 although Shift is down by the time it is
  // dispatched; the move that follows sees 100.
  for (int i = 0; i < 100 && platform::PeekMessage(message, {window, 0, 0}, true); ++i)
    platform::DispatchMessage(message);
  // Shift is released and the queue drained, so neither a held key nor a leftover message reaches
  // the next test.
  keys.InjectKey(window, platform::kKeyShift, false);
  while (platform::PeekMessage(message, {}, true)) {
  }
  platform::DestroyWindowHandle(window);
  EXPECT_EQ(seen, (std::vector<std::string>{std::to_string(platform::kKeyControl) + " 010",
                                            "65 010", "c1 010", "66 000",
                                            std::to_string(platform::kKeyShift) + " 100",
                                            "0 100"}));
}

TEST_F(AppWinTest, TheProcessorCountIsAtLeastOne) {
  struct Counted : StepApp {
    int GetProcessorCount() override { return reported; }
    int reported = 0;
  };
  // Reported counts of 0 and -3 cannot be a number of workers and become 1, while 8 stays 8.
  for (const int reported : {1, 8, 0, -3}) {
    Counted app;
    app.reported = reported;
    EXPECT_EQ(app.CApp::PostInit(), 0);
    EXPECT_EQ(ProcessorCount, reported > 1 ? reported : 1) << reported;
  }
  ProcessorCount = 1;
}

TEST_F(AppWinTest, TheWorkersAreThoseOfTheProcessorsTheProcessMayRunOn) {
  // Held to two of its processors, as under taskset or a container's CPU
  // set, the process counts two, however many the machine has.
  cpu_set_t ours;
  ASSERT_EQ(sched_getaffinity(0, sizeof ours, &ours), 0);
  cpu_set_t held;
  CPU_ZERO(&held);
  // Picks the first two processors the thread may use. Where there is just one, held has one as
  // well, so the expectations compare with CPU_COUNT(&held) and not with 2.
  for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&held) < 2; ++cpu)
    if (CPU_ISSET(cpu, &ours)) CPU_SET(cpu, &held);
  ASSERT_EQ(sched_setaffinity(0, sizeof held, &held), 0);
  StepApp app;
  const int counted = app.GetProcessorCount();
  const int postInit = app.CApp::PostInit();
  const int workers = ProcessorCount;
  // The old processor set and count are put back before the checks, which use the saved results,
  // since later tests run on the same thread.
  sched_setaffinity(0, sizeof ours, &ours);
  ProcessorCount = 1;
  EXPECT_EQ(counted, CPU_COUNT(&held));
  EXPECT_EQ(postInit, 0);
  EXPECT_EQ(workers, CPU_COUNT(&held));
}

TEST_F(AppWinTest, NotificationsReachTheApplicationFirstThenTheListeners) {
  struct Listener : tCCmdTarget {
    int OnNotify(uint32_t, tCCmdTarget*, int64_t value) override {
      ++heard;
      return value == 2 ? 4 : 0;
    }
    int heard = 0;
  } listener;
  StepApp app;
  ASSERT_EQ(app.AddListener(&listener), 0);
  tCAppServices* services = GetAppServices();
  // The application answers value 1 itself with 11, so the listener hears nothing. It returns 0
  // for 2 and 3, which go on: the listener answers 2 with 4, and 3 gets 0 from both. That makes
  // two heard.
  EXPECT_EQ(services->DispatchNotification(0xF1000302, nullptr, 1), 11);
  EXPECT_EQ(listener.heard, 0);
  EXPECT_EQ(services->DispatchNotification(0xF1000302, nullptr, 2), 4);
  EXPECT_EQ(app.DispatchNotification(0xF1000302, nullptr, 3), 0);
  EXPECT_EQ(listener.heard, 2);
  app.RemoveListener(&listener);
  EXPECT_EQ(app.NotifyListeners(0xF1000302, nullptr, 2), 0);
}

TEST(AppWindowList, RegisteringAppendsAndUnregisteringRemovesEveryEntry) {
  CWinWindow* const a = reinterpret_cast<CWinWindow*>(0x10);
  CWinWindow* const b = reinterpret_cast<CWinWindow*>(0x20);
  // The list becomes a, b, a, and one call with 0 then removes both entries of a. The addresses
  // are made up and may only be compared.
  for (CWinWindow* w : {a, b, a}) EXPECT_EQ(RegisterAppWindow(w, 1), 0);
  EXPECT_EQ(OpenWindowList().GetCount(), 3);
  EXPECT_EQ(RegisterAppWindow(a, 0), 0);
  ASSERT_EQ(OpenWindowList().GetCount(), 1);
  EXPECT_EQ(OpenWindowList()[0], b);
  // The list is shared by the whole process, so the last entry is removed too.
  RegisterAppWindow(b, 0);
  EXPECT_EQ(OpenWindowList().GetCount(), 0);
}

}  // namespace
