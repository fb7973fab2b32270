// The backbone as the document and tool hub: what Init makes, the tool
// factory, and the messages it answers before passing them on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "canvas/Renderer.h"
#include "framework/app/App.h"
#include "framework/app/PressureCurve.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/Widget.h"
#include "paint/Layer.h"
#include "paint/LayerBase.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/paint/MessageLog.h"
#include "tests/paint/PaintMapTesting.h"
#include "tools/base/ToolBase.h"
#include "tools/base/ToolPaintSource.h"

namespace {

// Keeps the failures the backbone shows.
class ReportingApp : public CApp {
 public:
  int ShowErrorMessage(int code, const tCString& detail) override {
    reports.push_back({code, detail.ToNarrow()});
    return 0;
  }
  // Lets a test put the application into its quitting state without running a loop.
  int IsQuitting() override { return quitting; }
  struct Report {
    int code;
    std::string text;
    // Member by member equality is what allows whole report lists to be compared in one check.
    bool operator==(const Report&) const = default;
  };
  std::vector<Report> reports;
  int quitting = 0;
};

// Init gets its renderer through this virtual method, so a null here leads it into its failure
// path without a real renderer having to fail.
class FailingRendererBackbone : public CDWKBackbone {
 protected:
  std::unique_ptr<CTN3Renderer> NewRenderer() override { return nullptr; }
};

class DWKBackboneHubTest : public ::testing::Test {
 protected:
  // Passes the address of a local that the backbone may fill. A message can return 0 and still
  // leave the value alone, so a start of -1 lets a test tell an untouched answer from a real 0.
  template <class T>
  T Query(uint32_t code, T start = T()) {
    T answer = start;
    EXPECT_EQ(backbone->QueryBackbone(code, nullptr, PayloadOf(&answer)), 0);
    return answer;
  }
  // Takes the value by copy so that a plain number can be given; its address stays valid until the
  // send returns. Unlike Query it leaves the result code to the caller, since some values are
  // meant to be refused.
  template <class T>
  int Set(uint32_t code, T value) {
    return backbone->SendToBackbone(code, nullptr, PayloadOf(&value));
  }
  int ToolId() { return Query<int32_t>(CDWKBackbone::kMessageToolId, -1); }
  int Modified() { return Query<int32_t>(CDWKBackbone::kMessageModifiedFlag, -1); }
  int NewPainting(CProjectInfo& request) {
    return backbone->SendToBackbone(CDWKBackbone::kMessageNewPainting, nullptr,
                                    PayloadOf(&request));
  }
  // The canvas sets itself up for a new painting only when it is shown.
  void ShowCanvas() { backbone->GetCanvas()->SetWidget(&canvasWidget); }
  // Keeps the order of the list, which differs from the order of the ids.
  std::vector<int> ToolIds() {
    std::vector<int> ids;
    const tCArray<CToolBase*>& tools = backbone->GetToolList();
    for (int i = 0; i < tools.GetCount(); ++i) ids.push_back(tools[i]->GetToolId());
    return ids;
  }

