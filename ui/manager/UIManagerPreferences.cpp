// The interface preferences in the settings file and the numbered layouts:
// one run of tagged chunks written in one pass and applied chunk by chunk.
// A chunk that is missing, damaged or of the wrong size leaves its default.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "framework/app/AppBase.h"
#include "framework/app/PenInputSettings.h"
#include "framework/app/WinWindow.h"
#include "framework/base/Array.h"
#include "framework/base/ChunkWalker.h"
#include "framework/base/Chunks.h"
#include "framework/base/JobGroup.h"
#include "framework/base/MemBlock.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "settings/PersistencyManager.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsFolder.h"
#include "tools/base/ToolBase.h"
#include "ui/manager/UIManager.h"

namespace {

// The chunks of the interface preferences.
enum PreferenceTag : uint32_t {
  kTagCurrentTool = 0xFF003004u,
  kTagInterfaceSounds = 0xFF003013u,
  kTagPaintColour = 0xFF00301Bu,
  kTagPressureBias = 0xFF00301Fu,
  kTagWindowMaximised = 0xFF003021u,
  kTagWindowState = 0xFF003022u,
  kTagToolSettings = 0xFF003082u,
  kTagMetallicValue = 0xFF00308Eu,
  kTagPaneTransitions = 0xFF003094u,
  kTagPenMode = 0xFF0030A0u,
  kTagAutoUpdateCheck = 0xFF003203u,
  kTagInterfaceValueB = 0xFF003204u,
  kTagInterfaceValueA = 0xFF003403u,
  kTagRecentLimit = 0xFF003900u,
  kTagRecentPainting = 0xFF003901u,
  kTagInterfaceTint = 0xFF003F81u,
  kTagPickerMode = 0xFF003F85u,
  kTagWindowSize = 0xFF003F86u,
  kTagWindowPosition = 0xFF003F87u,
  kTagSetting3F8A = 0xFF003F8Au,
  kTagSetting3F8B = 0xFF003F8Bu,
  kTagToolTipDelay = 0xFF003F90u,
  kTagWheelPansCanvas = 0xFF003F91u,
  kTagSecondPickerMode = 0xFF003F92u,
  kTagSwatchDisplayMode = 0xFF003F93u,
  kTagTabletPcInput = 0xFF004080u,
  kTagTouchInput = 0xFF004081u,
  kTagWintabInput = 0xFF004083u,
  kTagMultithreading = 0xFF004200u,
};

// What the backbone answers and takes for the preferences.
constexpr uint32_t kMessagePaintColour = 0xFF000014u;
constexpr uint32_t kMessagePressureBias = 0xFF000023u;
constexpr uint32_t kMessageToolList = 0xFF00105Du;
constexpr uint32_t kMessagePenMode = 0xFF001064u;
constexpr uint32_t kMessageMetallicValue = 0xFF001067u;
constexpr uint32_t kMessageAutoUpdateCheck = 0xFF001084u;
constexpr uint32_t kMessageRecentAdd = 0xFF0010ABu;
constexpr uint32_t kMessageRecentCount = 0xFF0010ADu;
constexpr uint32_t kMessageRecentEntry = 0xFF0010AEu;
constexpr uint32_t kMessageRecentLimit = 0xFF0010AFu;
constexpr uint32_t kMessageWheelPansCanvas = 0xFF00113Cu;
// After a layout was applied, the interface takes its look again.
constexpr uint32_t kMessageLayoutLoaded = 0xFF001045u;
constexpr int kMaxRecentFiles = 100;
// What the recent-file list trims from both ends of a path.
constexpr tChar kPathBlanks[] = u"\t \n\r";

// The record the backbone answers a recent painting in.
struct SRecentPaintingRequest {
  int32_t position = 0;
  tCString path;
};

constexpr tChar kLayoutFilePrefix[] = u"Tintora";
constexpr tChar kSettingsExtension[] = u".prs";

int Tag(PreferenceTag tag) { return static_cast<int>(tag); }

// A value the backbone answers; def when it does not.
template <class T>
T Query(tCCmdTarget& target, uint32_t code, T def) {
  T value = def;
  target.QueryBackbone(code, &target, PayloadOf(&value));
  return value;
}

// An int whose chunk holds exactly one; a float only when it is a number.
bool ReadInt(tCChunkWalker& walk, int32_t* value) {
  return walk.Size() == 4 && walk.ReadValue(value) == 0;
}
bool ReadFloat(tCChunkWalker& walk, float* value) {
  float read = 0.0f;
  if (walk.Size() != 4 || walk.ReadValue(&read) != 0 || !std::isfinite(read)) return false;
  *value = read;
  return true;
}

int PickerModeOrDefault(int32_t mode) {
  return mode >= 0 && mode <= SInterfacePreferences::kLastPickerMode
             ? mode
             : SInterfacePreferences::kDefaultPickerMode;
}

tCString LayoutFileName(int slot) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%03d", slot);
  tCString name(kLayoutFilePrefix);
  tCString number;
  number.AssignNarrow(digits);
  name.Append(number);
  name.Append(kSettingsExtension);
  return name;
}

