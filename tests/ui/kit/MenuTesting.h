#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/app/App.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/text/TextList.h"
#include "paint/layers/LayerMessages.h"
#include "platform/MessageQueue.h"
#include "platform/headless/HeadlessPlatform.h"
#include "resources/compiler/SourceCompiler.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/MenuSources.h"
#include "ui/manager/UIManager.h"

// The interface manager whose commands are only recorded.
class MenuCommandLog : public CTN3UIManager {
 public:
  int ExecuteCommand(uint32_t id, const CommandParameter& parameter, tCCmdTarget*) override {
    ran.push_back(id);
    // The record is copied, so the log does not depend on the parameter after the call.
    if (auto* record = parameter.GetRecord<LayerPropRecord>()) blendRecords.push_back(*record);
    return commandResult;
  }
  std::vector<uint32_t> ran;
  std::vector<LayerPropRecord> blendRecords;
  int commandResult = 0;
};

// The requester of the menus: keeps the choices it is offered and what the
// manager's custom data held at that moment, and answers as told.
class MenuRequester : public CTN3UIBaseObject {
 public:
  struct Heard {
    int32_t descriptionId;
    int32_t value;
    int64_t layerData;  // the layer key's value, -2 when absent
    int carryingOut;
  };
  explicit MenuRequester(CTN3MenuManager* manager) : m_manager(manager) {}
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int) override {
    // Other messages are answered with 0 and not recorded, so heard holds menu choices only.
    if (code != CTN3MenuManager::kMessageMenuChoice) return 0;
    const CTN3MenuCustomData* entry = m_manager->FindCustomData(CTN3MenuManager::kLayerMenuKey);
    heard.push_back({CTN3MenuManager::MenuIdOfSender(sender), static_cast<int32_t>(payload),
                     entry ? entry->value : -2, m_manager->GetChoiceDescriptionId()});
    return answer;
  }
  std::vector<Heard> heard;
  int answer = 0;

 private:
  // Not owned; the manager must outlive the requester, which reads it on each choice.
  CTN3MenuManager* m_manager;
};

// The backbone's answers: a number per query code (the {answer} records),
// and the layer queries by code and layer index.
class MenuBackbone : public tCCmdTarget {
 public:
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) override {
    // Logged before anything else, so messages that set a value and queries that fail are in the
    // list too.
    asked.push_back(code);
    if (set) return 0;
    if (code == layer_message::kLayerState) {
      auto* query = PointerOf<SLayerStateQuery>(payload);
      const auto found = states.find(query->index);
      // An unknown layer fails here, unlike the queries below, which return 0 with a null pointer
      // or a zero answer for a layer that is not listed.
      if (found == states.end()) return kResultBadParameter;
      query->state = found->second;
      return 0;
    }
    if (code == kMessageCurrentTool) {
      *PointerOf<void*>(payload) = tool;
      return 0;
    }
    if (code == layer_message::kLayerObject) {
      auto* arg = PointerOf<SLayerValueArg>(payload);
      const auto found = layers.find(arg->index);
      arg->pointer = found == layers.end() ? nullptr : found->second;
      return 0;
    }
    // Checked before answers, so a code present in both maps is answered per layer. Both fields
    // are filled because the caller may read the value as an integer or as a float: an answer of
    // 50 gives 50 and 50.0.
    if (layerAnswers.count(code)) {
      auto* arg = PointerOf<SLayerValueArg>(payload);
      const auto found = layerAnswers[code].find(arg->index);
      const int32_t answer = found == layerAnswers[code].end() ? 0 : found->second;
      arg->integer = answer;
      arg->number = static_cast<float>(answer);
      return 0;
    }
    const auto found = answers.find(code);
    // A code without an answer leaves the caller's variable untouched but still reports success,
    // so the caller goes on with whatever it had put there.
    if (found != answers.end()) *PointerOf<int32_t>(payload) = found->second;
    return 0;
  }
  std::map<uint32_t, int32_t> answers;
  std::map<uint32_t, std::map<int32_t, int32_t>> layerAnswers;
  std::map<int32_t, SLayerGroupState> states;
  std::map<int32_t, void*> layers;
  void* tool = nullptr;
  static constexpr uint32_t kMessageCurrentTool = 0xFF0010E9u;
  std::vector<uint32_t> asked;
};

