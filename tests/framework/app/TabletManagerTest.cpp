#include "framework/app/TabletManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/Cursor.h"
#include "platform/MessageQueue.h"
#include "platform/Monitors.h"
#include "platform/TabletContext.h"
#include "tests/framework/app/PenInputFixture.h"
#include "tests/framework/widgets/WidgetTesting.h"

namespace {

using PenStep = platform::headless::HeadlessBackend::PenStep;
using InputStep = platform::headless::HeadlessBackend::InputStep;

constexpr WidgetEventMask kAllEvents = 0x3FF;

constexpr float kLevel = 1.0f / platform::kPenPressureLevels;

PenStep Step(int x, int y, float pressure, float tilt = 1.0f, float rotation = 0.0f,
             bool eraser = false) {
  PenStep step;
  step.x = x;
  step.y = y;
  step.pressure = pressure;
  step.tilt = tilt;
  step.rotation = rotation;
  step.eraser = eraser;
  return step;
}

int QueuedPackets() {
  int count = 0;
  platform::Message message;
  while (platform::PeekMessage(message,
                               {0, platform::kMessageTabletPacket, platform::kMessageTabletPacket},
                               true))
    ++count;
  return count;
}

using TabletManagerTest = PenInputTest;

TEST_F(TabletManagerTest, WithoutAPenTheMouseGivesTheCursorAndPressureK) {
  backend().AttachPen(false);
  SetCurrentToolWeight(0.25f);
  ASSERT_EQ(tablet().Start(), 0);
  EXPECT_FALSE(tablet().HasWintabContext());
  SetPenInverted(1);
  platform::SetCursorPos(120, 140);
  SPenSample sample;
  EXPECT_EQ(tablet().ReadPointer(&sample), 1);
  EXPECT_FLOAT_EQ(sample.x, 120.0f);
  EXPECT_FLOAT_EQ(sample.y, 140.0f);
  EXPECT_FLOAT_EQ(sample.pressure, 0.25f);
  EXPECT_EQ(GetPenInverted(), 0);
}

TEST_F(TabletManagerTest, SentinelsBeforeTheFirstPacketAndWhileHovering) {
  ASSERT_TRUE(tablet().HasWintabContext());
  const tCPoint origin = mainOrigin();
  SPenSample sample;
  // No packet yet: the cursor, upright.
  sample.tilt = 0.3f;
  sample.rotation = 0.4f;
  EXPECT_EQ(tablet().ReadPointer(&sample), 1);
  EXPECT_FLOAT_EQ(sample.tilt, 1.0f);
  EXPECT_FLOAT_EQ(sample.rotation, 0.0f);
  EXPECT_FLOAT_EQ(tablet().GetCurrentSample().pressure, CTabletManager::kNoPenYet);

  // Hovering without a stroke: the cursor with pressure k once, then the
  // first sentinel again.
  backend().InjectPen(mainHandle(), Step(30, 40, 0.0f, 0.5f, 0.25f));
  EXPECT_EQ(tablet().ReadPointer(&sample), 1);
  EXPECT_FLOAT_EQ(sample.x, static_cast<float>(origin.x + 30));
  EXPECT_FLOAT_EQ(sample.pressure, 0.5f);
  EXPECT_NEAR(sample.tilt, 0.5f, 1e-3f);
  EXPECT_NEAR(sample.rotation, 0.25f, 1e-3f);
  EXPECT_FLOAT_EQ(tablet().GetCurrentSample().pressure, CTabletManager::kNoPenYet);
  EXPECT_EQ(tablet().ReadPointer(&sample), 1);
  EXPECT_FLOAT_EQ(sample.tilt, 1.0f);
}

TEST_F(TabletManagerTest, TenQueuedPacketsAreReadAsTheLastOne) {
  tablet().SetStrokeActive(1);
  for (int i = 1; i <= 10; ++i) backend().InjectPen(mainHandle(), Step(10 * i, 20, 0.05f * i));
  SPenSample sample;
  EXPECT_EQ(tablet().ReadPointer(&sample), 0);
  EXPECT_EQ(sample.flags, 1);
  EXPECT_FLOAT_EQ(sample.x, 100.0f);
  EXPECT_FLOAT_EQ(sample.y, 20.0f);
  EXPECT_NEAR(sample.pressure, 0.5f, kLevel);
  EXPECT_EQ(QueuedPackets(), 0);
}

TEST_F(TabletManagerTest, TheEraserEndSetsTheInvertedFlagAndTheMousePathClearsIt) {
  tablet().SetStrokeActive(1);
  backend().InjectPen(mainHandle(), Step(50, 60, 0.4f, 1.0f, 0.0f, true));
  SPenSample sample;
  EXPECT_EQ(tablet().ReadPointer(&sample), 0);
  EXPECT_EQ(GetPenInverted(), 1);
  backend().InjectPen(mainHandle(), Step(52, 60, 0.4f));
  tablet().ReadPointer(&sample);
  EXPECT_EQ(GetPenInverted(), 0);

  backend().InjectPen(mainHandle(), Step(54, 60, 0.4f, 1.0f, 0.0f, true));
  tablet().ReadPointer(&sample);
  ASSERT_EQ(GetPenInverted(), 1);
  backend().AttachPen(false);
  ASSERT_EQ(tablet().Start(), 0);
  EXPECT_EQ(tablet().ReadPointer(&sample), 1);
  EXPECT_EQ(GetPenInverted(), 0);
}

TEST_F(TabletManagerTest, TheFirstPacketWaitEndsAfterTwentyMillisecondsOrAtAPacket) {
  tablet().SetStrokeActive(1);
  tablet().SetWaitForPacket(1);
  platform::headless::FakeClock& clock = headless.GetClock();
  const uint32_t start = clock.Milliseconds();
  // The clock runs until the read returns: only a wait that the clock
  // bounds ever ends. It runs on from before the read, so that a slow start
  // of the read (the wait counts from its own start) cannot outrun it.
  std::atomic<bool> read{false};
  std::thread ticking([&] {
    while (!read) {
      clock.AdvanceMicroseconds(100);
      std::this_thread::yield();
    }
  });
  SPenSample sample;
  EXPECT_EQ(tablet().ReadPointer(&sample), 1);
  const uint32_t waited = clock.Milliseconds() - start;
  read = true;
  ticking.join();
  EXPECT_GE(waited, CTabletManager::kFirstPacketWaitMilliseconds);

  // The flag is spent; with a packet already queued nothing waits either.
  tablet().SetWaitForPacket(1);
  backend().InjectPen(mainHandle(), Step(5, 6, 0.5f));
  const uint32_t before = clock.Milliseconds();
  EXPECT_EQ(tablet().ReadPointer(&sample), 0);
  EXPECT_EQ(clock.Milliseconds(), before);
}

TEST_F(TabletManagerTest, PositionsFromTheAxesAreScaledToTheScreen) {
  GetPenInputSettings().positionFromCursor = 0;
  tablet().SetStrokeActive(1);
  backend().InjectPen(mainHandle(), Step(100, 80, 0.5f));
  SPenSample sample;
  EXPECT_EQ(tablet().ReadPointer(&sample), 0);
  // The axes' point is taken one pixel up and to the left.
  EXPECT_FLOAT_EQ(sample.x, 99.0f);
  EXPECT_FLOAT_EQ(sample.y, 79.0f);
}

// A device without pressure range or axis maxima.
platform::TabletDevice BareDevice(uint32_t pressureMarks) {
  platform::TabletDevice device;
  device.pressureButton = 0;
  device.pressureRelease = device.pressurePress = pressureMarks;
  return device;
}

TEST_F(TabletManagerTest, ADeviceWithoutRangesPressesFullyAndKeepsScaleOne) {
  const platform::TabletDevice device = BareDevice(0);
  platform::SetTabletDevice(&device);
  GetPenInputSettings().positionFromCursor = 0;
  ASSERT_EQ(tablet().Start(), 0);
  tablet().SetStrokeActive(1);
  platform::TabletPacket packet;
  packet.buttons = 1;  // the tip
  packet.normalPressure = 7;
  packet.x = 300;
  packet.y = 200;
  platform::PostTabletPacket(packet);
  SPenSample sample;
  EXPECT_EQ(tablet().ReadPointer(&sample), 0);
  EXPECT_FLOAT_EQ(sample.pressure, 1.0f);
  const tCPoint origin = mainOrigin();
  EXPECT_FLOAT_EQ(sample.x, 300.0f - 1.0f - static_cast<float>(origin.x));

  // The tip up: pressure from the axis, also without range.
  packet.buttons = 0;
  platform::PostTabletPacket(packet);
  tablet().ReadPointer(&sample);
  EXPECT_FLOAT_EQ(sample.pressure, 1.0f);
  packet.normalPressure = 0;
  platform::PostTabletPacket(packet);
  tablet().ReadPointer(&sample);
  EXPECT_FLOAT_EQ(sample.pressure, 0.0f);
}

TEST_F(TabletManagerTest, AContextThatDoesNotOpenLeavesTheMouseInCharge) {
  platform::TabletDevice device = platform::ScreenPenDevice(platform::GetVirtualScreen());
  device.refusesContexts = true;
  platform::SetTabletDevice(&device);
  SetCurrentToolWeight(0.25f);
  ASSERT_EQ(tablet().Start(), 0);
  EXPECT_FALSE(tablet().HasWintabContext());
  EXPECT_EQ(GetPenOrientationAvailable(), 0);
  platform::SetCursorPos(120, 140);
  SPenSample sample;
  EXPECT_EQ(tablet().ReadPointer(&sample), 1);
  EXPECT_FLOAT_EQ(sample.x, 120.0f);
  EXPECT_FLOAT_EQ(sample.pressure, 0.25f);
}

TEST_F(TabletManagerTest, FlushDiscardsQueuedPacketsAndEndsTheStroke) {
  tablet().SetStrokeActive(1);
  for (int i = 0; i < 5; ++i) backend().InjectPen(mainHandle(), Step(i, i, 0.5f));
  EXPECT_EQ(tablet().FlushPenInput(), 0);
  platform::TabletPacket packet;
  // The ring is empty, so the messages find nothing to read.
  platform::Message message;
  ASSERT_TRUE(platform::PeekMessage(
      message, {0, platform::kMessageTabletPacket, platform::kMessageTabletPacket}, false));
  EXPECT_FALSE(platform::WTPacket(static_cast<platform::TabletContextHandle>(message.lParam),
                                  static_cast<uint32_t>(message.wParam), &packet));
}

// The pen's stroke ended with its lift and left no hover behind (it went
// out of the window): the mouse's stroke after it is the mouse's, with
// pressure k at the cursor, not the lifted pen at pressure 0. The stroke
// ends by a flush of the pen's input, or by its own end after its last
// sample read the lift.
TEST_F(TabletManagerTest, AfterAPenStrokeAMousePressReadsTheCursorNotTheLastPenSample) {
  SetCurrentToolWeight(0.25f);  // the curve gives 0.625 of the raw pressure
  for (const bool flushed : {true, false}) {
    SCOPED_TRACE(flushed ? "flushed" : "ended");
    tablet().SetStrokeActive(1);
    backend().InjectPen(mainHandle(), Step(50, 60, 0.6f, 0.3f, 0.2f));
    backend().InjectPen(mainHandle(), Step(70, 60, 0.0f, 0.3f, 0.2f));
    SPenSample sample;
    ASSERT_EQ(tablet().ReadPointer(&sample), 0);
    ASSERT_FLOAT_EQ(sample.pressure, 0.0f);
    if (flushed)
      EXPECT_EQ(tablet().FlushPenInput(), 0);
    else
      tablet().SetStrokeActive(0);

    tablet().SetStrokeActive(1);
    platform::SetCursorPos(120, 140);
    EXPECT_EQ(tablet().ReadPointer(&sample), 1);
    EXPECT_FLOAT_EQ(sample.x, 120.0f);
    EXPECT_FLOAT_EQ(sample.y, 140.0f);
    EXPECT_FLOAT_EQ(sample.pressure, 0.25f);
    // A flush forgets the pen; an ended stroke leaves it hovering as it was.
    if (flushed) {
      EXPECT_FLOAT_EQ(sample.tilt, 1.0f);
    }

    // The pen's next packet is read as before.
    backend().InjectPen(mainHandle(), Step(80, 60, 0.4f));
    EXPECT_EQ(tablet().ReadPointer(&sample), 0);
    EXPECT_NEAR(sample.pressure, 0.625f * 0.4f, kLevel);
    tablet().SetStrokeActive(0);
  }
}

TEST_F(TabletManagerTest, TheWindowProcedureHandsPacketsToTheManager) {
  tablet().SetStrokeActive(1);
  backend().InjectPen(mainHandle(), Step(70, 80, 0.75f, 1.0f, 0.5f, true));
  platform::headless::RunUntilIdle(100);
  const tCPoint origin = mainOrigin();
  EXPECT_FLOAT_EQ(tablet().GetCurrentSample().x, static_cast<float>(origin.x + 70));
  EXPECT_NEAR(tablet().GetCurrentSample().pressure, 0.75f, kLevel);
  EXPECT_NEAR(tablet().GetCurrentSample().rotation, 0.5f, 1e-3f);
  EXPECT_EQ(GetPenInverted(), 1);
}

TEST_F(TabletManagerTest, PressAndHoldIsSwitchedOffWhileTheBackdropAsks) {
  const auto query = [&] {
    return platform::SendMessage(mainHandle(), platform::kMessageTabletQuerySystemGesture, 0, 0);
  };
  EXPECT_EQ(query(), 0);
  backdrop->pressAndHoldOff = 1;
  EXPECT_EQ(query(), 0x201);
}

TEST_F(TabletManagerTest, TheContextHearsThePenOnlyWhileTheProgramIsActive) {
  platform::SendMessage(mainHandle(), platform::kMessageNcActivate, 0, 0);
  backend().InjectPen(mainHandle(), Step(5, 5, 0.5f));
  EXPECT_EQ(QueuedPackets(), 0);
  platform::SendMessage(mainHandle(), platform::kMessageNcActivate, 1, 0);
  backend().InjectPen(mainHandle(), Step(6, 5, 0.5f));
  EXPECT_EQ(QueuedPackets(), 1);
}

TEST_F(TabletManagerTest, ANewContextStartsWithoutAPenSeen) {
  tablet().SetStrokeActive(1);
  backend().InjectPen(mainHandle(), Step(50, 60, 0.4f));
  SPenSample sample;
  ASSERT_EQ(tablet().ReadPointer(&sample), 0);
  ASSERT_EQ(tablet().Start(), 0);
  EXPECT_EQ(tablet().ReadPointer(&sample), 1);
  EXPECT_FLOAT_EQ(tablet().GetCurrentSample().pressure, CTabletManager::kNoPenYet);
}

TEST_F(TabletManagerTest, AnInformationChangeRereadsThePressureMarks) {
  platform::TabletDevice device = platform::ScreenPenDevice(platform::GetVirtualScreen());
  tablet().SetStrokeActive(1);
  platform::TabletPacket packet;
  packet.buttons = platform::kPenTipButton;
  packet.normalPressure = 512;
  const auto pressure = [&] {
    platform::PostTabletPacket(packet);
    SPenSample sample;
    tablet().ReadPointer(&sample);
    return tablet().GetCurrentSample().pressure;
  };
  EXPECT_NEAR(pressure(), 512.0f / platform::kPenPressureLevels, 1e-6f);
  // The cursor's marks now start at 256: only the message makes them count.
  device.pressureRelease = 256;
  platform::SetTabletDevice(&device);
  EXPECT_NEAR(pressure(), 512.0f / platform::kPenPressureLevels, 1e-6f);
  platform::SendMessage(mainHandle(), platform::kMessageTabletInfoChange, 0, 0);
  EXPECT_NEAR(pressure(), 256.0f / (platform::kPenPressureLevels - 256), 1e-6f);
}

TEST_F(TabletManagerTest, ASecondPostInitKeepsTheManager) {
  CTabletManager* first = app.GetTabletManager();
  EXPECT_EQ(app.PostInit(), 0);
  EXPECT_EQ(app.GetTabletManager(), first);
}

// What the canvas does when the pen presses on it: it starts the stroke
// afresh, marks it and polls until the pen is up, keeping every sample with
// whether it came from the mouse path and the eraser flag as it left it.
struct PolledSample {
  SPenSample sample;
  int fromMouse;
  int inverted;
};
using PolledStroke = std::vector<PolledSample>;

int PollStroke(intptr_t strokes, CWidget*, CWidget** handled, tCPoint) {
  CTabletManager* tablet = GetApp()->GetTabletManager();
  PolledStroke stroke;
  tablet->FlushPenInput();
  tablet->SetStrokeActive(1);
  tablet->SetWaitForPacket(1);
  while (tablet->IsPenDown()) {
    PolledSample polled;
    polled.fromMouse = tablet->ReadPointer(&polled.sample);
    polled.inverted = GetPenInverted();
    stroke.push_back(polled);
    // Looking for a click waiting lets the timeline move on, as a desktop's
    // pen moves on while the canvas paints.
    GetApp()->HasPendingClick();
  }
  tablet->FlushPenInput();
  reinterpret_cast<std::vector<PolledStroke>*>(strokes)->push_back(stroke);
  *handled = nullptr;
  return 0;
}

TEST_F(TabletManagerTest, ScriptedStrokesReadAsTheCanvasReadsThem) {
  SetCurrentToolWeight(0.25f);  // the curve gives 0.625 of the raw pressure
  std::vector<PolledStroke> strokes;
  AddShown(backdrop, tCRect(0, 0, 400, 300), kAllEvents)
      ->SetLeftDownHandler(PollStroke, reinterpret_cast<intptr_t>(&strokes));
  backdrop->SetReady();
  PenStep away = Step(16, 23, 0.0f);
  away.inProximity = false;
  // The pen comes near, presses ever harder and more upright, lifts and
  // leaves; then its eraser end comes down elsewhere, rubs and lifts.
  const std::vector<PenStep> rising = {Step(8, 20, 0.0f),
                                       Step(10, 20, 0.2f, 0.6f, 0.1f),
                                       Step(12, 21, 0.4f, 0.7f, 0.1f),
                                       Step(14, 22, 0.6f, 0.8f, 0.1f),
                                       Step(16, 23, 0.8f, 0.9f, 0.1f),
                                       Step(16, 23, 0.0f),
                                       away};
  const std::vector<PenStep> erasing = {Step(50, 60, 0.0f, 1.0f, 0.0f, true),
                                        Step(50, 60, 0.5f, 1.0f, 0.0f, true),
                                        Step(55, 60, 0.5f, 1.0f, 0.0f, true),
                                        Step(60, 60, 0.5f, 1.0f, 0.0f, true),
                                        Step(60, 60, 0.0f, 1.0f, 0.0f, true)};
  std::vector<InputStep> timeline;
  for (const std::vector<PenStep>* steps : {&rising, &erasing})
    for (const PenStep& step : *steps) timeline.push_back(InputStep::Pen(step));
  backend().ScriptInput(mainHandle(), timeline);
  // A pen leaving sends nothing, so a look ahead finds nothing after it.
  for (int runs = 0; runs < 3 && backend().GetScriptedStepsLeft(); ++runs)
    platform::headless::RunUntilIdle(1000);
  ASSERT_EQ(backend().GetScriptedStepsLeft(), 0);
  ASSERT_EQ(strokes.size(), 2u);

  // The packet of the press goes with the input flushed as the stroke
  // starts: until the next one the pointer stands in.
  const auto penSamples = [](const PolledStroke& stroke) {
    PolledStroke pen;
    for (const PolledSample& polled : stroke) {
      if (polled.fromMouse)
        EXPECT_TRUE(pen.empty()) << "a mouse sample within the stroke";
      else
        pen.push_back(polled);
    }
    return pen;
  };
  const PolledStroke first = penSamples(strokes[0]);
  ASSERT_EQ(first.size(), 3u);
  for (size_t i = 0; i < first.size(); ++i) {
    const PenStep& step = rising[i + 2];
    const SPenSample& sample = first[i].sample;
    EXPECT_FLOAT_EQ(sample.x, static_cast<float>(step.x));
    EXPECT_FLOAT_EQ(sample.y, static_cast<float>(step.y));
    EXPECT_NEAR(sample.pressure, step.pressure * 0.625f, kLevel);
    EXPECT_NEAR(sample.tilt, step.tilt, 2e-3f);
    EXPECT_NEAR(sample.rotation, 0.1f, 1e-3f);
    EXPECT_EQ(first[i].inverted, 0);
    if (i) {
      EXPECT_GT(sample.pressure, first[i - 1].sample.pressure);
    }
  }

  const PolledStroke second = penSamples(strokes[1]);
  ASSERT_EQ(second.size(), 2u);
  for (const PolledSample& polled : second) EXPECT_EQ(polled.inverted, 1);
  EXPECT_FLOAT_EQ(second[0].sample.x, 55.0f);
  EXPECT_FLOAT_EQ(second[1].sample.x, 60.0f);
  EXPECT_NEAR(second[1].sample.pressure, 0.5f * 0.625f, kLevel);
}

}  // namespace
