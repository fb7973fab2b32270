#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/project/ProjectInfo.h"
#include "framework/app/App.h"
#include "framework/app/WinWindow.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/text/FontLibrary.h"
#include "framework/widgets/Backdrop.h"
#include "platform/InstalledFonts.h"
#include "platform/headless/HeadlessPlatform.h"
#include "resources/compiler/SourceCompiler.h"
#include "tests/platform/FileContent.h"
#include "tests/platform/ScratchFolder.h"
#include "ui/manager/Pane.h"
#include "ui/manager/PaneFactory.h"
#include "ui/manager/UIManager.h"
#include "ui/pods/PodKinds.h"
#include "ui/pods/PodManager.h"
#include "ui/pods/PodMessages.h"

// The backbone's side of the pods: it answers the queries from what the
// test set, keeps what is sent to it and, as the backbone does, passes what
// is set on to the interface.
class PodBackbone : public tCCmdTarget {
 public:
  // The payload is kept as the bare number. Where it was an address, it may no longer be valid
  // when a test looks at it, so such values need a copy, as properties has.
  struct Sent {
    uint32_t code;
    int64_t payload;
  };
  // The interface hears of a set before size is updated, so a pane that asks for kToolSize while
  // handling the forwarded message still gets the old size. Any property that is set lands in
  // size, whatever its id, and it does so even when propertyResult reports a failure. Queries are
  // not logged.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override {
    if (set) {
      sent.push_back({code, payload});
      if (CTN3UIManager* manager = GetUIManager()) manager->OnMessage(code, sender, payload, 1);
      if (code == pod_message::kSetToolProperty) {
        const auto* property = PointerOf<const CToolBase::SPropertyValue>(payload);
        properties.push_back(*property);
        size = property->value;
        return propertyResult;
      }
      if (code == 0xFF001040u) return thumbnailSizeResult;
      return 0;
    }
    switch (code) {
      case pod_message::kToolSize:
        *PointerOf<float>(payload) = size;
        return 0;
      case pod_message::kCurrentToolHasSize:
        *PointerOf<int32_t>(payload) = hasSize;
        return 0;
      case pod_message::kCurrentToolId:
        *PointerOf<int32_t>(payload) = toolId;
        return 0;
      case pod_message::kCurrentColour:
        *PointerOf<uint32_t>(payload) = colour;
        return 0;
      // The range that sizes typed in the tool picker are held to: 600 percent ends at 5.0 and -5
      // percent at 0.0.
      case pod_message::kMinNibSize:
        *PointerOf<float>(payload) = 0.0f;
        return 0;
      case pod_message::kMaxNibSize:
        *PointerOf<float>(payload) = 5.0f;
        return 0;
      // Hands out the address of the list, not a copy, so the list must live as long as its users
      // do.
      case 0xFF00105Du:
        *PointerOf<const tCArray<CToolBase*>*>(payload) = &tools;
        return 0;
      case pod_message::kToolCanBeCleaned:
        *PointerOf<int32_t>(payload) = canClean;
        return 0;
      case pod_message::kProjectInfo:
        *PointerOf<const CProjectInfo*>(payload) = &painting;
        return 0;
      // An unknown query reports success but writes nothing, so the asker keeps whatever its
      // variable held.
      default:
        return 0;
    }
  }
  int CountSent(uint32_t code) const {
    int count = 0;
    for (const Sent& s : sent) count += s.code == code;
    return count;
  }
  float size = 0.5f;
  int32_t hasSize = 1;
  int32_t toolId = 4900;
  int32_t canClean = 0;
  uint32_t colour = 0xFF6060FFu;
  CProjectInfo painting;
  int propertyResult = 0;
  int thumbnailSizeResult = 0;
  std::vector<Sent> sent;
  std::vector<CToolBase::SPropertyValue> properties;
  // The tools the backbone made; none unless a test adds them.
  tCArray<CToolBase*> tools;
};

// A tool that paints nothing, for the backbone's tool list.
class StandInTool : public CToolBase {
 public:
  // Tests own these tools; the backbone's list holds bare pointers to them. The id alone tells one
  // from another.
  explicit StandInTool(int id) : CToolBase(id) {}
  int RebuildTables() override { return 0; }
  float GetMinNibSize() override { return 0.01f; }
  float GetMaxNibSize() override { return 5.0f; }
  float GetDabSpacing(float) override { return 1.0f; }
  int ComputeDab(CPaintCell*, int, const float*, float, int) override { return 0; }
};

// The interface manager whose commands are only recorded.
class PodCommandLog : public CTN3UIManager {
 public:
  int ExecutePlainCommand(uint32_t id, tCCmdTarget*) override {
    ran.push_back(id);
    return 0;
  }
  // Both kinds of command go into ran, but only this one adds to parameters. When a test runs both
  // kinds, the two lists do not share indices.
  int ExecuteParamCommand(uint32_t id, const CommandParameter& parameter, tCCmdTarget*) override {
    ran.push_back(id);
    parameters.push_back(parameter.GetInteger());
    return 0;
  }
  std::vector<uint32_t> ran;
  std::vector<int64_t> parameters;
};

// A corner pane of a fixed size, in place of the tool and colour pickers.
template <int kPaneId, int kWidth, int kHeight>
class CornerPane : public CTN3Pane {
 public:
  CornerPane() : CTN3Pane(kPaneId) {
    m_hasTitleBar = 0;
    m_hasCloseButton = 0;
    m_hasShadow = 0;
  }

