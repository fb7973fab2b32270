#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/App.h"
#include "framework/app/WinWindow.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/text/FontLibrary.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/WidgetFactory.h"
#include "platform/InstalledFonts.h"
#include "platform/headless/HeadlessPlatform.h"
#include "resources/compiler/SourceCompiler.h"
#include "tests/platform/FileContent.h"
#include "tests/platform/ScratchFolder.h"
#include "ui/kit/ControlToolTip.h"
#include "ui/kit/PushButton.h"
#include "ui/manager/UIManager.h"

// The owner of the controls under test: keeps what they send and answers
// the presses as told.
class ControlOwner : public tCCmdTarget {
 public:
  struct Heard {
    uint32_t code;
    tCCmdTarget* sender;
    // The point a press or click carried.
    tCPoint point;
    // The value a control's report of a new value carried.
    float value = 0.0f;
  };
  static constexpr uint32_t kMessageValueChosen = 0xFF001039u;
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int) override {
    const bool carriesPoint =
        code >= CTN2Control::kMessageLeftPressed && code <= CTN2Control::kMessageRightClicked;
    heard.push_back({code, sender, carriesPoint ? *PointerOf<tCPoint>(payload) : tCPoint(),
                     code == kMessageValueChosen ? *PointerOf<float>(payload) : 0.0f});
    if (onMessage) onMessage(code);
    return code == pressAnswerCode ? pressAnswer : 0;
  }
  std::vector<uint32_t> Codes() const {
    std::vector<uint32_t> codes;
    for (const Heard& h : heard) codes.push_back(h.code);
    return codes;
  }
  std::vector<Heard> heard;
  uint32_t pressAnswerCode = 0;
  int pressAnswer = 0;
  std::function<void(uint32_t)> onMessage;
};

// The interface manager whose plain commands are only recorded.
class CommandLog : public CTN3UIManager {
 public:
  int ExecutePlainCommand(uint32_t id, tCCmdTarget*) override {
    ran.push_back(id);
    return 0;
  }
  std::vector<uint32_t> ran;
};

// The pane of layouts/buttons.txt, compiled from its source and loaded
// under the main window's backdrop of 300 x 200, on the fake clock with
// the scripted headless display. The skins are plain images of their
// sizes made here, each of its own colour.
class ControlTest : public testing::Test {
 protected:
  static constexpr int kPushId = 130810;
  static constexpr int kTallPushId = 130811;
  static constexpr int kFadingPlainId = 130812;
  static constexpr int kOpaquePlainId = 130813;
  // A plain command (the first of the table).
  static constexpr uint32_t kCommand = 0xB2DFA010u;

  void SetUp() override {
    ASSERT_EQ(BuildCodecTables(), 0);
    ASSERT_EQ(InitFontLibrary(), 0);
    SetUIManager(&manager);
    const std::filesystem::path source = std::filesystem::path(TINTORA_TESTS_FOLDER) / LayoutFile();
    std::string error;
    ASSERT_EQ(CompileSources({{source.string(), FileContent(source.string())}},
                             tEResourceOutput::kResourceFile, file, error),
              kResultSuccess)
        << error;
    AddSkin(130001, 80, 24, 0xFF102030u);
    AddSkin(130004, 30, 100, 0xFF203040u);
    AddSkin(130005, 80, 40, 0xFF304050u);
    SetString(kPushId, "Push");
    backdrop = new CBackdrop();
    ASSERT_EQ(app.CreateMainWindowSized(backdrop, -1, 300, 200, "Buttons", 1), 0);
    pane = CreateWidgetByName(LayoutName(), &file);
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(backdrop->AddChild(pane, 0), 0);
    backdrop->SetHoverTracking(1);
    backdrop->SetReady();
    app.SetTickReady();
    handle = GetMainWindow()->GetHandle();
    platform::headless::RunUntilIdle(1000);
  }
  void TearDown() override {
    controls.clear();
    // A lost release leaves the button down; the next test starts afresh.
    backend().InjectMouseButton(handle, 0, false, 0, 0);
    backend().InjectMouseButton(handle, 1, false, 0, 0);
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(1000);
    SetUIManager(nullptr);
    // Pooled fonts go before the font library.
    for (int pool = 0; pool < tCAppResources::kPoolCount; ++pool)
      app.GetResources().GetPool(pool)->Clear();
    DoneFontLibrary();
    platform::ReloadInstalledFonts();
    FreeCodecTables();
  }