// Every manager present, answering what the test sets.
class MenuSourcesDouble : public CTN3MenuSources {
 public:
  int FillRecentFilesMenu(CTextList* list) override {
    list->Clear();
    for (size_t i = 0; i < recentFiles.size(); ++i)
      list->Add(recentFiles[i].c_str(), CTN3MenuManager::kFirstRecentFile + static_cast<int>(i));
    return static_cast<int>(recentFiles.size());
  }
  int IsCommandShown(int32_t command) override {
    return command == static_cast<int32_t>(0xB2DFA049u) ? 0 : 1;
  }
  tCString GetShortcutText(int32_t command) override {
    const auto found = shortcuts.find(command);
    return found == shortcuts.end() ? tCString() : tCString(found->second.c_str());
  }
  void UpdateCursor() override { ++cursorUpdates; }
  std::optional<int> GetCursorStyle() override { return cursorStyle; }
  std::optional<int> GetFadeToolCursors() override { return fade; }
  std::optional<int> GetMagnifyPreciseCursors() override { return magnify; }
  std::optional<int> GetPickerMode() override { return pickerMode; }
  // The comparison gives 1 for a single pane and 0 for the others. With the default of 0, pane 0
  // counts as shown, and by the same rule pod 0 counts as hidden below.
  std::optional<int> IsPodPaneShown(int pane) override { return pane == shownPodPane; }
  std::optional<int> IsPodHidden(int pod) override { return pod == hiddenPod; }
  std::optional<int> GetReferenceCount() override { return references; }
  std::optional<int> GetGlobalSwatchCount() override { return globalSwatches; }
  std::optional<int> GetLocalSwatchCount() override { return localSwatches; }
  std::optional<int> GetScriptMode() override { return scriptMode; }

  std::vector<std::u16string> recentFiles;
  std::map<int32_t, std::u16string> shortcuts;
  int cursorUpdates = 0;
  int cursorStyle = 0;
  int fade = 0;
  int magnify = 0;
  int pickerMode = 0;
  int shownPodPane = 0;
  int hiddenPod = 0;
  int references = 0;
  int globalSwatches = 0;
  int localSwatches = 0;
  int scriptMode = 0;
};

// The menu manager of a headless program whose descriptions the test adds
// to the shared text lists; choices come back as the message loop would
// hand them over.
class MenuTest : public testing::Test {
 public:
  static constexpr uint32_t kMessageCanUndo = 0xFF00106Cu;
  static constexpr int32_t kLayerMenu = 600;
  using Entries = std::vector<std::pair<std::u16string, int32_t>>;

 protected:
  void SetUp() override {
    SetUIManager(&ui);
    menus = std::make_unique<CTN3MenuManager>();
    menus->SetSources(&sources);
    // Made after the manager, whose pointer it keeps.
    requester = std::make_unique<MenuRequester>(menus.get());
    // Both targets are the same double, so queries sent to either end up in one log and share the
    // same answers.
    tCCmdTarget::SetBackboneTarget(&backbone);
    tCCmdTarget::SetBackdropTarget(&backbone);
    backbone.answers[kMessageCanUndo] = 1;  // "Undo" can be chosen
    backbone.answers[layer_message::kCurrentLayer] = 0;
    SetStrings({{0xB2DFA190u, "-"}, {0xB2D05EE4u, "The menu could not be shown."}});
  }
  void TearDown() override {
    tCCmdTarget::SetBackboneTarget(nullptr);
    tCCmdTarget::SetBackdropTarget(nullptr);
    // The requester goes before the manager it points to, and the pool of descriptions is emptied
    // only once the manager is gone.
    requester.reset();
    menus.reset();
    SetUIManager(nullptr);
    app.GetResources().GetPool(kTextListPool)->Clear();
  }