bool IsMainSettingsFile(const tCString& fileName) {
  return fileName.View() == CTN3PersistencyManager::kSettingsFileName;
}

}  // namespace

int CTN3UIManager::SavePreferences(const tCString& fileName, int flagged) {
  // Before the start the settings are not yet read: nothing to save.
  if (!m_persistency) return 0;
  if (!m_persistency->IsSaving()) {
    m_preferences.saveLatch = 1;
    return 0;
  }
  if (flagged) {
    if (m_preferences.saveLatch) return 0;
    m_preferences.saveLatch = 1;
  }
  tCString path;
  if (const int result = GetSettingsPath(fileName, path, 1)) return result;
  tCMemFile content;
  if (const int result = WritePreferences(&content, flagged)) return result;
  if (IsMainSettingsFile(fileName)) {
    const int saved = m_persistency->SaveSettingsFile(content);
    return saved == kResultHandled ? 0 : saved;
  }
  return WriteSettingsFile(path, content);
}

int CTN3UIManager::WritePreferences(tCStream* stream, int flagged) {
  // Straight to the interface's managers: the backbone passes nothing on
  // while the program quits, which is when the main file is saved.
  if (flagged) {
    Broadcast(kMessageSaveSettings, this, PayloadOf(stream), 1);
    if (const int result = m_panelStates.WriteStates(stream)) return result;
  }
  const PenInputSettings& pen = GetPenInputSettings();
  struct SIntChunk {
    PreferenceTag tag;
    int32_t value;
    int flaggedOnly;
  };
  const SIntChunk settings[] = {
      {kTagInterfaceSounds, m_preferences.interfaceSounds ? 1 : 0, 0},
      {kTagPaneTransitions, m_preferences.paneTransitions ? 1 : 0, 0},
      {kTagPenMode, Query<int32_t>(*this, kMessagePenMode, 0), 0},
      // The user's choices, not whether the methods are in use this run: a
      // run without the tablet must not turn them off for good.
      {kTagTabletPcInput, pen.tabletPcInput, 0},
      {kTagWintabInput, pen.wintabInput, 0},
      {kTagInterfaceValueA, m_preferences.interfaceValueA, 0},
      {kTagInterfaceTint, static_cast<int32_t>(m_interfaceTint), 0},
      {kTagPickerMode, m_preferences.pickerMode, 0},
      {kTagSetting3F8A, m_setting3F8A, 1},
      {kTagSetting3F8B, m_setting3F8B, 0},
      {kTagTouchInput, pen.touchInput, 1},
      {kTagWheelPansCanvas, Query<int32_t>(*this, kMessageWheelPansCanvas, 0), 1},
      {kTagSecondPickerMode, m_preferences.secondPickerMode, 0},
      {kTagSwatchDisplayMode, m_preferences.swatchDisplayMode, 1},
  };
  int result = WriteChunkFloat(stream, Tag(kTagPressureBias),
                               Query<float>(*this, kMessagePressureBias, 0.5f));
  for (const SIntChunk& chunk : settings) {
    if (result) return result;
    if (!chunk.flaggedOnly || flagged)
      result = WriteChunkInt32(stream, Tag(chunk.tag), chunk.value);
  }
  if (!result && flagged) result = WriteWindowGeometry(stream);
  if (!result) {
    // Without a current tool the interface's own choice stays.
    int32_t tool = Query<int32_t>(*this, kMessageQueryCurrentTool, 0);
    if (tool == 0) tool = m_currentTool;
    result = WriteChunkInt32(stream, Tag(kTagCurrentTool), tool);
  }
  if (!result) result = WriteToolSettings(stream);
  if (!result) {
    const auto colour = Query<uint32_t>(*this, kMessagePaintColour, 0xFF000000u);
    result = WriteChunkInt32(stream, Tag(kTagPaintColour), static_cast<int>(colour | 0xFF000000u));
  }
  if (!result) {
    result = WriteChunkFloat(stream, Tag(kTagMetallicValue),
                             Query<float>(*this, kMessageMetallicValue, 0.0f));
  }
  if (!flagged || result) return result;
  result = WriteRecentPaintings(stream);
  if (!result) {
    result = WriteChunkInt32(stream, Tag(kTagAutoUpdateCheck),
                             Query<int32_t>(*this, kMessageAutoUpdateCheck, 1));
  }
  if (!result)
    result = WriteChunkUInt32(stream, Tag(kTagInterfaceValueB), m_preferences.interfaceValueB);
  if (!result) result = WriteChunkInt32(stream, Tag(kTagToolTipDelay), m_preferences.toolTipDelay);
  if (!result)
    result = WriteChunkInt32(stream, Tag(kTagMultithreading), MultithreadingEnabled.load());
  return result;
}