  // Members are destroyed in reverse order, so the backbone goes first, while the log, widget,
  // application and platform it may still reach exist. A new member that the backbone uses belongs
  // above it.
  platform::headless::HeadlessPlatform headless;
  ReportingApp app;
  CWidget canvasWidget;
  // Stands in the backdrop's place and logs what the backbone passes on; tests use it to tell a
  // message that was answered from one that also went further.
  MessageLog backdrop{MessageLog::Role::kBackdrop};
  std::unique_ptr<CDWKBackbone> backbone = std::make_unique<CDWKBackbone>();
};

TEST_F(DWKBackboneHubTest, InitMakesTheCanvasRendererAndTheBuiltToolsInTheirOrder) {
  // A canvas made before is deleted first, and both changes are announced.
  backbone->SetCanvas(std::make_unique<CCanvas>(8, 8));
  ASSERT_EQ(backbone->Init(), kResultSuccess);
  CCanvas* const canvas = backbone->GetCanvas();
  ASSERT_NE(canvas, nullptr);
  std::vector<int64_t> announced;
  for (const auto& message : backdrop.messages) {
    if (message.code == CDWKBackbone::kMessageCanvasChanged) announced.push_back(message.value);
  }
  // The 0 tells listeners to let go of the old canvas before the second message brings the new
  // one's address.
  EXPECT_EQ(announced, (std::vector<int64_t>{0, PayloadOf(canvas)}));
  EXPECT_NE(backbone->GetRenderer(), nullptr);
  EXPECT_NE(backbone->GetStickerManager(), nullptr);
  EXPECT_EQ(backbone->GetCurrentTool(), nullptr);
  EXPECT_TRUE(app.reports.empty());

  // The list is not sorted: 4913 stands between 4906 and 4908, 4909 comes after 4912, and 4907 has
  // no tool.
  EXPECT_EQ(ToolIds(), (std::vector<int>{4900, 4901, 4902, 4903, 4904, 4905, 4906, 4913, 4908,
                                         4910, 4911, 4912, 4909, 4914, 4915, 4916, 4917, 4918,
                                         4919, 4920, 4921, 4922}));
  CToolBase* const oil = backbone->GetTool(4900, 0);
  ASSERT_NE(oil, nullptr);
  // Asking again, with or without the flag that lets a tool be made, gives back the same object,
  // so the list still holds 22 tools afterwards.
  EXPECT_EQ(backbone->GetTool(4900, 0), oil);
  EXPECT_EQ(backbone->GetTool(4900, 1), oil);
  // Even a request that may make the tool gets null for an id the factory does not know.
  EXPECT_EQ(backbone->GetTool(4907, 1), nullptr);
  EXPECT_NE(backbone->GetTool(4920, 1), nullptr) << "the sticker spray";
  EXPECT_EQ(ToolIds().size(), 22u);
  // The canvas shares the eraser of the list and does not have one of its own.
  EXPECT_EQ(canvas->GetEraserTool(), backbone->GetTool(4906, 0));

  // The list the readers search, and a request that may make the tool.
  EXPECT_EQ(Query<const tCArray<CToolBase*>*>(CDWKBackbone::kMessageToolList),
            &backbone->GetToolList());
  EXPECT_EQ(FindToolById(backbone->GetToolList(), 4914), backbone->GetTool(4914, 0));
  // The tool comes back in the third field, which starts as null so that the check cannot pass on
  // an old value.
  CDWKBackbone::ToolRequest request{4901, 1, nullptr};
  backbone->QueryBackbone(CDWKBackbone::kMessageToolRequest, nullptr, PayloadOf(&request));
  EXPECT_EQ(request.tool, backbone->GetTool(4901, 0));
}

TEST_F(DWKBackboneHubTest, AFailingRendererIsReportedAndLeavesNoneBehind) {
  backbone = std::make_unique<FailingRendererBackbone>();
  // The result and the report differ: Init returns kResultCreateFailed, while the box carries
  // kResultOutOfMemory. The canvas is made before the renderer and stays; the tools would come
  // after it, so the list is empty.
  EXPECT_EQ(backbone->Init(), kResultCreateFailed);
  EXPECT_NE(backbone->GetCanvas(), nullptr);
  EXPECT_EQ(backbone->GetRenderer(), nullptr);
  EXPECT_TRUE(backbone->GetToolList().GetCount() == 0);
  EXPECT_EQ(app.reports, (std::vector<ReportingApp::Report>{
                             {kResultOutOfMemory, "Failed to select the standard renderer."}}));
}

TEST_F(DWKBackboneHubTest, TheDestructorWithoutInitLetsGoOfTheGlobalTargetFirst) {
  // The constructor alone makes the backbone the global target, so the destructor has to undo that
  // even when Init was not called.
  ASSERT_EQ(tCCmdTarget::GetBackboneTarget(), backbone.get());
  backbone.reset();
  EXPECT_EQ(tCCmdTarget::GetBackboneTarget(), nullptr);
}

TEST_F(DWKBackboneHubTest, AnUnknownToolIsReportedAndTheToolBeforeStaysCurrent) {
  ASSERT_EQ(backbone->Init(), kResultSuccess);
  // The send returns 0 although the pick failed; the failure shows in the report and in the tool
  // id, where 0 means no tool.
  EXPECT_EQ(backbone->SendToBackbone(CDWKBackbone::kMessagePickTool, nullptr, 4907), 0);
  EXPECT_EQ(ToolId(), 0);
  ASSERT_EQ(backbone->SendToBackbone(CDWKBackbone::kMessagePickTool, nullptr, 4900), 0);
  EXPECT_EQ(backdrop.Count(CDWKBackbone::kMessagePickTool), 1);
  // With 4900 in hand, the failed pick must change neither the current tool nor the count of picks
  // passed on.
  EXPECT_EQ(backbone->SendToBackbone(CDWKBackbone::kMessagePickTool, nullptr, 4999), 0);
  EXPECT_EQ(ToolId(), 4900);
  EXPECT_EQ(backdrop.Count(CDWKBackbone::kMessagePickTool), 1) << "a failed pick is not passed on";
  const ReportingApp::Report failed{kResultCreateFailed,
                                    "Backbone failed to pick up the requested tool."};
  // Two equal reports, one for 4907 and one for 4999.
  EXPECT_EQ(app.reports, (std::vector<ReportingApp::Report>{failed, failed}));

  backbone->SendToBackbone(CDWKBackbone::kMessageDropTool, nullptr, 0);
  EXPECT_EQ(ToolId(), 0);
}

// The weight message sets and reads the current tool's weight as it is
// given (the pressure curve clamps its copy at the next press) and is
// passed on, as the script recorder hears it; without a tool it only
// passes on. The bias message sets the pressure curve's bias.
TEST_F(DWKBackboneHubTest, TheWeightAndBiasMessagesReachTheToolAndThePressureCurve) {
  ASSERT_EQ(backbone->Init(), kResultSuccess);
  EXPECT_EQ(Set<float>(CDWKBackbone::kMessageToolWeight, 0.7f), 0);
  // With no tool in hand nobody writes an answer, so the start value of -1 comes back.
  EXPECT_EQ(Query<float>(CDWKBackbone::kMessageToolWeight, -1.0f), -1.0f);
  ASSERT_EQ(backbone->SendToBackbone(CDWKBackbone::kMessagePickTool, nullptr, 4902), 0);
  CToolBase* const crayon = backbone->GetTool(4902, 0);
  ASSERT_NE(crayon, nullptr);
  // The weight sent before a tool was picked has also been passed on, so the log is emptied before
  // counting.
  backdrop.messages.clear();
  EXPECT_EQ(Set<float>(CDWKBackbone::kMessageToolWeight, 0.8f), 0);
  EXPECT_EQ(crayon->GetMousePressure(), 0.8f);
  EXPECT_EQ(backdrop.Count(CDWKBackbone::kMessageToolWeight), 1);
  EXPECT_EQ(Query<float>(CDWKBackbone::kMessageToolWeight), 0.8f);
  // A weight above 1 is stored as given: 1.5 stays 1.5 in the tool.
  EXPECT_EQ(Set<float>(CDWKBackbone::kMessageToolWeight, 1.5f), 0);
  EXPECT_EQ(crayon->GetMousePressure(), 1.5f);
  // What is not a number is refused before it reaches the tool, which keeps its 1.5.
  EXPECT_EQ(Set(CDWKBackbone::kMessageToolWeight, std::numeric_limits<float>::quiet_NaN()),
            kResultBadParameter);
  EXPECT_EQ(crayon->GetMousePressure(), 1.5f);

  EXPECT_EQ(Set<float>(CDWKBackbone::kMessagePressureBias, 0.25f), 0);
  EXPECT_EQ(GetPressureBias(), 0.25f);
  EXPECT_EQ(Query<float>(CDWKBackbone::kMessagePressureBias), 0.25f);
  // The pressure curve is shared state outside the fixture, so it is put back for the tests that
  // follow.
  ResetPressureCurve();
}

TEST_F(DWKBackboneHubTest, QuittingStopsThePassingOnButNotTheBackbonesOwnWork) {
  ASSERT_EQ(backbone->Init(), kResultSuccess);
  app.quitting = 1;
  // Init has sent messages of its own, so the log must be emptied for the last check to mean
  // anything.
  backdrop.messages.clear();
  EXPECT_EQ(backbone->SendToBackbone(CDWKBackbone::kMessagePickTool, nullptr, 4901), 0);
  EXPECT_EQ(ToolId(), 4901);
  EXPECT_TRUE(backdrop.messages.empty());
}

TEST_F(DWKBackboneHubTest, TheModifiedFlagIsTheBackbonesAlone) {
  // No Init here: the flag belongs to the backbone's description and works without a canvas.
  backbone->SendToBackbone(CDWKBackbone::kMessageDocumentModified, nullptr, 0);
  EXPECT_EQ(Modified(), 1);
  EXPECT_EQ(Set<int32_t>(CDWKBackbone::kMessageModifiedFlag, 0), 0);
  EXPECT_EQ(Modified(), 0);
  backbone->SendToBackbone(CDWKBackbone::kMessagePaintingChanged, nullptr, 0);
  EXPECT_EQ(Modified(), 1);
  // Setting the flag and reporting a modified document end at the backbone. A changed painting
  // both sets the flag and is passed on.
  EXPECT_EQ(backdrop.Count(CDWKBackbone::kMessageDocumentModified), 0);
  EXPECT_EQ(backdrop.Count(CDWKBackbone::kMessageModifiedFlag), 0);
  EXPECT_EQ(backdrop.Count(CDWKBackbone::kMessagePaintingChanged), 1);
}

TEST_F(DWKBackboneHubTest, ANewPaintingIsLimitedAndTakesTheDescription) {
  // Marks the old painting first, so that the 0 checked later shows that making a new one clears
  // the flag.
  backbone->SendToBackbone(CDWKBackbone::kMessageDocumentModified, nullptr, 0);
  CProjectInfo request;
  // Out of range values that can be brought into range are limited, not refused: a width of 40000
  // becomes 32000 and a resolution of 5 becomes 10. At the upper end 9000 becomes 6000.
  request.width = 40000;
  request.height = 100;
  request.name = u"Harbour";
  request.resolution = 5.0f;
  ASSERT_EQ(NewPainting(request), 0);
  const CProjectInfo& project = backbone->GetProject();
  EXPECT_EQ(project.width, 32000);
  EXPECT_EQ(project.height, 100);
  EXPECT_EQ(project.name, u"Harbour");
  EXPECT_EQ(project.resolution, 10.0f);
  EXPECT_EQ(Modified(), 0);
  EXPECT_EQ(backdrop.Count(CDWKBackbone::kMessageNewPainting), 1);
  EXPECT_EQ(backdrop.Count(CDWKBackbone::kMessageRefreshTitle), 1);

  request.resolution = 9000.0f;
  ASSERT_EQ(NewPainting(request), 0);
  EXPECT_EQ(project.resolution, 6000.0f);
  EXPECT_EQ(Query<float>(CDWKBackbone::kMessageResolution), 6000.0f);

  // The reader hands the backbone its own description back.
  CProjectInfo* own = Query<CProjectInfo*>(CDWKBackbone::kMessageProject);
  // The pointer leads to the backbone's own description, so the 33000 is in the project before the
  // message is sent. Request and target are then the same object, and the limit and the name must
  // survive that.
  ASSERT_EQ(own, &project);
  own->width = 33000;
  ASSERT_EQ(NewPainting(*own), 0);
  EXPECT_EQ(project.width, 32000);
  EXPECT_EQ(project.name, u"Harbour");

  // A size no painting file holds leaves the painting as it was.
  CProjectInfo broken;
  // Unlike a width that is too large, a negative one is refused, and the request must leave no
  // trace in the description.
  broken.width = -5;
  EXPECT_EQ(NewPainting(broken), kResultBadParameter);
  EXPECT_EQ(project.width, 32000);
  EXPECT_EQ(project.name, u"Harbour");
}

// A painting under 50 cells a side could be saved but never opened again:
// it is neither made nor resized to, and the painting stays as it was.
TEST_F(DWKBackboneHubTest, SidesThePaintingFileCannotHoldAreRefused) {
  ASSERT_EQ(backbone->Init(), kResultSuccess);
  ShowCanvas();
  CProjectInfo request;
  // A height of exactly 50 is accepted, so this painting already stands on the lower limit.
  request.width = 60;
  request.height = 50;
  ASSERT_EQ(NewPainting(request), 0);
  CCanvas* const canvas = backbone->GetCanvas();
  struct Case {
    int width, height;
  };
  // One side short, then the other, then none at all, then a negative one: a check of just one
  // side would let some of these through.
  for (const Case c : {Case{49, 50}, Case{50, 49}, Case{0, 0}, Case{-60, 50}}) {
    CProjectInfo small;
    small.width = c.width;
    small.height = c.height;
    small.name = u"Small";
    EXPECT_EQ(NewPainting(small), kResultBadParameter) << c.width << " x " << c.height;
    SPaintingResizeRequest resize;
    resize.width = c.width;
    resize.height = c.height;
    EXPECT_EQ(Set(CDWKBackbone::kMessageResizePainting, resize), kResultBadParameter)
        << c.width << " x " << c.height;
  }
  SPaintingResizeRequest wide;
  // Here the two messages differ: a new painting 40000 wide is cut to 32000, while a resize to
  // 32001 is refused.
  wide.width = 32001;
  wide.height = 50;
  EXPECT_EQ(Set(CDWKBackbone::kMessageResizePainting, wide), kResultBadParameter);
  EXPECT_EQ(backbone->GetProject().width, 60);
  EXPECT_EQ(backbone->GetProject().height, 50);
  EXPECT_NE(backbone->GetProject().name, u"Small");
  EXPECT_EQ(canvas->GetWidth(), 60);
  EXPECT_EQ(canvas->GetHeight(), 50);
  // The refusals above are told by the result code alone; no box is shown for them.
  EXPECT_TRUE(app.reports.empty());

  // The smallest size allowed, 50 by 50, has to work for a resize as well.
  SPaintingResizeRequest least;
  least.width = 50;
  least.height = 50;
  ASSERT_EQ(Set(CDWKBackbone::kMessageResizePainting, least), 0);
  EXPECT_EQ(canvas->GetWidth(), 50);
}

TEST_F(DWKBackboneHubTest, ThePaintingsPictureIsResampledIntoTheImageAsked) {
  // Half of 90 by 80, the size of the painting made further down, so the picture has to be scaled
  // and not just copied.
  CImage preview(45, 40);
  ASSERT_TRUE(preview.HasPixels());
  EXPECT_EQ(backbone->QueryBackbone(CDWKBackbone::kMessagePaintingPicture, nullptr,
                                    PayloadOf(&preview)),
            kResultBadParameter)
      << "no canvas yet";
  ASSERT_EQ(backbone->Init(), kResultSuccess);
  CProjectInfo request;
  request.width = 90;
  request.height = 80;
  ShowCanvas();
  ASSERT_EQ(NewPainting(request), 0);
  CImage* const composite = backbone->GetCanvas()->GetCompositeImage();
  ASSERT_NE(composite, nullptr);
  // A single colour over the whole composite gives the same result whichever cells are sampled.
  // The preview is emptied so that the colour found in it can come only from the query.
  CImNav(composite).Fill(0xFF336699u);
  CImNav(&preview).Fill(0u);
  EXPECT_EQ(backbone->QueryBackbone(CDWKBackbone::kMessagePaintingPicture, nullptr,
                                    PayloadOf(&preview)),
            0);
  // Column 22 of row 20 lies near the middle of the 45 by 40 preview, away from its edges.
  EXPECT_EQ(CImNav(&preview).GetRow(20)[22], 0xFF336699u);
  EXPECT_EQ(backbone->QueryBackbone(CDWKBackbone::kMessagePaintingPicture, nullptr, 0),
            kResultBadParameter);
}

TEST_F(DWKBackboneHubTest, PrintingUsesTheResolutionUpTo3000) {
  ASSERT_EQ(backbone->Init(), kResultSuccess);
  CProjectInfo request;
  request.width = 60;
  request.height = 50;
  ShowCanvas();
  ASSERT_EQ(NewPainting(request), 0);
  // The painting may keep 4500, which is under its own limit of 6000; the lower limit of 3000
  // applies to the print manager. Changing the resolution also marks the painting as modified.
  ASSERT_EQ(Set<float>(CDWKBackbone::kMessageResolution, 4500.0f), 0);
  EXPECT_EQ(Modified(), 1);
  EXPECT_EQ(backbone->SendToBackbone(CDWKBackbone::kMessagePrint, nullptr, 0), 0);
  EXPECT_EQ(backbone->GetPrintManager().PrintResolution, 3000.0f);
}

TEST_F(DWKBackboneHubTest, AResizeChangesTheCanvasItsLayersAndTheDescription) {
  SPaintingResizeRequest resize;
  resize.width = 70;
  resize.height = 60;
  resize.resolution = 9000.0f;
  // Without a canvas the message returns 0 but does nothing, so the width stays at its default of
  // 800.
  ASSERT_EQ(Set(CDWKBackbone::kMessageResizePainting, resize), 0);
  EXPECT_EQ(backbone->GetProject().width, 800) << "nothing without a canvas";

  ASSERT_EQ(backbone->Init(), kResultSuccess);
  CProjectInfo request;
  request.width = 90;
  request.height = 80;
  ShowCanvas();
  ASSERT_EQ(NewPainting(request), 0);
  CCanvas* const canvas = backbone->GetCanvas();
  // Making the painting has already announced itself, so the log is emptied to count what the
  // resize sends.
  backdrop.messages.clear();
  ASSERT_EQ(Set(CDWKBackbone::kMessageResizePainting, resize), 0);
  EXPECT_EQ(canvas->GetWidth(), 70);
  EXPECT_EQ(canvas->GetHeight(), 60);
  // The canvas, its layers, the composite and the description must agree on the size, so they are
  // checked one by one.
  EXPECT_EQ(canvas->GetLayerManager()->GetLayer(0)->GetWidth(), 70);
  EXPECT_EQ(canvas->GetCompositeImage()->GetWidth(), 70);
  const CProjectInfo& project = backbone->GetProject();
  EXPECT_EQ(project.width, 70);
  EXPECT_EQ(project.height, 60);
  EXPECT_EQ(project.resolution, 6000.0f);
  EXPECT_EQ(Modified(), 1);
  // A resize is announced twice over: as a new painting, for those who set themselves up for its
  // size, and as a resize.
  EXPECT_EQ(backdrop.Count(CDWKBackbone::kMessageNewPainting), 1);
  EXPECT_EQ(backdrop.Count(CDWKBackbone::kMessagePaintingResized), 1);
  EXPECT_EQ(backbone->SendToBackbone(CDWKBackbone::kMessageResizePainting, nullptr, 0),
            kResultBadParameter);
}

TEST_F(DWKBackboneHubTest, AResizeIsUndoneAndRedoneWithItsLayersAndTheDescription) {
  ASSERT_EQ(backbone->Init(), kResultSuccess);
  CProjectInfo request;
  request.width = 90;
  request.height = 80;
  request.resolution = 150.0f;
  request.sizeUnit = 1;
  ShowCanvas();
  ASSERT_EQ(NewPainting(request), 0);
  CCanvas* const canvas = backbone->GetCanvas();
  auto* const layer = dynamic_cast<CLayer*>(canvas->GetLayerManager()->GetLayer(0));
  ASSERT_NE(layer, nullptr);
  // The cell at 85, 75 lies outside 70 by 60, so the resize cuts it off. Finding it again shows
  // that undo brings back the paint and not just the size.
  PutCell(*layer->GetPaintCellMap(), 85, 75, {0xFF336699u, 40, 1, 0});
  SPaintingResizeRequest resize;
  resize.width = 70;
  resize.height = 60;
  resize.resolution = 9000.0f;
  resize.sizeUnit = 2;
  ASSERT_EQ(Set(CDWKBackbone::kMessageResizePainting, resize), 0);

  ASSERT_EQ(backbone->SendToBackbone(CDWKBackbone::kMessageUndo, nullptr, 0), 0);
  // Resolution and unit go back along with the size: 150 and 1, not the 6000 and 2 that the resize
  // set.
  EXPECT_EQ(backbone->GetProject().resolution, 150.0f);
  EXPECT_EQ(backbone->GetProject().sizeUnit, 1);
  EXPECT_EQ(canvas->GetWidth(), 90);
  EXPECT_EQ(canvas->GetHeight(), 80);
  EXPECT_EQ(canvas->GetCompositeImage()->GetWidth(), 90);
  EXPECT_EQ(backbone->GetProject().width, 90);
  EXPECT_EQ(backbone->GetProject().height, 80);
  // Looked up again rather than using the earlier pointer, since a resize and its undo may put
  // another layer object in its place.
  auto* const restored = dynamic_cast<CLayer*>(canvas->GetLayerManager()->GetLayer(0));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->GetWidth(), 90);
  const CPaintCell* cell = CellAt(*restored->GetPaintCellMap(), 85, 75);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->colour, 0xFF336699u);

  ASSERT_EQ(backbone->SendToBackbone(CDWKBackbone::kMessageRedo, nullptr, 0), 0);
  EXPECT_EQ(canvas->GetWidth(), 70);
  EXPECT_EQ(canvas->GetLayerManager()->GetLayer(0)->GetWidth(), 70);
  EXPECT_EQ(backbone->GetProject().width, 70);
  // As limited when the resize was made.
  EXPECT_EQ(backbone->GetProject().resolution, 6000.0f);
  // Redo brings back the limited 6000 rather than the 9000 that was asked for, together with the
  // unit of the resize.
  EXPECT_EQ(backbone->GetProject().sizeUnit, 2);
}

