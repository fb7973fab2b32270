#pragma once
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/MessageQueue.h"
#include "tests/tools/base/StrokeTesting.h"
#include "tests/ui/script/ScriptPaneTesting.h"
#include "tools/base/ApplicationHighlight.h"
#include "tools/base/CanvasHighlight.h"
#include "ui/kit/MenuManager.h"
#include "ui/script/SpotlightEditor.h"

// A view at zoom 2 without rotation: a cell is two window pixels. A zoom
// of 0 maps every window point to no cell at all.
class ZoomedCanvas : public CRecordingCanvas {
 public:
  ZoomedCanvas() { zoom = 2.0f; }
  tCPointF WindowToCanvas(tCPointF point) const override {
    if (zoom == 0.0f) return {std::numeric_limits<float>::quiet_NaN(), point.y / zoom};
    return {point.x / zoom, point.y / zoom};
  }
  tCPointF CanvasToWindow(tCPointF point) const override {
    return {point.x * zoom, point.y * zoom};
  }
};

// The script panes over a recording in progress, with the painting's
// spotlight on a zoomed view and the editor's class registered.
class SpotlightTest : public ScriptPaneTest {
 protected:
  using Editor = CTN3SpotlightAnnotationEditor;
  using Step = platform::headless::HeadlessBackend::InputStep;

  void SetUp() override {
    ScriptPaneTest::SetUp();
    spotlight.SetCanvas(&canvas);
    SetApplicationCanvasHighlight(&spotlight);
    RegisterSpotlightEditorClass();
    // Made after the interface manager, which it belongs to.
    menus = std::make_unique<CTN3MenuManager>();
    manager.SetMenuManager(menus.get());
    recordingPath = scratch.Path("recording.tmp");
    auto* file = new tCFile();
    auto* reference = new tCFRef(Wide(recordingPath));
    ASSERT_EQ(file->Open(reference, kFileWrite), kResultSuccess);
    script.SetHost(&host);
    script.SetRecordingFile(file, reference);
    script.SetMode(kScriptRecording);
  }
  void TearDown() override {
    manager.CloseSpotlightEditor();
    manager.DeleteClosedPanes();
    manager.SetMenuManager(nullptr);
    menus.reset();
    RegisterSpotlightEditor(nullptr);
    SetApplicationCanvasHighlight(nullptr);
    ScriptPaneTest::TearDown();
    script.SetHost(nullptr);
  }

  // What the record controls ask for in the mode: the recording paused
  // for the editor, and the spotlight shown, if any.
  CTN3SpotlightData Request(int mode) {
    CTN3SpotlightData request;
    request.requestFlag = 1;
    request.modeAtRequest = mode;
    if (spotlight.IsShown()) {
      request.centre = spotlight.GetCentre();
      request.radius = spotlight.GetRadius();
      request.colour = spotlight.GetColour();
    } else {
      request.noPreviousSpotlight = 1;
    }
    return request;
  }
  Editor* Open(int mode = kScriptRecording) {
    CTN3SpotlightData request = Request(mode);
    if (mode == kScriptRecording) script.SetPaused(1);
    manager.ExecuteCommand(0xB2DFA186u, CommandParameter::Record(&request), nullptr);
    spotlight.Tick();
    return dynamic_cast<Editor*>(manager.GetSpotlightEditor());
  }
  void Click(Editor* editor, int id) {
    editor->OnMessage(CTN2Control::kMessageLeftClicked, editor->FindControl(id), 0, 1);
    spotlight.Tick();
  }
  // Presses at the point, drags through the others and lets go at the
  // last, as the user's hand on the window does.
  void Drag(std::vector<tCPoint> points) {
    std::vector<Step> steps{Step::Button(0, true, points[0].x, points[0].y)};
    for (size_t i = 1; i < points.size(); ++i) steps.push_back(Step::Move(points[i].x, points[i].y));
    steps.push_back(Step::Button(0, false, points.back().x, points.back().y));
    headless.GetBackend().ScriptInput(GetMainWindow()->GetHandle(), steps);
    platform::headless::RunUntilIdle(1000);
  }
  static tCPoint Middle(const CWidget* widget) {
    const tCRect& frame = widget->GetFrame();
    return {(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
  }
  std::vector<std::u16string> Recorded() const {
    std::vector<std::u16string> lines;
    for (const std::u16string& line : ReadScriptLines(recordingPath))
      if (line.find(u"Highlight") != std::u16string::npos) lines.push_back(line);
    return lines;
  }

  ZoomedCanvas canvas;
  CCanvasHighlightOverlayManager spotlight;
  std::unique_ptr<CTN3MenuManager> menus;
  ScriptHostDouble host;
  std::string recordingPath;
};