// A maximised window keeps the size it is restored to.
int CTN3UIManager::WriteWindowGeometry(tCStream* stream) {
  CWinWindow* window = GetMainWindow();
  if (!window) return 0;
  const tCRect rect = window->GetScreenRect();
  const int maximised = window->IsMaximised();
  int result = WriteChunkInt32(stream, Tag(kTagWindowMaximised), maximised);
  if (!result)
    result = WriteChunkPoint(stream, Tag(kTagWindowPosition), tCPoint(rect.left, rect.top));
  tCPoint size(m_windowWidth, m_windowHeight);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (!maximised && width > 0 && height > 0) size = tCPoint(width, height);
  if (!result) result = WriteChunkPoint(stream, Tag(kTagWindowSize), size);
  return result;
}

int CTN3UIManager::WriteToolSettings(tCStream* stream) {
  const auto* tools = Query<const tCArray<CToolBase*>*>(*this, kMessageToolList, nullptr);
  if (!tools) return 0;
  for (int i = 0; i < tools->GetCount(); ++i) {
    CToolBase* tool = (*tools)[i];
    if (!tool) continue;
    tCMemFile record;
    if (const int result = tool->WriteSettingsRecord(&record)) return result;
    if (const int result = WriteChunkData(stream, Tag(kTagToolSettings), record.GetData(),
                                          static_cast<int>(record.GetDataSize())))
      return result;
  }
  return 0;
}