// The glass pod stands while the current tool carries paint to clean.
TEST_F(DWKBackboneHubTest, TheCurrentToolSaysWhetherItsPaintCanBeCleaned) {
  ASSERT_EQ(backbone->Init(), kResultSuccess);
  EXPECT_EQ(Query<int32_t>(CDWKBackbone::kMessageCanAutoClean, -1), -1) << "no tool: unchanged";
  // Covers both answers: 4900 and 4916 can be cleaned, 4901 cannot. The query starts from -1, so a
  // tool that gave no answer would not pass for a 0.
  const struct {
    int toolId;
    int32_t cleanable;
  } tools[] = {{4900, 1}, {4901, 0}, {4916, 1}};
  for (const auto& tool : tools) {
    ASSERT_EQ(backbone->SendToBackbone(CDWKBackbone::kMessagePickTool, nullptr, tool.toolId), 0);
    EXPECT_EQ(Query<int32_t>(CDWKBackbone::kMessageCanAutoClean, -1), tool.cleanable)
        << tool.toolId;
  }
}

TEST_F(DWKBackboneHubTest, TheMetallicValueReachesTheToolsWithinZeroToOne) {
  // A value in range is kept exactly, 1.5 drops to 1 and -0.25 rises to 0. The backbone's own
  // field and the source the tools read from must both hold the limited value.
  for (const auto& [given, kept] :
       std::vector<std::pair<float, float>>{{0.57f, 0.57f}, {1.5f, 1.0f}, {-0.25f, 0.0f}}) {
    EXPECT_EQ(Set<float>(CDWKBackbone::kMessageMetallicValue, given), 0);
    EXPECT_EQ(backbone->metallicValue, kept) << given;
    ASSERT_NE(GetToolPaintSource(), nullptr);
    EXPECT_EQ(GetToolPaintSource()->GetCurrentMetallic(), kept) << given;
  }
}

