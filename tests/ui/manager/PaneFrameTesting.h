#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app/App.h"
#include "framework/app/WindowBase.h"
#include "framework/base/MemFile.h"
#include "framework/base/ResourceFileWriter.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/WidgetBlockWriter.h"
#include "framework/widgets/XFormWidget.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/platform/ScratchFolder.h"
#include "ui/manager/Pane.h"
#include "ui/manager/UIManager.h"

// The content of the test's panes: 120 x 80.
inline constexpr int kTestContent = 5000;
inline constexpr int kContentWidth = 120;
inline constexpr int kContentHeight = 80;
// The same content with two markers of a grip area: a band along the top
// and an empty one.
inline constexpr int kMarkedContent = 5100;
inline constexpr int kGripBand = 5101;
inline constexpr int kEmptyGripArea = 5102;
// A content of 2 x 2, small enough to be drawn at the largest pane scale.
inline constexpr int kTinyContent = 5200;

// A pane of the test content that counts its hooks and lets the test set
// its flags.
class CountingPane : public CTN3Pane {
 public:
  explicit CountingPane(int paneId = kTestContent) : CTN3Pane(paneId) {}
  int OnOpened() override {
    ++opened;
    return openedAnswer;
  }
  void OnHidden() override { ++hidden; }
  void OnResized(int width, int height) override { resized.push_back({width, height}); }
  void ApplyTint(uint32_t tint, int) override { tints.push_back(tint); }
  int OnBackdropResized(int width, int height, int) override {
    backdropSizes.push_back({width, height});
    return 0;
  }
  int HandleFrameMenu(int menu, int item) override {
    menuChoices.push_back({menu, item});
    return 9;
  }
  int OnUIMessage(uint32_t code, tCCmdTarget*, int64_t, int) override {
    return code == interceptedCode ? 2 : 0;
  }

  using CTN3Pane::m_closeButton;
  using CTN3Pane::m_followsPanelScale;
  using CTN3Pane::m_gripAreaId;
  using CTN3Pane::m_hasCloseButton;
  using CTN3Pane::m_hasTitleBar;
  using CTN3Pane::m_modal;
  using CTN3Pane::m_openTransition;
  using CTN3Pane::m_stateTag;

  int opened = 0;
  int openedAnswer = 0;
  int hidden = 0;
  uint32_t interceptedCode = 0;
  std::vector<std::pair<int, int>> resized;
  std::vector<uint32_t> tints;
  std::vector<std::pair<int, int>> backdropSizes;
  std::vector<std::pair<int, int>> menuChoices;
};

// The frame's resources in the program's resource file, a main backdrop of
// 400 x 300 holding the canvas view, and the fake clock.
class PaneFrameTest : public testing::Test {
 protected:
  PaneFrameTest() : headless(platform::headless::HeadlessPlatform::kFakeClock) {}
  void SetUp() override {
    ASSERT_TRUE(scratch.IsReady());
    WriteResources();
    ASSERT_EQ(app.GetResources().Open(), 0);
    SetUIManager(&manager);
    backdrop.SetSize(400, 300, 0);
    backdrop.SetVisible(1, 0);
    auto* view = new CWidget();
    view->SetId(CTN3UIManager::kViewWidgetId);
    backdrop.AddChild(view, 0);
    view->SetSize(400, 300, 0);
    manager.SetBackdrop(&backdrop);
  }
  void TearDown() override {
    manager.ShutDown();
    manager.SetBackdrop(nullptr);
    SetUIManager(nullptr);
  }

  // The content, the grip, and the title bar with its close button.
  void WriteResources() {
    tCMemFile file;
    tCResourceFileWriter writer{&file};
    const auto add = [&](int32_t type, int id, const char16_t* name, const CWidgetBlock& block) {
      const std::string bytes = block.Bytes();
      ASSERT_EQ(writer.WriteRecord(type, id, name, bytes.data(), static_cast<int>(bytes.size())),
                0);
    };
    add(kWidgetTypePlain, kTestContent, u"Content",
        CWidgetBlock().Float("xsiz", kContentWidth).Float("ysiz", kContentHeight).Int("vsbl", 1));
    add(kWidgetTypePlain, kTinyContent, u"Tiny content",
        CWidgetBlock().Float("xsiz", 2).Float("ysiz", 2).Int("vsbl", 1));
    add(kWidgetTypePlain, kMarkedContent, u"Marked content",
        CWidgetBlock()
            .Float("xsiz", kContentWidth)
            .Float("ysiz", kContentHeight)
            .Int("vsbl", 1)
            .Children({{u"Band", kWidgetTypePlain}, {u"Empty", kWidgetTypePlain}}));
    add(kWidgetTypePlain, kGripBand, u"Band",
        CWidgetBlock()
            .Float("xpos", 10)
            .Float("ypos", 0)
            .Float("xsiz", 100)
            .Float("ysiz", 24)
            .Int("vsbl", 1));
    add(kWidgetTypePlain, kEmptyGripArea, u"Empty",
        CWidgetBlock().Float("xsiz", 0).Float("ysiz", 24).Int("vsbl", 1));
    add(kWidgetTypeImage, CTN3Pane::kGripResource, u"Grip", CWidgetBlock().Int("vsbl", 1));
    add(kWidgetTypePlain, CTN3Pane::kTitleBarResource, u"Title bar",
        CWidgetBlock()
            .Float("xsiz", kContentWidth)
            .Float("ysiz", 16)
            .Int("vsbl", 1)
            .Children({{u"Close", kWidgetTypePlain}}));
    add(kWidgetTypePlain, CTN3Pane::kCloseButtonId, u"Close",
        CWidgetBlock().Float("xsiz", 16).Float("ysiz", 16).Int("vsbl", 1));
    scratch.WriteFile("program/Resources/system.trf",
                      std::string(reinterpret_cast<const char*>(file.GetData()),
                                  static_cast<size_t>(file.GetLength())));
  }

  // A pane of the class, built docked in the main backdrop (or floating),
  // kept by the manager.
  template <class Pane = CountingPane>
  Pane& Built(bool docked = true) {
    auto* pane = new Pane();
    EXPECT_EQ(pane->BuildFrame(nullptr, docked ? &backdrop : nullptr, 0, 0), 0);
    manager.AddOpenPane(pane);
    return *pane;
  }
  // Ticks of every backdrop each 5 ms until the time has passed.
  void TicksFor(int milliseconds, CTN3Pane* floating = nullptr) {
    for (int t = 0; t < milliseconds; t += 5) {
      headless.GetClock().AdvanceMilliseconds(5);
      backdrop.DispatchTick();
      if (floating && floating->GetFloatingWindow())
        dynamic_cast<CBackdrop*>(floating->GetFloatingWindow()->GetBackdrop())->DispatchTick();
    }
  }

  platform::headless::HeadlessPlatform headless;
  ScratchFolder scratch;
  CApp app;
  CTN3UIManager manager;
  CBackdrop backdrop;
};