  void SetStrings(const std::vector<std::pair<uint32_t, std::string>>& texts) {
    // Each text becomes one tab-separated line of id, name and text: {7, "Hi"} gives 7, String7
    // and Hi. The text is inserted as it is, so it must not contain a tab or a line break. A
    // failed assertion ends only this helper, not the calling test.
    std::string source;
    for (const auto& [id, text] : texts)
      source += std::to_string(id) + "\tString" + std::to_string(id) + "\t" + text + "\n";
    tCMemFile strings;
    std::string error;
    ASSERT_EQ(
        CompileSources({{"strings.txt", source}}, tEResourceOutput::kStringFile, strings, error),
        kResultSuccess)
        << error;
    // Compiling leaves the position after the written data, and loading reads from the current
    // position.
    ASSERT_EQ(strings.SeekToStart(), 0);
    ASSERT_EQ(app.GetResources().GetStringTable().Load(&strings, 1), 0);
  }
  // A shared description, as the resource file would give it.
  CTextList* AddDescription(int32_t id, const std::u16string& name, const Entries& entries) {
    // The list goes into the application's pool, which TearDown clears, so the returned pointer
    // must not be used beyond the test.
    auto* list = new CTextList();
    list->SetId(id);
    list->SetName(name.c_str());
    for (const auto& [text, value] : entries) list->Add(text.c_str(), value);
    EXPECT_EQ(app.AddResource(kTextListPool, list), 0);
    return list;
  }
  // Opens the description at a screen point for the requester.
  void Show(int32_t descriptionId) {
    CTN3MenuInfo request;
    request.descriptionId = descriptionId;
    request.screenPosition = {10, 20};
    menus->ShowPopupMenu(&request, requester.get());
  }
  // Hands the menu commands and closings waiting in the queue to the
  // manager, as the application does; the number of commands.
  int DeliverChoices() {
    int delivered = 0;
    platform::Message message;
    // Only messages in the range from closed to command are taken out; others stay queued for the
    // test to look at.
    while (platform::PeekMessage(message,
                                 {0, platform::kMessageMenuClosed, platform::kMessageMenuCommand},
                                 true)) {
      if (message.message == platform::kMessageMenuCommand) {
        menus->OnMenuCommand(&message);
        ++delivered;
      }
      // Runs for commands as well as closings, so a queue of one command and one closing calls
      // OnMenuClosed twice and returns 1.
      menus->OnMenuClosed(&message);
    }
    return delivered;
  }
  platform::headless::ScriptedMenus& scripted() { return headless.GetMenus(); }
  std::vector<platform::headless::ScriptedMessageBoxes::Asked> Reports() {
    return headless.GetMessageBoxes().GetAsked();
  }

  // Declared first, so the platform is constructed before the application and the doubles and
  // destroyed after them.
  platform::headless::HeadlessPlatform headless;
  CApp app;
  MenuCommandLog ui;
  MenuBackbone backbone;
  MenuSourcesDouble sources;
  std::unique_ptr<CTN3MenuManager> menus;
  std::unique_ptr<MenuRequester> requester;
};

// The items one after another: "*" for a radio item, the label, "[x]"
// checked, "[-]" disabled, "=" and the value in hex; "---" a separator; a
// submenu's items follow in braces.
inline std::string Hex(uint32_t value) {
  // A 32-bit value takes at most 8 hex digits and the terminator, so 16 characters suffice. There
  // is no padding: 255 gives FF.
  char text[16];
  std::snprintf(text, sizeof text, "%X", value);
  return text;
}

// Calls itself for submenus, each with its own string, so no bar follows an opening brace. A
// checked item Grid of value 16, a separator and a submenu More of value 0 holding A of value 1
// give Grid[x]=10|---|More=0{A=1}.
inline std::string Render(platform::MenuHandle menu) {
  std::string out;
  const int count = platform::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    platform::MenuItem item;
    platform::GetMenuItem(menu, i, item);
    if (!out.empty()) out += "|";
    if (item.separator) {
      out += "---";
      continue;
    }
    tCString label(item.label.c_str(), static_cast<int>(item.label.size()));
    // The item's data is cut to its low 32 bits before printing, so -1 shows as FFFFFFFF.
    out += (item.radio ? "*" : "") + label.ToNarrow() + (item.checked ? "[x]" : "") +
           (item.disabled ? "[-]" : "") + "=" + Hex(static_cast<uint32_t>(item.data));
    if (item.submenu) out += "{" + Render(item.submenu) + "}";
  }
  return out;
}