TEST_F(DWKBackboneHubTest, SettingsAreKeptAndNonNumbersAndNullPayloadsRefused) {
  // The bias is limited to 1, so 1.5 reads back as 1.0.
  EXPECT_EQ(Set<float>(CDWKBackbone::kMessagePressureBias, 1.5f), 0);
  EXPECT_EQ(GetPressureBias(), 1.0f);
  EXPECT_EQ(Set<float>(CDWKBackbone::kMessageMetallicValue, 0.25f), 0);
  EXPECT_EQ(backbone->metallicValue, 0.25f);
  EXPECT_EQ(Set<int32_t>(CDWKBackbone::kMessageSizeUnit, 2), 0);
  EXPECT_EQ(Query<int32_t>(CDWKBackbone::kMessageSizeUnit), 2);
  // This payload is the colour itself, not the address of one, so it is sent directly and not
  // through Set.
  EXPECT_EQ(backbone->SendToBackbone(0xF1000002u, nullptr, 0xFFFF0000), 0);
  EXPECT_EQ(Query<PixelARGB>(CDWKBackbone::kMessagePaintColour), 0xFFFF0000u);
  // Clears whatever the settings above did to the flag, so that the 0 at the end shows that
  // refused messages do not mark the painting.
  EXPECT_EQ(Set<int32_t>(CDWKBackbone::kMessageModifiedFlag, 0), 0);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(Set(CDWKBackbone::kMessagePressureBias, nan), kResultBadParameter);
  EXPECT_EQ(Set(CDWKBackbone::kMessageMetallicValue, inf), kResultBadParameter);
  EXPECT_EQ(Set(CDWKBackbone::kMessageResolution, nan), kResultBadParameter);
  CProjectInfo request;
  // An infinite resolution is refused and not cut to 6000, although a finite 9000 would be.
  request.resolution = inf;
  EXPECT_EQ(NewPainting(request), kResultBadParameter);
  // Sent and queried both ways, since each direction would read or write through the null address.
  for (const uint32_t code :
       {CDWKBackbone::kMessageNewPainting, CDWKBackbone::kMessageOpenPainting,
        CDWKBackbone::kMessageSavePainting, CDWKBackbone::kMessageModifiedFlag,
        CDWKBackbone::kMessagePressureBias, CDWKBackbone::kMessageMetallicValue,
        CDWKBackbone::kMessageResolution, CDWKBackbone::kMessageSizeUnit,
        CDWKBackbone::kMessageAutoClean, CDWKBackbone::kMessageCanUndo,
        CDWKBackbone::kMessageToolWeight}) {
    EXPECT_EQ(backbone->SendToBackbone(code, nullptr, 0), kResultBadParameter) << std::hex << code;
    EXPECT_EQ(backbone->QueryBackbone(code, nullptr, 0), kResultBadParameter) << std::hex << code;
  }
  EXPECT_EQ(GetPressureBias(), 1.0f);
  EXPECT_EQ(backbone->metallicValue, 0.25f);
  // Still the defaults: 72 for the resolution and 800 for the width, so none of the refused
  // requests got through in part.
  EXPECT_EQ(backbone->GetProject().resolution, 72.0f);
  EXPECT_EQ(backbone->GetProject().width, 800);
  EXPECT_EQ(Modified(), 0);
  ResetPressureCurve();
}

