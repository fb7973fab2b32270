#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/app/App.h"
#include "framework/app/WinWindow.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/text/FontLibrary.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/XFormWidget.h"
#include "platform/InstalledFonts.h"
#include "platform/headless/HeadlessPlatform.h"
#include "resources/compiler/SourceCompiler.h"
#include "tests/platform/FileContent.h"
#include "tests/platform/ScratchFolder.h"
#include "ui/manager/Pane.h"
#include "ui/manager/UIManager.h"

// Keeps every message that reaches it.
class HeardTarget : public tCCmdTarget {
 public:
  struct Heard {
    uint32_t code;
    tCCmdTarget* sender;
    int64_t payload;
  };
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int) override {
    heard.push_back({code, sender, payload});
    return 0;
  }
  std::vector<uint32_t> Codes() const {
    std::vector<uint32_t> codes;
    for (const Heard& h : heard) codes.push_back(h.code);
    return codes;
  }
  std::vector<Heard> heard;
};

// The dialogs as the program ships them: the built resource file, with the
// test's own layouts (layouts/dialogs.txt) after its records, the texts
// the test sets, and a main window of 800 x 600 on the fake clock whose
// backdrop the interface manager holds. Panes float in windows of their
// own, as the interface opens them.
class DialogTest : public testing::Test {
 protected:
  DialogTest() : headless(platform::headless::HeadlessPlatform::kFakeClock) {}

  void SetUp() override {
    ASSERT_TRUE(scratch.IsReady());
    ASSERT_EQ(BuildCodecTables(), 0);
    const std::string shipped =
        FileContent((std::filesystem::path(TINTORA_BUILD_FOLDER) / "Resources/system.trf").string());
    ASSERT_FALSE(shipped.empty()) << "the resources are built with the tests";
    const std::filesystem::path source =
        std::filesystem::path(TINTORA_TESTS_FOLDER) / "layouts/dialogs.txt";
    tCMemFile own;
    std::string error;
    ASSERT_EQ(CompileSources({{source.string(), FileContent(source.string())}},
                             tEResourceOutput::kResourceFile, own, error),
              kResultSuccess)
        << error;
    scratch.WriteFile("program/Resources/system.trf",
                      shipped + std::string(reinterpret_cast<const char*>(own.GetData()),
                                            static_cast<size_t>(own.GetLength())));
    ASSERT_EQ(app.GetResources().Open(), 0);
    ASSERT_EQ(InitFontLibrary(), 0);
    SetUIManager(&manager);
    backdrop = new CBackdrop();
    ASSERT_EQ(app.CreateMainWindowSized(backdrop, -1, 800, 600, "Dialogs", 1), 0);
    backdrop->SetReady();
    app.SetTickReady();
    manager.SetBackdrop(backdrop);
    SetString(3000000016, "OK");
    SetString(3000000015, "Cancel");
  }
  void TearDown() override {
    manager.ShutDown();
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(1000);
    manager.SetBackdrop(nullptr);
    SetUIManager(nullptr);
    for (int pool = 0; pool < tCAppResources::kPoolCount; ++pool)
      app.GetResources().GetPool(pool)->Clear();
    DoneFontLibrary();
    platform::ReloadInstalledFonts();
    FreeCodecTables();
  }

  // The interface string, through a string file compiled from its source.
  void SetString(int64_t id, const std::string& text) {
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
  // A key as the frame's key-down callback gets it: 0 or its answer, and
  // whether something took it.
  int Key(CTN3Pane& pane, int key, bool* taken = nullptr) {
    CWidget* handled = nullptr;
    const int result = pane.GetFrame()->DispatchKeyDown(&handled, key);
    if (taken) *taken = handled != nullptr;
    return result;
  }
  // Ticks of the pane's window every 5 ms until the time has passed.
  void TicksFor(int milliseconds, CTN3Pane& pane) {
    for (int t = 0; t < milliseconds; t += 5) {
      headless.GetClock().AdvanceMilliseconds(5);
      backdrop->DispatchTick();
      if (CWindowBase* window = pane.GetFloatingWindow())
        dynamic_cast<CBackdrop*>(window->GetBackdrop())->DispatchTick();
    }
  }

  platform::headless::HeadlessPlatform headless;
  ScratchFolder scratch;
  CApp app;
  CTN3UIManager manager;
  CBackdrop* backdrop = nullptr;
};
