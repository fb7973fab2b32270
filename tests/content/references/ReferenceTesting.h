/*
 * Shared ground for the reference window tests: gradient pictures, a PNG encoder, a recorder that
 * logs its calls, and a fixture that builds the application around a reference container. SetUp
 * installs process-wide pointers to the fixture's own manager, and TearDown takes them out again
 * once everything that may use them is gone. AddPicture sends a picture through PNG and the
 * manager's query path, so windows arrive as decoded images. Time runs on a fake clock that Settle
 * moves forward, so fades end without real waiting.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/references/ReferenceManager.h"
#include "content/references/ReferenceRecorder.h"
#include "content/references/ReferenceWindow.h"
#include "framework/app/App.h"
#include "framework/app/WinWindow.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "framework/imaging/ImNav.h"
#include "framework/widgets/Backdrop.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/platform/FileContent.h"
#include "tests/platform/ScratchFolder.h"
#include "ui/kit/DeferredDeletion.h"
#include "ui/manager/ReferenceImageQuery.h"
#include "ui/manager/UIManager.h"

// A picture whose pixels tell where they are: red grows to the right,
// green downwards.
inline std::unique_ptr<CImage> GradientPicture(int width, int height) {
  auto image = std::make_unique<CImage>(width, height);
  // Dividing by width - 1 lets the last column reach 255: at width 40, x = 39 gives 39 * 255 / 39
  // = 255 and x = 20 gives 130. The max keeps a picture one pixel wide or high from dividing by
  // zero. Blue stays at 0x40.
  CImNav nav(image.get());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      nav.GetRow(y)[x] = 0xFF000000u | ((x * 255 / std::max(1, width - 1)) << 16) |
                         ((y * 255 / std::max(1, height - 1)) << 8) | 0x40u;
  return image;
}

// Leaves the stream rewound, ready to be read. A failed assertion returns from here only and does
// not stop the caller.
inline void EncodePng(CImage* image, tCMemFile* stream) {
  ASSERT_EQ(SaveImageToStream(stream, image, tCString(u"PNG"), ImageSaveOptions()), 0);
  ASSERT_EQ(stream->SeekToStart(), 0);
}

// What the recorder was handed, in order.
class LoggingRecorder : public IReferenceRecorder {
 public:
  int IsRecording() const override { return recording; }
  int RecordLoad(const ReferenceImageQuery& query) override {
    events.push_back("load " + std::to_string(query.index));
    return 0;
  }
  int RecordShow(int index, int visible) override {
    events.push_back("show " + std::to_string(index) + " " + std::to_string(visible));
    return 0;
  }
  int RecordDelete(int index) override {
    events.push_back("delete " + std::to_string(index));
    return 0;
  }
  // Only the index is logged; the placement values are dropped, so a test cannot check them
  // through events.
  int RecordTransform(int index, float, tCPoint, tCPointF, float, tCPointF) override {
    events.push_back("transform " + std::to_string(index));
    return 0;
  }
  // Answered by IsRecording; a test can set it to 0 to act as a recorder that is switched off.
  int recording = 1;
  std::vector<std::string> events;
};

// The program's resources, an interface manager over an 800 x 600 main
// window on the fake clock, and a reference container of 1500 x 900 in
// its backdrop.
class ReferenceTest : public testing::Test {
 protected:
  ReferenceTest() : headless(platform::headless::HeadlessPlatform::kFakeClock) {}

  // The order matters: the resource file must be in place before Open, and the manager is
  // installed before the main window is made. If an assertion fails here, the test body is skipped
  // but TearDown still runs.
  void SetUp() override {
    ASSERT_TRUE(scratch.IsReady());
    ASSERT_EQ(BuildCodecTables(), 0);
    const std::string shipped =
        FileContent((std::filesystem::path(TINTORA_BUILD_FOLDER) / "Resources/system.trf").string());
    ASSERT_FALSE(shipped.empty()) << "the resources are built with the tests";
    scratch.WriteFile("program/Resources/system.trf", shipped);
    ASSERT_EQ(app.GetResources().Open(), 0);
    SetUIManager(&manager);
    tCCmdTarget::SetBackdropTarget(&manager);
    backdrop = new CBackdrop();
    ASSERT_EQ(app.CreateMainWindowSized(backdrop, -1, 800, 600, "References", 1), 0);
    backdrop->SetReady();
    app.SetTickReady();
    manager.SetBackdrop(backdrop);
    // Keeps shows and removals free of fades unless a test switches them on.
    manager.SetTransitionsOn(0);
    container = new CWidget();
    container->SetSize(1500.0f, 900.0f, 0);
    container->SetVisible(1, 0);
    ASSERT_EQ(backdrop->AddChild(container, 0), 0);
    references = std::make_unique<CTN3ReferenceManager>();
    references->SetContainer(container);
  }
  void TearDown() override {
    // Comes first because a test's recorder is a local that is already gone by now, and the steps
    // below may remove windows.
    SetReferenceRecorder(nullptr);
    Settle();
    references.reset();
    manager.ShutDown();
    // The window can be missing when SetUp stopped early.
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(1000);
    // Has to run while the manager and the backdrop target are still installed, as widgets are
    // destroyed here.
    RunDeferredDeletions();
    manager.SetBackdrop(nullptr);
    tCCmdTarget::SetBackdropTarget(nullptr);
    SetUIManager(nullptr);
    for (int pool = 0; pool < tCAppResources::kPoolCount; ++pool)
      app.GetResources().GetPool(pool)->Clear();
    FreeCodecTables();
  }

  // Ticks until every transition has ended, then what they let go of goes.
  void Settle() {
    // Always runs 400 steps of 5 ms, two seconds of fake time, and does not stop early. A longer
    // transition would still be unfinished afterwards.
    for (int t = 0; t < 2000; t += 5) {
      headless.GetClock().AdvanceMilliseconds(5);
      if (GetMainWindow()) backdrop->DispatchTick();
      RunDeferredDeletions();
    }
  }

  // A window shown from a PNG of the picture; null on failure.
  CTN2Reference* AddPicture(int width, int height, int* result = nullptr) {
    auto picture = GradientPicture(width, height);
    tCMemFile png;
    EncodePng(picture.get(), &png);
    ReferenceImageQuery query;
    // The query only points at this local stream, so it must not be used after the function
    // returns.
    query.stream = &png;
    const int added = references->AddFromQuery(&query);
    if (result) *result = added;
    // A new window goes to the end of the list, hence count - 1. Any result other than 0 gives
    // null.
    return added ? nullptr : references->GetReference(references->GetCount() - 1);
  }

  // Members are built in this order and destroyed in reverse, so the platform exists before the
  // application and outlives it.
  platform::headless::HeadlessPlatform headless;
  ScratchFolder scratch;
  CApp app;
  CTN3UIManager manager;
  CBackdrop* backdrop = nullptr;
  CWidget* container = nullptr;
  std::unique_ptr<CTN3ReferenceManager> references;
};
