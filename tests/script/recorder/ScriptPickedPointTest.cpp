/*
 * Checks what the manager keeps of a pen sample delivered while a run waits for the user, and that
 * the delivery returns the run to its saved mode. Both ways of delivery fill the requested point,
 * but DeliverPickedPoint also sets the picked point and its flag, while DeliverPickedSample leaves
 * the flag alone and passes on an event code.
 */
#include "tests/script/recorder/ScriptManagerTesting.h"

namespace {

using ScriptPickedPointTest = ScriptManagerTest;

TEST_F(ScriptPickedPointTest, APickedPointIsKeptWithItsSourceAndResumesTheRun) {
  manager->SetMode(kScriptPlaying);
  ASSERT_EQ(manager->BeginRun(), 0);
  ASSERT_EQ(manager->GetMode(), kScriptWaitingToBePlaced);
  const SPenSample sample(12.5f, 30.25f, 0.6f, 1.0f, 0.0f, 0, 0.0f, 1.0f);
  EXPECT_EQ(manager->DeliverPickedPoint(sample, 3), 0);
  EXPECT_EQ(manager->GetPickedPoint(), tCPointF(12.5f, 30.25f));
  EXPECT_EQ(manager->IsPointPicked(), 1);
  EXPECT_EQ(manager->GetRequestedPoint().x, 12.5f);
  EXPECT_EQ(manager->GetRequestedPoint().pressure, 0.6f);
  EXPECT_EQ(manager->GetRequestedPoint().inputState, 3);
  EXPECT_EQ(manager->GetRequestedPoint().eventKind, 0);
  EXPECT_EQ(manager->GetMode(), kScriptPlaying);
}

TEST_F(ScriptPickedPointTest, APickedSampleCarriesItsEventCodeAndLeavesThePickedPoint) {
  manager->SetMode(kScriptPlaying);
  // Takes the place of BeginRun, which would have saved the mode; the delivery returns to this
  // value.
  manager->SetSavedMode(kScriptPlaying);
  manager->SetMode(kScriptWaitingForSample);
  const SPenSample sample(4.0f, 5.0f, 0.2f, 1.0f, 0.0f, 0, 0.0f, 1.0f);
  EXPECT_EQ(manager->DeliverPickedSample(sample, -1, 2), 0);
  EXPECT_EQ(manager->GetRequestedPoint().y, 5.0f);
  EXPECT_EQ(manager->GetRequestedPoint().inputState, -1);
  EXPECT_EQ(manager->GetRequestedPoint().eventKind, 2);
  EXPECT_EQ(manager->IsPointPicked(), 0);
  EXPECT_EQ(manager->GetMode(), kScriptPlaying);
}

}  // namespace
