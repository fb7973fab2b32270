// Reads arbitrary bytes as the settings file, as a damaged or foreign file
// would arrive: every lookup by tag, and the interface's walk over the
// chunks. Whatever the bytes, a lookup answers one of its results and
// writes its destination only when it answers 0; the walk ends, and the
// interface's settings and what it sends on stay in their ranges, as do
// the panes' remembered states.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/base/MemFile.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSettingsBackbone.h"
#include "fuzz/FuzzSilentMessageBox.h"
#include "settings/PersistencyManager.h"
#include "ui/manager/PanelState.h"
#include "ui/manager/UIManager.h"

namespace {

// The tags of the lookup's table, one of each kind beside an unreadable and
// an unknown one.
constexpr uint32_t kTags[] = {
    0xFF003021u, 0xFF003022u, 0xFF0030A1u, 0xFF003202u, 0xFF003280u, 0xFF003701u, 0xFF003705u,
    0xFF003E82u, 0xFF003E90u, 0xFF003F82u, 0xFF003F85u, 0xFF003F86u, 0xFF003F87u, 0xFF003F88u,
    0xFF003F8Au, 0xFF003F8Cu, 0xFF003F8Eu, 0xFF003F8Fu, 0xFF003F90u, 0xFF003F93u, 0xFF003F94u,
    0xFF003F95u, 0xFF003F96u, 0xFF003F98u, 0xFF004100u, 0xFF004200u, 0x12345678u,
};

// Closed set of results a lookup may return: 0 for success and three refusals. The 25 that
// CheckPreferences also accepts is not among them.
bool IsAnswer(int result) { return result == 0 || result == 2 || result == 6 || result == 16; }

// Fills the destination with a sentinel before the lookup and compares it byte by byte after a
// refusal, so even a partial write shows up. T must therefore be a type that memcmp can compare.
template <class T>
void CheckLookup(const CTN3PersistencyManager& settings, int tag, T sentinel) {
  T value = sentinel;
  const int result = settings.ReadChunk(tag, &value);
  FUZZ_CHECK(IsAnswer(result));
  if (result != 0) FUZZ_CHECK(std::memcmp(&value, &sentinel, sizeof value) == 0);
}

// Asks for every tag as every destination type, whatever type the tag really holds, so mismatched
// requests are exercised as well as matching ones.
void CheckLookups(const CTN3PersistencyManager& settings) {
  for (const uint32_t code : kTags) {
    // The cast keeps the bits, so tags with the top bit set turn negative: 0xFF003021 becomes
    // -16764895.
    const int tag = static_cast<int>(code);
    CheckLookup<int32_t>(settings, tag, -7);
    CheckLookup<int64_t>(settings, tag, -7);
    CheckLookup<tCPoint>(settings, tag, tCPoint(-7, -7));
    float number = -7.0f;
    const int read = settings.ReadChunk(tag, &number);
    FUZZ_CHECK(IsAnswer(read));
    // A successful read may give any finite number but not NaN or infinity; a refused one must
    // leave exactly -7.
    FUZZ_CHECK(read == 0 ? std::isfinite(number) : number == -7.0f);
    // A new file for each tag, because the checks below expect position 0 and, after a refusal, no
    // bytes, which leftovers from an earlier tag would upset.
    tCMemFile data;
    const int copied = settings.ReadChunk(tag, &data);
    FUZZ_CHECK(IsAnswer(copied));
    FUZZ_CHECK(data.GetPosition() == 0);
    if (copied != 0) FUZZ_CHECK(data.GetDataSize() == 0);
  }
}

void CheckPreferences(tCMemFile& stream) {
  static tCFuzzSettingsBackbone backbone;
  // The backbone is static and outlives the run, so values sent on by the previous input are
  // cleared here. Both starting values lie within the ranges checked below, so an input that sends
  // nothing passes.
  backbone.recentLimit = 0;
  backbone.pressureBias = 0.5f;
  CTN3UIManager ui;
  const int result = ui.ApplyPreferences(&stream);
  // The range checks that follow run for all three results, so a walk that ends in an error must
  // leave valid settings too.
  FUZZ_CHECK(result == 0 || result == 16 || result == 25);
  const SInterfacePreferences& preferences = ui.GetPreferences();
  FUZZ_CHECK(preferences.pickerMode >= 0 &&
             preferences.pickerMode <= SInterfacePreferences::kLastPickerMode);
  FUZZ_CHECK(preferences.secondPickerMode >= 0 &&
             preferences.secondPickerMode <= SInterfacePreferences::kLastPickerMode);
  FUZZ_CHECK(preferences.toolTipDelay >= SInterfacePreferences::kMinToolTipDelay &&
             preferences.toolTipDelay <= SInterfacePreferences::kMaxToolTipDelay);
  FUZZ_CHECK(backbone.recentLimit >= 0 && backbone.recentLimit <= 100);
  FUZZ_CHECK(backbone.pressureBias >= 0.0f && backbone.pressureBias <= 1.0f);
  int32_t tint = 0;
  ui.OnMessage(CTN3UIManager::kMessageInterfaceTint, nullptr, PayloadOf(&tint), 0);
  // Starting from 0, the check fails if the message writes nothing. The unsigned cast matters:
  // shifting a negative value would copy the sign bit down, giving 0xFFFFFFFF instead of 0xFF.
  FUZZ_CHECK((static_cast<uint32_t>(tint) >> 24) == 0xFFu);
}

void CheckPanelStates(const CTN3PersistencyManager& settings) {
  using Manager = CTN3PanelStateManager;
  Manager states;
  // Loading must answer 0 for any content, unlike ApplyPreferences, which may report an error.
  FUZZ_CHECK(states.LoadStates(&settings) == 0);
  FUZZ_CHECK(states.GetPanelScale() >= Manager::kMinPanelScale &&
             states.GetPanelScale() <= Manager::kMaxPanelScale);
  FUZZ_CHECK(states.GetPanelRotation() >= Manager::kMinPanelRotation &&
             states.GetPanelRotation() <= Manager::kMaxPanelRotation);
  // 268435456 either way, an eighth of the 32-bit range, which leaves headroom for sums of
  // positions.
  constexpr int32_t kFarthestPlace = 1 << 28;
  constexpr int32_t kTallestBody = 4320;
  for (int i = 0; i < states.GetStateCount(); ++i) {
    const CTN3PanelState* state = states.GetStateAt(i);
    FUZZ_CHECK(state && state->tag != 0);
    FUZZ_CHECK(state->scale >= Manager::kMinPanelScale && state->scale <= Manager::kMaxPanelScale);
    FUZZ_CHECK(state->rotation >= Manager::kMinPanelRotation &&
               state->rotation <= Manager::kMaxPanelRotation);
    FUZZ_CHECK(state->x >= -kFarthestPlace && state->x <= kFarthestPlace);
    FUZZ_CHECK(state->y >= -kFarthestPlace && state->y <= kFarthestPlace);
    FUZZ_CHECK(state->bodyHeight >= -1 && state->bodyHeight <= kTallestBody);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tCFuzzSilentMessageBox silent;
  // Declared before the settings and so destroyed after them; the buffer handed to TakeContent
  // exists as long as they do.
  tCMemFile stream;
  if (size > 0) stream.Write(data, static_cast<int>(size));
  // CheckPreferences later reads this same stream without seeking, so it has to be rewound after
  // the write.
  stream.SeekToStart();
  CTN3PersistencyManager settings;
  settings.TakeContent(stream.GetData(), stream.GetDataSize(), u"fuzz.prs");
  CheckLookups(settings);
  CheckPanelStates(settings);
  CheckPreferences(stream);
  return 0;
}