// A file that cannot be read is shown once and leaves the painting changed;
// nothing hears of an open.
TEST_F(DWKBackboneHubTest, AFailedOpenOrSaveLeavesThePaintingChanged) {
  backbone->SendToBackbone(CDWKBackbone::kMessageDocumentModified, nullptr, 0);
  CProjectInfo request;
  request.file = tCFRef(tCString(u"/nonexistent-folder/painting.ptg"));
  EXPECT_NE(backbone->SendToBackbone(CDWKBackbone::kMessageOpenPainting, nullptr,
                                     PayloadOf(&request)),
            kResultSuccess);
  // Checked before the save below, so the one report belongs to the failed open.
  EXPECT_EQ(app.reports.size(), 1u);
  EXPECT_EQ(Modified(), 1) << "a refused file leaves the painting changed";
  // A request that names no file cannot be saved and is refused by its result code, with the
  // painting still marked as changed.
  CProjectInfo unnamed;
  EXPECT_EQ(backbone->SendToBackbone(CDWKBackbone::kMessageSavePainting, nullptr,
                                     PayloadOf(&unnamed)),
            kResultBadParameter);
  EXPECT_EQ(Modified(), 1);
  // Asking the user for the file needs the interface's file locations.
  EXPECT_EQ(backbone->SendToBackbone(CDWKBackbone::kMessageExportPainting, nullptr, 0),
            kResultCreateFailed);
  EXPECT_EQ(backdrop.Count(CDWKBackbone::kMessageOpenPainting), 0);
}