// From the oldest to the newest, so that adding each at the front again
// gives back the list's order.
int CTN3UIManager::WriteRecentPaintings(tCStream* stream) {
  int32_t limit = 0;
  if (QueryBackbone(kMessageRecentLimit, this, PayloadOf(&limit)) == 0) {
    if (const int result = WriteChunkInt32(stream, Tag(kTagRecentLimit), limit)) return result;
  }
  const int32_t count = Query<int32_t>(*this, kMessageRecentCount, 0);
  for (int32_t i = count - 1; i >= 0; --i) {
    SRecentPaintingRequest request;
    request.position = i;
    if (QueryBackbone(kMessageRecentEntry, this, PayloadOf(&request)) != 0) continue;
    const tCString path = request.path.Trimmed(kPathBlanks);
    if (path.IsEmpty()) continue;
    if (const int result = WriteChunkString(stream, Tag(kTagRecentPainting), path)) return result;
  }
  return 0;
}

int CTN3UIManager::LoadPreferences(const tCString& fileName) {
  if (IsMainSettingsFile(fileName)) {
    // The main file as it was read at start-up, damage and all. The panes'
    // start states are made even without a file.
    m_panelStates.LoadStates(m_persistency.get());
    if (!m_persistency || !m_persistency->HasFile()) return kResultHandled;
    tCMemFile content;
    if (const int result = m_persistency->CopyContent(&content)) return result;
    return ApplyPreferences(&content);
  }
  // After a reset no layout of the run was saved: one still on disk is an
  // earlier run's, as a slot never saved.
  if (m_persistency && !m_persistency->IsSaving()) return kResultHandled;
  tCString path;
  if (const int result = GetSettingsPath(fileName, path)) return result;
  CMemBlock bytes;
  if (const int result = ReadSettingsFile(path, bytes)) return result;
  tCMemFile content(&bytes);
  return ApplyPreferences(&content);
}

int CTN3UIManager::ApplyPreferences(tCStream* stream) {
  tCChunkWalker walk(stream);
  PenInputSettings& pen = GetPenInputSettings();
  while (walk.Next()) {
    int32_t value = 0;
    float number = 0.0f;
    switch (static_cast<uint32_t>(walk.Tag())) {
      case kTagCurrentTool:
        // A tool the program lacks would be picked up at the start and fail.
        if (ReadInt(walk, &value) && FindTool(value)) m_currentTool = value;
        break;
      case kTagInterfaceSounds:
        if (ReadInt(walk, &value)) m_preferences.interfaceSounds = value == 1;
        break;
      case kTagPaneTransitions:
        if (ReadInt(walk, &value)) m_preferences.paneTransitions = value == 1;
        break;
      case kTagPaintColour:
        if (ReadInt(walk, &value))
          SendToBackbone(kNoticePaintColour, this, static_cast<uint32_t>(value) | 0xFF000000u);
        break;
      case kTagPressureBias:
        if (ReadFloat(walk, &number)) {
          number = std::clamp(number, 0.0f, 1.0f);
          SendToBackbone(kMessagePressureBias, this, PayloadOf(&number));
        }
        break;
      case kTagToolSettings:
        ApplyToolSettings(walk);
        break;
      case kTagMetallicValue:
        if (ReadFloat(walk, &number))
          SendToBackbone(kMessageMetallicValue, this, PayloadOf(&number));
        break;
      case kTagPenMode:
        if (ReadInt(walk, &value)) SendToBackbone(kMessagePenMode, this, PayloadOf(&value));
        break;
      case kTagAutoUpdateCheck:
        if (ReadInt(walk, &value)) SendToBackbone(kMessageAutoUpdateCheck, this, PayloadOf(&value));
        break;
      case kTagInterfaceValueB:
        if (ReadInt(walk, &value)) m_preferences.interfaceValueB = static_cast<uint32_t>(value);
        break;
      case kTagInterfaceValueA:
        if (ReadInt(walk, &value)) m_preferences.interfaceValueA = value;
        break;
      case kTagRecentLimit:
        if (ReadInt(walk, &value)) {
          value = std::clamp(value, 0, kMaxRecentFiles);
          SendToBackbone(kMessageRecentLimit, this, PayloadOf(&value));
        }
        break;
      case kTagRecentPainting: {
        tCString path;
        // A blank path would take a place in the menu and open nothing.
        if (walk.ReadString(&path) == 0 && !path.Trimmed(kPathBlanks).IsEmpty())
          SendToBackbone(kMessageRecentAdd, this, PayloadOf(&path));
        break;
      }
      case kTagInterfaceTint:
        if (ReadInt(walk, &value)) m_interfaceTint = static_cast<uint32_t>(value) | 0xFF000000u;
        break;
      case kTagPickerMode:
        if (ReadInt(walk, &value)) m_preferences.pickerMode = PickerModeOrDefault(value);
        break;
      case kTagSecondPickerMode:
        if (ReadInt(walk, &value)) m_preferences.secondPickerMode = PickerModeOrDefault(value);
        break;
      case kTagSetting3F8A:
        if (ReadInt(walk, &value)) m_setting3F8A = value;
        break;
      case kTagSetting3F8B:
        if (ReadInt(walk, &value)) m_setting3F8B = value;
        break;
      case kTagToolTipDelay:
        if (ReadInt(walk, &value)) {
          m_preferences.toolTipDelay = std::clamp(value, SInterfacePreferences::kMinToolTipDelay,
                                                  SInterfacePreferences::kMaxToolTipDelay);
        }
        break;
      case kTagWheelPansCanvas:
        if (ReadInt(walk, &value)) SendToBackbone(kMessageWheelPansCanvas, this, PayloadOf(&value));
        break;
      case kTagSwatchDisplayMode:
        if (ReadInt(walk, &value)) m_preferences.swatchDisplayMode = value ? 1 : 0;
        break;
      case kTagTabletPcInput:
        if (ReadInt(walk, &value)) pen.tabletPcInput = m_tabletPcInput = value;
        break;
      case kTagWintabInput:
        if (ReadInt(walk, &value)) pen.wintabInput = m_wintabInput = value;
        break;
      case kTagTouchInput:
        if (ReadInt(walk, &value)) pen.touchInput = value;
        break;
      default:
        // The window's chunks are read where the window is made; the
        // managers read theirs by tag.
        break;
    }
  }
  return walk.Error() ? kResultReadWriteFailed : 0;
}

