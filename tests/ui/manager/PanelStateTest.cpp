// The panes' remembered states through the settings file, the global panel
// scale and rotation, and the solo and clear-canvas modes over real panes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "framework/base/Chunks.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "settings/PersistencyManager.h"
#include "tests/ui/manager/PaneFrameTesting.h"
#include "ui/manager/PanelState.h"

namespace {

// These tags have the top bit set, so the literals are unsigned and the cast turns them into the
// negative int32_t that a state stores: 0xFF003E85 becomes -16761211.
constexpr int32_t kColourPickerPod = static_cast<int32_t>(0xFF003E85u);
constexpr int32_t kToolPickerPod = static_cast<int32_t>(0xFF003E87u);
constexpr int32_t kMenuBar = static_cast<int32_t>(0xFF003E8Bu);
constexpr int32_t kScriptControls = static_cast<int32_t>(0xFF003E9Cu);

// Settings made of the chunks the writer appends.
template <class Write>
void TakeSettings(CTN3PersistencyManager& settings, Write write) {
  tCMemFile file;
  // An ASSERT that fails inside the writer leaves only the writer. The settings still take
  // whatever was appended up to then, and the test runs on.
  write(file);
  settings.TakeContent(file.GetData(), file.GetDataSize(), tCString());
}

// The states' chunk holding the given state chunks' bytes.
void WriteStatesChunk(tCMemFile& file, tCMemFile& states) {
  // Chunks nest here: sub-chunks with the values sit in one chunk per state, and those sit
  // together in this one. The global scale and rotation are not part of it; tests append them to
  // the file beside it.
  ASSERT_EQ(WriteChunkData(&file, CTN3PanelStateManager::kStatesTag, states.GetData(),
                           static_cast<int>(states.GetDataSize())),
            0);
}

TEST(PanelStateManagerTest, WithoutSettingsTheStartStatesAreMadeOnTheirDefaults) {
  CTN3PanelStateManager states;
  ASSERT_EQ(states.LoadStates(nullptr), 0);
  ASSERT_EQ(states.GetStateCount(), 16);
  for (int i = 0; i < states.GetStateCount(); ++i) {
    const CTN3PanelState& state = *states.GetStateAt(i);
    // Three of the sixteen start states begin shown, and the same three are relative. All of them
    // begin unplaced, whether shown or not.
    const bool shown =
        state.tag == kColourPickerPod || state.tag == kToolPickerPod || state.tag == kMenuBar;
    // -1 is the answer for a tag without a pane, so each start state must lead to a real pane id.
    EXPECT_NE(CTN3PanelStateManager::PaneIdFromStateTag(state.tag), -1) << state.tag;
    EXPECT_EQ(state.shown, shown ? 1 : 0) << state.tag;
    EXPECT_EQ(state.relative, shown ? 1 : 0) << state.tag;
    EXPECT_EQ(state.unplaced, 1) << state.tag;
    EXPECT_FLOAT_EQ(state.scale, 1.0f);
    EXPECT_EQ(state.bodyHeight, -1);
  }
  // The second argument decides what a missing tag does: 0 only looks it up, 1 makes the state.
  // Tag 0 is refused even with 1, which the unchanged count confirms.
  EXPECT_EQ(states.FindState(kScriptControls, 0), nullptr) << "made only when its pane asks";
  EXPECT_EQ(states.FindState(0, 1), nullptr);
  EXPECT_EQ(states.GetStateCount(), 16) << "tag 0 makes no state";
  EXPECT_EQ(states.GetStateAt(16), nullptr);
  EXPECT_EQ(states.GetStateAt(-1), nullptr);
}

TEST(PanelStateManagerTest, StatesAndGlobalValuesComeBackFromTheSettings) {
  CTN3PanelStateManager saved;
  saved.LoadStates(nullptr);
  // The global values come before the script state's own scale. A global scale is written into the
  // existing states, so setting it last would replace the 0.5 below with 1.5.
  saved.SetGlobalPanelScale(1.5f);
  saved.SetGlobalPanelRotation(0.25f);
  // This tag is not among the start states, so asking with 1 adds a seventeenth. Its values all
  // differ from the defaults, so a field lost on the way to the file or back shows up.
  CTN3PanelState* script = saved.FindState(kScriptControls, 1);
  script->x = 40;
  script->y = -12;
  script->shown = 1;
  script->unplaced = 0;
  script->bodyHeight = 220;
  script->scale = 0.5f;
  CTN3PersistencyManager settings;
  TakeSettings(settings, [&](tCMemFile& file) { ASSERT_EQ(saved.WriteStates(&file), 0); });

  CTN3PanelStateManager loaded;
  loaded.LoadStates(&settings);
  EXPECT_EQ(loaded.GetStateCount(), 17);
  EXPECT_FLOAT_EQ(loaded.GetPanelScale(), 1.5f);
  EXPECT_FLOAT_EQ(loaded.GetPanelRotation(), 0.25f);
  // Looking up with 0 cannot make the state, so a result here can only have come from the
  // settings.
  const CTN3PanelState* back = loaded.FindState(kScriptControls, 0);
  ASSERT_NE(back, nullptr) << "a state the file holds is kept";
  EXPECT_EQ(back->x, 40);
  EXPECT_EQ(back->y, -12);
  EXPECT_EQ(back->shown, 1);
  EXPECT_EQ(back->unplaced, 0);
  EXPECT_EQ(back->bodyHeight, 220);
  EXPECT_FLOAT_EQ(back->scale, 0.5f);
  // The menu bar's state got 1.5 from the global setter before saving, while the script state kept
  // its own 0.5: each state stores its scale separately.
  EXPECT_FLOAT_EQ(loaded.FindState(kMenuBar, 0)->scale, 1.5f);
}

TEST(PanelStateManagerTest, ClearedStatesWriteNothingNotEvenTheGlobalValues) {
  CTN3PanelStateManager states;
  states.LoadStates(nullptr);
  states.SetGlobalPanelScale(0.5f);
  states.ClearStates();
  tCMemFile file;
  // Having nothing to write counts as success. The global scale of 0.5 is dropped as well, because
  // without states no chunk at all is appended.
  ASSERT_EQ(states.WriteStates(&file), 0);
  EXPECT_EQ(file.GetDataSize(), 0);
  EXPECT_EQ(states.WriteStates(nullptr), 0);
}

TEST(PanelStateManagerTest, SettersAndLoadedValuesKeepToTheirRanges) {
  // One input serves as both scale and rotation, which have different limits: scale keeps to 0.25
  // to 2, rotation to 0 to 1. So 0.1 is raised to 0.25 as a scale but stays 0.1 as a rotation.
  struct Case {
    float value;
    float scale;
    float rotation;
  };
  const Case cases[] = {{5.0f, 2.0f, 1.0f},
                        {0.1f, 0.25f, 0.1f},
                        {-1.0f, 0.25f, 0.0f},
                        {3.0f, 2.0f, 1.0f},
                        {0.5f, 0.5f, 0.5f}};
  for (const Case& c : cases) {
    CTN3PanelStateManager set;
    set.LoadStates(nullptr);
    ASSERT_EQ(set.SetGlobalPanelScale(c.value), 0);
    ASSERT_EQ(set.SetGlobalPanelRotation(c.value), 0);
    EXPECT_FLOAT_EQ(set.GetPanelScale(), c.scale) << c.value;
    EXPECT_FLOAT_EQ(set.GetPanelRotation(), c.rotation) << c.value;
    EXPECT_FLOAT_EQ(set.GetStateAt(3)->scale, c.scale) << "every state takes the scale";
    EXPECT_FLOAT_EQ(set.GetStateAt(3)->rotation, c.rotation);

    // The same values written straight into a file.
    CTN3PersistencyManager settings;
    // This path goes round the setters, so the limits have to hold for values that come from a
    // file too, both the global ones and those of a single state.
    TakeSettings(settings, [&](tCMemFile& file) {
      CTN3PanelState state;
      state.tag = kScriptControls;
      state.scale = c.value;
      state.rotation = c.value;
      tCMemFile states;
      ASSERT_EQ(state.Write(&states), 0);
      WriteStatesChunk(file, states);
      WriteChunkFloat(&file, CTN3PanelStateManager::kPanelScaleTag, c.value);
      WriteChunkFloat(&file, CTN3PanelStateManager::kPanelRotationTag, c.value);
    });
    CTN3PanelStateManager loaded;
    loaded.LoadStates(&settings);
    EXPECT_FLOAT_EQ(loaded.GetPanelScale(), c.scale) << c.value;
    EXPECT_FLOAT_EQ(loaded.GetPanelRotation(), c.rotation) << c.value;
    EXPECT_FLOAT_EQ(loaded.FindState(kScriptControls, 0)->scale, c.scale) << c.value;
    EXPECT_FLOAT_EQ(loaded.FindState(kScriptControls, 0)->rotation, c.rotation) << c.value;
  }
  CTN3PanelStateManager states;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Values that are not finite are refused, not moved to the nearest limit: infinity does not
  // become a rotation of 1, as 5.0 does. The previous values stay in place.
  EXPECT_EQ(states.SetGlobalPanelScale(nan), kResultBadParameter);
  EXPECT_EQ(states.SetGlobalPanelRotation(INFINITY), kResultBadParameter);
  EXPECT_FLOAT_EQ(states.GetPanelScale(), 1.0f);
  EXPECT_FLOAT_EQ(states.GetPanelRotation(), 0.0f);
}

TEST(PanelStateManagerTest, ABodyHeightPastAnyScreenGivesTheLayoutsOwn) {
  // A height outside the range is replaced by -1, not cut to the limit: 4320 is the last one kept
  // and 4321 already reads as -1. Zero is a valid height and stays.
  const struct {
    int32_t stored;
    int32_t read;
  } cases[] = {{-1, -1}, {0, 0}, {300, 300}, {4320, 4320}, {4321, -1},
               {-2, -1}, {INT32_MAX, -1}, {INT32_MIN, -1}};
  for (const auto& c : cases) {
    CTN3PersistencyManager settings;
    TakeSettings(settings, [&](tCMemFile& file) {
      CTN3PanelState state;
      state.tag = kScriptControls;
      state.bodyHeight = c.stored;
      tCMemFile states;
      ASSERT_EQ(state.Write(&states), 0);
      WriteStatesChunk(file, states);
    });
    CTN3PanelStateManager loaded;
    loaded.LoadStates(&settings);
    EXPECT_EQ(loaded.FindState(kScriptControls, 0)->bodyHeight, c.read) << c.stored;
  }
}

TEST(PanelStateManagerTest, ValuesThatAreNoNumberKeepTheirDefaults) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  CTN3PersistencyManager settings;
  TakeSettings(settings, [&](tCMemFile& file) {
    // The sub-chunks are written by hand so that the non-finite values reach the reader. Its valid
    // tag keeps the state alive, and only the bad values fall back to their defaults.
    tCMemFile values;
    WriteChunkInt32(&values, CTN3PanelState::kSubTag, kScriptControls);
    WriteChunkFloat(&values, CTN3PanelState::kSubScale, nan);
    WriteChunkFloat(&values, CTN3PanelState::kSubRotation, INFINITY);
    tCMemFile states;
    WriteChunkData(&states, CTN3PanelState::kChunkTag, values.GetData(),
                   static_cast<int>(values.GetDataSize()));
    WriteStatesChunk(file, states);
    WriteChunkFloat(&file, CTN3PanelStateManager::kPanelScaleTag, INFINITY);
  });
  CTN3PanelStateManager loaded;
  loaded.LoadStates(&settings);
  EXPECT_FLOAT_EQ(loaded.GetPanelScale(), 1.0f);
  const CTN3PanelState* state = loaded.FindState(kScriptControls, 0);
  ASSERT_NE(state, nullptr);
  EXPECT_FLOAT_EQ(state->scale, 1.0f);
  EXPECT_FLOAT_EQ(state->rotation, 0.0f);
}

