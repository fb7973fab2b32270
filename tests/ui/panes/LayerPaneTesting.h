#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/project/ProjectInfo.h"
#include "framework/widgets/Widget.h"
#include "paint/Layer.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerCreators.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/LayerMessages.h"
#include "tests/ui/kit/DialogTesting.h"
#include "ui/kit/StringPrompt.h"
#include "ui/manager/PaneFactory.h"
#include "ui/panes/LayerPane.h"

// The canvas side of a layer stack of the painting's size.
class PaintingCanvas : public CLayerCanvas {
 public:
  int GetWidth() const override { return width; }
  int GetHeight() const override { return height; }
  CImage16* GetSelectionMask() override { return nullptr; }
  int GetSelectionMode() const override { return 0; }
  CLayerManager* GetLayerManager() override { return nullptr; }
  CLayerRecorder* GetLayerRecorder() override { return nullptr; }
  CWidget* GetWidget() const override { return nullptr; }
  int width = 50;
  int height = 40;
};

// The backbone as the pane sees it: the layer stack answers, the painting
// is described, and what is set goes on to the interface, which relays it
// to its panes.
class StackBackbone : public tCCmdTarget {
 public:
  StackBackbone(CLayerManager& stack, tCCmdTarget& interface) : m_stack(stack), m_ui(interface) {}
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override {
    heard.push_back({code, payload, set});
    if (code == 0xFF000005u && !set) {
      if (auto* answer = PointerOf<CProjectInfo*>(payload)) *answer = &painting;
      return 0;
    }
    const int answered = m_stack.OnMessage(code, sender, payload, set);
    if (answered || !set) return answered;
    return m_ui.OnMessage(code, sender, payload, set);
  }
  struct SHeard {
    uint32_t code;
    int64_t payload;
    int set;
  };
  std::vector<SHeard> heard;
  CProjectInfo painting;

 private:
  CLayerManager& m_stack;
  tCCmdTarget& m_ui;
};

// The layer pane floating over a stack built bottom first from kinds, the
// interface's texts and resources as the program ships them.
class LayerPaneTest : public DialogTest {
 protected:
  static constexpr int kPaint = CLayerBase::kKindPaint;
  static constexpr int kOpen = CLayerBase::kKindGroupOpen;
  static constexpr int kClosed = CLayerBase::kKindGroupClosed;
  static constexpr int kEnd = CLayerBase::kKindGroupEnd;

  void SetUp() override {
    DialogTest::SetUp();
    stack.SetCanvas(&canvas);
    tCCmdTarget::SetBackboneTarget(&backbone);
  }
  void TearDown() override {
    if (pane) manager.ReleasePane(pane);
    pane = nullptr;
    tCCmdTarget::SetBackboneTarget(nullptr);
    DialogTest::TearDown();
  }
  // A painting of the size with layers of it, named "L0", "L1", ...
  // except where a name is given empty.
  void Build(const std::vector<int>& kinds, int width = 50, int height = 40) {
    canvas.width = width;
    canvas.height = height;
    backbone.painting.width = width;
    backbone.painting.height = height;
    for (int kind : kinds) {
      CLayerBase* layer = CreateLayerObject(kind);
      layer->Resize(width, height);
      tCString name;
      name.AssignNarrow(("L" + std::to_string(stack.GetLayerCount())).c_str());
      layer->SetName(name);
      stack.GetLayers().Add(layer);
    }
    stack.RefreshLayerStates();
  }
  CTN3LayerPane& Open() {
    pane = new CTN3LayerPane();
    EXPECT_EQ(pane->BuildFrame(nullptr, nullptr, 0, 0), 0);
    manager.AddOpenPane(pane);
    EXPECT_EQ(pane->Open(0, 1, 0, 0, nullptr), 0);
    return *pane;
  }
  // The indexes of the rows shown, top first.
  std::vector<int> ShownRows() {
    std::vector<std::pair<int, int>> rows;
    CWidget* list = pane->GetRowList();
    for (int i = 0; i < list->GetChildCount(); ++i) {
      CWidget* row = list->GetChildAt(i);
      if (row->IsVisible()) rows.push_back({row->GetFrame().top, row->GetUserValue(2)});
    }
    std::sort(rows.begin(), rows.end());
    std::vector<int> indexes;
    for (const auto& row : rows) indexes.push_back(row.second);
    return indexes;
  }
  // A click of the row control in the slot, as the control reports it.
  void Click(int index, int slot) {
    CTN2Control* control = pane->FindRowControl(index, slot);
    ASSERT_NE(control, nullptr) << index << " " << slot;
    pane->OnMessage(CTN3ControlPane::kMessageControlClicked, control, 0, 1);
  }

  // The centre of a widget of the pane in its window's client pixels.
  tCPoint CentreOf(CWidget* widget) {
    tCPoint point(widget->GetWidth() / 2, widget->GetHeight() / 2);
    widget->LocalToRootPoint(point);
    PaneBackdrop()->ScreenToLocalPoint(point);
    return point;
  }
  CBackdrop* PaneBackdrop() {
    return dynamic_cast<CBackdrop*>(pane->GetFloatingWindow()->GetBackdrop());
  }
  // Runs the steps through the pane window's message loop, each taken when
  // the UI thread looks for input.
  void Script(const std::vector<platform::headless::HeadlessBackend::InputStep>& steps) {
    auto* window = dynamic_cast<CWinWindow*>(pane->GetFloatingWindow());
    ASSERT_NE(window, nullptr);
    headless.GetBackend().ScriptInput(window->GetHandle(), steps);
    platform::headless::RunUntilIdle(1000);
  }
  bool PaneOpen(int paneId) {
    for (int i = 0; i < manager.GetOpenPaneCount(); ++i)
      if (manager.GetOpenPaneAt(i)->GetPaneId() == paneId && manager.GetOpenPaneAt(i)->IsShown())
        return true;
    return false;
  }

  PaintingCanvas canvas;
  CLayerManager stack;
  CTN3PaneClassRegistration stringPrompt{CStringPrompt::kPaneId, ConstructPane<CStringPrompt>};
  StackBackbone backbone{stack, manager};
  CTN3LayerPane* pane = nullptr;
};