class RecentFilesTest : public DWKBackboneHubTest {
 protected:
  void Add(const char16_t* path) {
    tCString text(path);
    backbone->SendToBackbone(CDWKBackbone::kMessageRecentAdd, nullptr, PayloadOf(&text));
  }
  // Reads the list as a menu would, first the count and then one entry at a time, with the newest
  // path first.
  std::vector<std::u16string> List() {
    std::vector<std::u16string> paths;
    const int count = Query<int32_t>(CDWKBackbone::kMessageRecentCount);
    for (int i = 0; i < count; ++i) paths.push_back(Entry(i));
    return paths;
  }
  std::u16string Entry(int position) {
    CDWKBackbone::RecentFileRequest request;
    request.position = position;
    // A leftover text shows whether the backbone clears the path for a position outside the list
    // or just leaves it alone.
    request.path = u"stale";
    backbone->QueryBackbone(CDWKBackbone::kMessageRecentEntry, nullptr, PayloadOf(&request));
    return std::u16string(request.path.View());
  }
};

TEST_F(RecentFilesTest, PathsAreTrimmedMovedToTheFrontAndComparedExactly) {
  // The blanks in front and the line end behind are cut off before the path is stored. The third
  // call then finds the same path and moves it to the front instead of adding it twice.
  Add(u"  /home/ann/Harbour.ptg\r\n");
  Add(u"/home/ann/sea.ptg");
  Add(u"/home/ann/Harbour.ptg");
  EXPECT_EQ(List(), (std::vector<std::u16string>{u"/home/ann/Harbour.ptg", u"/home/ann/sea.ptg"}));
  // Another letter case is another file.
  Add(u"/home/ann/harbour.ptg");
  EXPECT_EQ(List().size(), 3u);
  // The path to remove is trimmed as well; with its trailing blank kept it would match nothing.
  tCString gone(u"/home/ann/sea.ptg ");
  backbone->SendToBackbone(CDWKBackbone::kMessageRecentRemove, nullptr, PayloadOf(&gone));
  EXPECT_EQ(List(), (std::vector<std::u16string>{u"/home/ann/harbour.ptg",
                                                 u"/home/ann/Harbour.ptg"}));
  backbone->SendToBackbone(CDWKBackbone::kMessageRecentClear, nullptr, 0);
  EXPECT_TRUE(List().empty());
}