 protected:
  CWidget* CreateContent() override {
    auto* content = new CWidget();
    content->SetSize(kWidth, kHeight, 0);
    content->SetVisible(1, 0);
    return content;
  }
};
using ToolPickerStandIn = CornerPane<CTN3PodManager::kToolPickerPane, 200, 150>;
using ColourPickerStandIn = CornerPane<CTN3PodManager::kColourPickerPane, 180, 160>;

// The pods as the program ships them (the built resource file), in a main
// window of 800 x 600 on the fake clock, their manager made by the test.
class PodTest : public testing::Test {
 protected:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;

  // The order matters. The resource file is copied into the scratch folder before the resources
  // open, and both the manager and the backbone are known globally before the window and its
  // widgets are made. The container is itself a widget from the resources, so it comes after them,
  // and it joins the backdrop before the layout runs.
  void SetUp() override {
    ASSERT_TRUE(scratch.IsReady());
    ASSERT_EQ(BuildCodecTables(), 0);
    const std::string shipped = FileContent(
        (std::filesystem::path(TINTORA_BUILD_FOLDER) / "Resources/system.trf").string());
    ASSERT_FALSE(shipped.empty()) << "the resources are built with the tests";
    scratch.WriteFile("program/Resources/system.trf", shipped);
    ASSERT_EQ(app.GetResources().Open(), 0);
    ASSERT_EQ(InitFontLibrary(), 0);
    SetUIManager(&manager);
    tCCmdTarget::SetBackdropTarget(&manager);
    tCCmdTarget::SetBackboneTarget(&backbone);
    // With transitions off, tests can check shown and hidden panes right after a message instead
    // of waiting for an animation.
    manager.SetTransitionsOn(0);
    backdrop = new CBackdrop();
    ASSERT_EQ(app.CreateMainWindowSized(backdrop, -1, kWidth, kHeight, "Pods", 1), 0);
    manager.SetBackdrop(backdrop);
    container = CWidget::CreateFromResource(CTN3PodManager::kContainerId, nullptr, nullptr);
    ASSERT_NE(container, nullptr);
    ASSERT_EQ(backdrop->AddChild(container, 0), 0);
    backdrop->UpdateLayout(0);
    backdrop->SetReady();
    app.SetTickReady();
    handle = GetMainWindow()->GetHandle();
  }
  void TearDown() override {
    // Undoes SetUp from the inside out: the pods go before the manager, and the manager shuts down
    // while the window still exists. The button release ends a press that a test may have left
    // held. The global targets are cleared after the last messages have run, since handlers may
    // still use them until then.
    pods.reset();
    manager.ShutDown();
    backend().InjectMouseButton(handle, 0, false, 0, 0);
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(1000);
    manager.SetBackdrop(nullptr);
    tCCmdTarget::SetBackboneTarget(nullptr);
    tCCmdTarget::SetBackdropTarget(nullptr);
    SetUIManager(nullptr);
    for (int pool = 0; pool < tCAppResources::kPoolCount; ++pool)
      app.GetResources().GetPool(pool)->Clear();
    DoneFontLibrary();
    platform::ReloadInstalledFonts();
    FreeCodecTables();
  }

  // Makes the manager and its pods.
  void StartPods() {
    // Kept apart from SetUp so that a derived fixture can change the backbone first; Init already
    // needs the backdrop that SetUp made.
    pods = std::make_unique<CTN3PodManager>();
    ASSERT_EQ(pods->Init(backdrop), 0);
  }
  void SetString(int64_t id, const std::string& text) {
    // Builds a source of one row with id, name and text split by tabs: id 7 with the text Size
    // gives "7", "String7" and "Size". It is compiled like the program's own strings and loaded
    // into the running string table.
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

  CWidget* PodWidget(int podId) {
    // Null for an unknown pod. Frame and CentreOf use the result unchecked, so they need the id of
    // a pod that exists.
    CTN3Pod* pod = pods->FindPod(podId);
    return pod ? pod->GetWidget() : nullptr;
  }
  // The pod's frame in the container.
  tCRect Frame(int podId) { return PodWidget(podId)->GetFrame(); }
  // The centre of the pod in the window's client pixels.
  tCPoint CentreOf(int podId) {
    // The centre starts in the pod's own coordinates, goes to the root's and then to the
    // backdrop's. Halves are cut: a width of 45 gives 22.
    CWidget* widget = PodWidget(podId);
    tCPoint point(widget->GetWidth() / 2, widget->GetHeight() / 2);
    widget->LocalToRootPoint(point);
    backdrop->ScreenToLocalPoint(point);
    return point;
  }

  platform::headless::HeadlessBackend& backend() { return headless.GetBackend(); }

  // Members are destroyed in reverse order, so the platform outlives the app, the manager and the
  // pods declared after it. Anything that needs the platform belongs below it.
  platform::headless::HeadlessPlatform headless;
  ScratchFolder scratch;
  CApp app;
  PodCommandLog manager;
  PodBackbone backbone;
  CBackdrop* backdrop = nullptr;
  CWidget* container = nullptr;
  platform::WindowHandle handle = 0;
  std::unique_ptr<CTN3PodManager> pods;
};