// Damage in one state costs that state and what follows it, never the
// states before it nor the start states.
TEST(PanelStateManagerTest, DamagedStatesAreDroppedAndTheRestStays) {
  const auto state = [](int32_t tag) {
    CTN3PanelState kept;
    kept.tag = tag;
    // An x of 9 differs from the default 0, so the check below can tell a state that was read from
    // one that was merely made.
    kept.x = 9;
    return kept;
  };
  CTN3PersistencyManager settings;
  TakeSettings(settings, [&](tCMemFile& file) {
    tCMemFile states;
    state(kScriptControls).Write(&states);
    // An unknown sub-tag and a value of the wrong size are passed over.
    tCMemFile odd;
    WriteChunkInt32(&odd, CTN3PanelState::kSubTag, static_cast<int32_t>(0xFF003E9Bu));
    WriteChunkInt32(&odd, 77, 5);
    // The payload is 8 bytes where x takes 4, so x stays 0, but the state itself is kept.
    WriteChunkInt64(&odd, CTN3PanelState::kSubX, 3);
    WriteChunkData(&states, CTN3PanelState::kChunkTag, odd.GetData(),
                   static_cast<int>(odd.GetDataSize()));
    // A sub-chunk header cut short drops its state.
    tCMemFile cut;
    WriteChunkInt32(&cut, CTN3PanelState::kSubTag, static_cast<int32_t>(0xFF003E9Du));
    // Three bytes cannot hold even the first int32_t of a header. The tag before them was
    // complete, yet the state is dropped whole and not kept half read.
    cut.Write("\x04\x00\x00", 3);
    WriteChunkData(&states, CTN3PanelState::kChunkTag, cut.GetData(),
                   static_cast<int>(cut.GetDataSize()));
    // A length past the end ends the walk.
    const int32_t header[] = {CTN3PanelState::kChunkTag, 1000, 0};
    states.Write(header, sizeof header);
    WriteStatesChunk(file, states);
  });
  CTN3PanelStateManager loaded;
  loaded.LoadStates(&settings);
  ASSERT_NE(loaded.FindState(kScriptControls, 0), nullptr);
  EXPECT_EQ(loaded.FindState(kScriptControls, 0)->x, 9);
  const CTN3PanelState* odd = loaded.FindState(static_cast<int32_t>(0xFF003E9Bu), 0);
  ASSERT_NE(odd, nullptr);
  EXPECT_EQ(odd->x, 0) << "an 8-byte x is not taken";
  EXPECT_EQ(loaded.FindState(static_cast<int32_t>(0xFF003E9Du), 0), nullptr);
  // Sixteen start states plus the sound one and the odd one make 18. The cut state and the
  // overlong chunk add nothing.
  EXPECT_EQ(loaded.GetStateCount(), 18);
}