TEST_F(RecentFilesTest, TheListKeepsItsLimit) {
  EXPECT_EQ(Query<int32_t>(CDWKBackbone::kMessageRecentLimit), 5);
  for (const char16_t* path : {u"/a", u"/b", u"/c", u"/d", u"/e"}) Add(path);
  // With five paths the valid positions are 0 to 4; 5 and -1 give an empty path and no failure.
  EXPECT_EQ(Entry(5), u"");
  EXPECT_EQ(Entry(-1), u"");
  // A sixth path pushes out the oldest, /a, and the count stays at five.
  Add(u"/f");
  EXPECT_EQ(List(), (std::vector<std::u16string>{u"/f", u"/e", u"/d", u"/c", u"/b"}));
  // Lowering the limit shortens the list at once and keeps the newest two.
  ASSERT_EQ(Set<int32_t>(CDWKBackbone::kMessageRecentLimit, 2), 0);
  EXPECT_EQ(List(), (std::vector<std::u16string>{u"/f", u"/e"}));
  // The limit has a limit of its own: 500 becomes 100.
  ASSERT_EQ(Set<int32_t>(CDWKBackbone::kMessageRecentLimit, 500), 0);
  EXPECT_EQ(Query<int32_t>(CDWKBackbone::kMessageRecentLimit), 100);
}

}  // namespace