  // The layout under test, below the tests' folder, and its pane's name.
  virtual const char* LayoutFile() const { return "layouts/buttons.txt"; }
  virtual tCString LayoutName() const { return tCString(u"Buttons"); }

  platform::headless::HeadlessBackend& backend() { return headless.GetBackend(); }
  platform::headless::FakeClock& clock() { return headless.GetClock(); }

  // The interface string, through a string file compiled from its source
  // as the program's own are.
  void SetString(int id, const std::string& text) {
    const std::string source =
        std::to_string(id) + "\tString" + std::to_string(id) + "\t" + text + "\n";
    tCMemFile strings;
    std::string error;
    ASSERT_EQ(
        CompileSources({{"strings.txt", source}}, tEResourceOutput::kStringFile, strings, error),
        kResultSuccess)
        << error;
    ASSERT_EQ(strings.SeekToStart(), 0);
    ASSERT_EQ(app.GetResources().GetStringTable().Load(&strings, 1), 0);
  }
  void AddSkin(int id, int width, int height, uint32_t colour) {
    auto* skin = new CImage();
    ASSERT_EQ(skin->Resize(width, height), 0);
    CImNav nav(skin);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) nav.GetRow(y)[x] = colour;
    skin->SetId(id);
    ASSERT_EQ(app.AddResource(1, skin), 0);
  }

  CWidget* Widget(int id) { return pane->FindChildById(id); }
  // Binds a new control of the kind to the widget, its events reaching it
  // from the backdrop as its pane would let them.
  template <class Kind>
  Kind* Bind(int widgetId, int64_t buildValue = 0) {
    auto control = std::make_unique<Kind>();
    CWidget* widget = Widget(widgetId);
    EXPECT_NE(widget, nullptr);
    EXPECT_EQ(control->Create(widget, &owner, buildValue, -1), 0);
    widget->EnableEvents(widget->GetEventMask(), 1);
    Kind* bound = control.get();
    controls.push_back(std::move(control));
    return bound;
  }
  // The centre of the widget in the window's client pixels.
  tCPoint CentreOf(CWidget* widget) {
    tCPoint point(widget->GetWidth() / 2, widget->GetHeight() / 2);
    widget->LocalToRootPoint(point);
    backdrop->ScreenToLocalPoint(point);
    return point;
  }
  // Runs the scripted steps through the message loop as the program
  // would, each taken when the UI thread looks for input.
  void Script(const std::vector<platform::headless::HeadlessBackend::InputStep>& steps) {
    backend().ScriptInput(handle, steps);
    platform::headless::RunUntilIdle(1000);
  }
  // One application tick after the time passed.
  void TickAfter(int milliseconds) {
    clock().AdvanceMilliseconds(milliseconds);
    app.RunTickNow();
  }

  platform::headless::HeadlessPlatform headless;
  CApp app;
  CommandLog manager;
  tCMemFile file;
  CBackdrop* backdrop = nullptr;
  CWidget* pane = nullptr;
  platform::WindowHandle handle = 0;
  ControlOwner owner;
  std::vector<std::unique_ptr<CTN2Control>> controls;
};

// Made before the program, which finds its folders as it starts.
struct ScratchProgramFolder {
  ScratchFolder scratch;
};

// The controls that load widget resources by id find them in the layout's
// file, opened as the program's own resources.
class ResourceControlTest : private ScratchProgramFolder, public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_TRUE(scratch.IsReady());
    scratch.WriteFile("program/Resources/system.trf",
                      std::string(reinterpret_cast<const char*>(file.GetData()),
                                  static_cast<size_t>(file.GetLength())));
    ASSERT_EQ(app.GetResources().Open(), 0);
  }
};

using Step = platform::headless::HeadlessBackend::InputStep;