using PanelModesTest = PaneFrameTest;

TEST_F(PanelModesTest, SoloHidesTheOthersAndEndsWithoutAPaneReleasedInBetween) {
  CTN3PanelStateManager& states = manager.GetPanelStateManager();
  CountingPane& solo = Built();
  CountingPane& other = Built();
  // Held by pointer because this pane is released halfway through the test and must not be used
  // after that.
  auto* released = &Built();
  for (CTN3Pane* pane : {static_cast<CTN3Pane*>(&solo), static_cast<CTN3Pane*>(&other),
                         static_cast<CTN3Pane*>(released)})
    ASSERT_EQ(pane->Open(0, 0, 0, 0, nullptr), 0);

  ASSERT_EQ(states.BeginSolo(&solo, 1), 0);
  EXPECT_EQ(states.GetSoloPane(), &solo);
  EXPECT_EQ(states.GetSoloHiddenCount(), 2);
  EXPECT_EQ(solo.IsShown(), 1);
  EXPECT_EQ(other.IsShown(), 0);
  // A refused switch still answers 0, as do the second BeginSolo and the EndSolo from the wrong
  // pane. The result does not tell whether the mode changed, so the getters are checked each time.
  EXPECT_EQ(states.SetClearCanvas(1, 1), 0);
  EXPECT_EQ(states.GetClearCanvas(), 0) << "no clear canvas during a solo";
  EXPECT_EQ(states.BeginSolo(&other, 1), 0);
  EXPECT_EQ(states.GetSoloPane(), &solo) << "a running solo stays";

  manager.ReleasePane(released);
  // The released pane leaves the hidden list at once, before DeleteClosedPanes runs. Otherwise
  // ending the solo would try to show a pane that is gone.
  EXPECT_EQ(states.GetSoloHiddenCount(), 1);
  manager.DeleteClosedPanes();
  EXPECT_EQ(states.EndSolo(&other, 1), 0);
  EXPECT_EQ(states.GetSoloPane(), &solo) << "only the solo pane ends it";
  ASSERT_EQ(states.EndSolo(&solo, 1), 0);
  EXPECT_EQ(states.GetSoloPane(), nullptr);
  EXPECT_EQ(other.IsShown(), 1);
  EXPECT_EQ(states.GetSoloHiddenCount(), 0);
}

