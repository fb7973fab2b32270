// A reference window let go on the program's last tick, in the program on
// the headless display: its deletion, put off until the tick returns, still
// runs before the program ends, whether the window went by the remove
// command or with the painting another one replaced.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "framework/app/TickDemand.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "tests/app/ProgramRunTesting.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/DeferredDeletion.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kCreateReferenceFromStream = 0xB2DFA188u;
constexpr uint32_t kRemoveAllReferences = 0xB2DFA04Fu;

enum class Removal { kCommand, kPaintingOpened };

// Tick 2 adds a reference; tick 3 lets it go and quits at once.
class ReferenceAtQuitApp : public CDWKApp {
 public:
  ReferenceAtQuitApp(Removal removal, std::string painting)
      : m_removal(removal), m_painting(std::move(painting)) {}

  int TickHook() override {
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    ++m_ticks;
    if (m_ticks == 2) {
      CImage picture(24, 16, 0);
      CImNav(&picture).Fill(0xFF4080C0u);
      tCMemFile png;
      SaveImageToStream(&png, &picture, tCString(u"PNG"), ImageSaveOptions());
      png.SeekToStart();
      added = GetUIManager()->ExecuteCommand(kCreateReferenceFromStream,
                                             CommandParameter::Record<tCStream>(&png), nullptr);
    } else if (m_ticks == 3) {
      if (m_removal == Removal::kCommand) {
        removed = GetUIManager()->ExecuteCommand(kRemoveAllReferences, {}, nullptr);
      } else {
        CProjectInfo request;
        request.file = tCFRef(tCString(std::filesystem::path(m_painting).u16string().c_str()));
        removed = SendToBackbone(CDWKBackbone::kMessageSavePainting, this, PayloadOf(&request));
        if (!removed)
          removed = SendToBackbone(CDWKBackbone::kMessageOpenPainting, this, PayloadOf(&request));
      }
      waiting = HasDeferredDeletions();
      QuitWithoutSaving(*this);
    } else if (m_ticks > 100 && !IsQuitting()) {
      QuitWithoutSaving(*this);
    }
    return result;
  }

  int added = -1;
  int removed = -1;
  int waiting = 0;

 private:
  Removal m_removal;
  std::string m_painting;
  int m_ticks = 0;
};

class ReferenceRemovedAtQuitRunTest
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {};

TEST_F(ReferenceRemovedAtQuitRunTest, AWindowLetGoOnTheLastTickIsDeletedBeforeTheEnd) {
  for (const Removal removal : {Removal::kCommand, Removal::kPaintingOpened}) {
    SCOPED_TRACE(static_cast<int>(removal));
    ReferenceAtQuitApp app(removal, scratch.Path("with-reference.ptg"));
    ASSERT_EQ(Run(app), 0);
    EXPECT_EQ(app.added, 0);
    EXPECT_EQ(app.removed, 0);
    EXPECT_EQ(app.waiting, 1) << "the window's deletion waits for the tick";
    EXPECT_EQ(HasDeferredDeletions(), 0);
  }
}

}  // namespace