CToolBase* CTN3UIManager::FindTool(int toolId) {
  const auto* tools = Query<const tCArray<CToolBase*>*>(*this, kMessageToolList, nullptr);
  if (!tools) return nullptr;
  for (int i = 0; i < tools->GetCount(); ++i) {
    CToolBase* tool = (*tools)[i];
    if (tool && tool->GetToolId() == toolId) return tool;
  }
  return nullptr;
}

// A record for a tool the program does not have is passed over; one the
// tool finds damaged leaves its settings as they were.
void CTN3UIManager::ApplyToolSettings(tCChunkWalker& walk) {
  const int64_t size = walk.Size();
  if (size < 4 || size > INT32_MAX) return;
  CMemBlock bytes;
  if (!bytes.Resize(static_cast<int>(size), 0) || walk.ReadBytes(bytes.GetBuffer(), size)) return;
  int32_t id = 0;
  std::memcpy(&id, bytes.GetBuffer(), sizeof id);
  if (CToolBase* tool = FindTool(id)) {
    tCMemFile record(&bytes);
    tool->ReadSettingsRecord(&record);
  }
}

int CTN3UIManager::SaveLayout(int slot) {
  if (slot < 0 || slot >= kLayoutSlots) return kResultBadParameter;
  return SavePreferences(LayoutFileName(slot), 0);
}

int CTN3UIManager::LoadLayout(int slot) {
  if (slot < 0 || slot >= kLayoutSlots) return kResultBadParameter;
  const int result = LoadPreferences(LayoutFileName(slot));
  if (result) return result;
  SendToBackbone(kMessageToolSelected, this, m_currentTool);
  SendToBackbone(kMessageLayoutLoaded, this, 0);
  return 0;
}