TEST_F(PanelModesTest, ASoloPaneReleasedEndsItsSolo) {
  CTN3PanelStateManager& states = manager.GetPanelStateManager();
  auto* solo = &Built();
  CountingPane& other = Built();
  solo->Open(0, 0, 0, 0, nullptr);
  other.Open(0, 0, 0, 0, nullptr);
  states.BeginSolo(solo, 0);
  ASSERT_EQ(other.IsShown(), 0);
  manager.ReleasePane(solo);
  // Nobody calls EndSolo here. The release alone clears the solo pane and brings the hidden one
  // back, already before the closed panes are deleted.
  EXPECT_EQ(states.GetSoloPane(), nullptr);
  EXPECT_EQ(other.IsShown(), 1);
  manager.DeleteClosedPanes();
}

TEST_F(PanelModesTest, ClearCanvasHidesTheDockedPanesAndShowsThemAgain) {
  CTN3PanelStateManager& states = manager.GetPanelStateManager();
  CountingPane& docked = Built();
  // Built but never opened, so it is not among the panes the mode hides: three panes exist and two
  // are counted.
  CountingPane& closed = Built();
  auto* released = &Built();
  docked.Open(0, 0, 0, 0, nullptr);
  released->Open(0, 0, 0, 0, nullptr);

  ASSERT_EQ(states.SetClearCanvas(1, 1), 0);
  EXPECT_EQ(states.GetClearCanvas(), 1);
  EXPECT_EQ(states.GetClearCanvasHiddenCount(), 2) << "only the shown panes";
  EXPECT_EQ(docked.IsShown(), 0);
  // By now the panes are hidden already. Collecting the shown ones afresh would find none and lose
  // the two that have to come back, so the list must stay as it was.
  EXPECT_EQ(states.SetClearCanvas(1, 1), 0);
  EXPECT_EQ(states.GetClearCanvasHiddenCount(), 2) << "on twice hides nothing more";

  manager.ReleasePane(released);
  manager.DeleteClosedPanes();
  EXPECT_EQ(states.GetClearCanvasHiddenCount(), 1);
  ASSERT_EQ(states.SetClearCanvas(0, 1), 0);
  EXPECT_EQ(states.GetClearCanvas(), 0);
  EXPECT_EQ(docked.IsShown(), 1);
  EXPECT_EQ(closed.IsShown(), 0) << "a pane that was not shown stays hidden";
  EXPECT_EQ(states.GetClearCanvasHiddenCount(), 0);
}

TEST(PanelStateManagerTest, ScriptControlsAndTheirKinStayInClearCanvasMode) {
  for (int paneId : {129700, 129850, 140000, 140100})
    EXPECT_EQ(CTN3PanelStateManager::IsClearCanvasExempt(paneId), 1) << paneId;
  EXPECT_EQ(CTN3PanelStateManager::IsClearCanvasExempt(124400), 0);
  EXPECT_EQ(CTN3PanelStateManager::PaneIdFromStateTag(kScriptControls), 129700);
  // An unknown tag gives -1, the value the first test makes sure no start state gets.
  EXPECT_EQ(CTN3PanelStateManager::PaneIdFromStateTag(0x12345), -1);
}

}  // namespace
