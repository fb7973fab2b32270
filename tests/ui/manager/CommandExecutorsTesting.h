/*
 * Runs the UI manager's commands against doubles and lets tests read what came out. A command
 * started through the fixture can reach the painting double as messages, the recording double as
 * script lines and the prompt double as an opening, and these keep what they got in public
 * vectors. The painting and recording doubles answer from public fields that a test sets
 * beforehand. The fixture hands out the addresses of its own members in set-up, so teardown has to
 * take them back before they are destroyed.
 */
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/base/FileRef.h"
#include "framework/base/MemFile.h"
#include "framework/base/StringFileWriter.h"
#include "framework/base/StringTable.h"
#include "paint/layers/LayerMessages.h"
#include "tests/ui/manager/PaneFrameTesting.h"
#include "tools/base/ToolBase.h"
#include "ui/kit/StringPromptSetup.h"
#include "ui/manager/PaneFactory.h"
#include "ui/manager/ScriptControl.h"

// A script system that keeps the command events it is given, one line
// each: the name, then the type and value when there are.
class RecordingScriptDouble : public CTN3ScriptControl {
 public:
  int GetMode() const override { return mode; }
  void RecordGenericCommand(const tCString& name, const tCString& type,
                            const tCString& value) override {
    // Both separators are written even when the type and value are empty, so a lone name "Zoom" is
    // kept with two trailing spaces here, but bare when it comes through RecordCommandId.
    lines.push_back(std::u16string(name.View()) + u" " + std::u16string(type.View()) + u" " +
                    std::u16string(value.View()));
  }
  void RecordCommandId(const tCString& name) override { lines.emplace_back(name.View()); }
  int OpenScriptForPlayback(const tCFRef* file) override {
    // A null file is noted as "(chosen)", which tells a call without a file apart from one that
    // names a path.
    openedFiles.push_back(file ? std::u16string(file->GetPath().View()) : u"(chosen)");
    return opened;
  }
  int HasStartupState() const override { return startupState; }
  tCString GetScriptVersion() const override { return tCString(scriptVersion.c_str()); }
  tCString GetProgramVersion() const override { return tCString(recordedBy.c_str()); }
  int StartPlayback(int realTime) override {
    started.push_back(realTime);
    return 0;
  }

  int mode = kRecording;
  int opened = 0;
  int startupState = 0;
  std::u16string scriptVersion;
  std::u16string recordedBy;
  std::vector<std::u16string> lines;
  std::vector<std::u16string> openedFiles;
  std::vector<int> started;
};

// The painting behind the messages: answers the queries of a layer stack
// and a current tool, and keeps every message with the value it pointed at
// when sent.
class PaintingDouble : public tCCmdTarget {
 public:
  struct SSent {
    uint32_t code;
    // Kept as the bare number. What it points at may be gone once the send returns, so OnMessage
    // copies the values out into the vectors below during the call.
    int64_t payload;
    int set;
  };
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) override {
    sent.push_back({code, payload, set});
    using namespace layer_message;
    // Cast for whichever code arrives, but followed only in the cases whose payload is an
    // SLayerValueArg; the others cast the same number to their own type.
    auto* arg = PointerOf<SLayerValueArg>(payload);
    switch (code) {
      case kCurrentLayer:
        if (set) {
          selected.push_back(*PointerOf<int32_t>(payload));
        } else {
          *PointerOf<int32_t>(payload) = currentLayer;
        }
        return 0;
      case kLayerCount:
        *PointerOf<int32_t>(payload) = layerCount;
        return 0;
      case kOpacity:
      case kVisibility:
      case kTransparencyLock:
        // Opacity, visibility and transparency lock share setValues with the tool messages below,
        // so a test tells them apart by the order of sending or by the codes in sent.
        if (set)
          setValues.push_back(arg->number);
        else
          arg->number = layerValue;
        return 0;
      case kLayerName:
        if (set)
          names.emplace_back(static_cast<tCString*>(arg->pointer)->View());
        else
          *static_cast<tCString*>(arg->pointer) = tCString(layerName.c_str());
        return 0;
      case kMergePair: {
        const auto* pair = PointerOf<SLayerIndexPair>(payload);
        merged.push_back({pair->first, pair->second});
        return 0;
      }
      // With toolAnswers off a query leaves the caller's value untouched yet still returns
      // toolResult, so a missing answer and a failing one can be set up separately.
      case CToolBase::kMessageSize:
        if (set)
          setValues.push_back(*PointerOf<float>(payload));
        else if (toolAnswers)
          *PointerOf<float>(payload) = toolValue;
        return toolResult;
      case CToolBase::kMessageProperty: {
        auto* property = PointerOf<CToolBase::SPropertyValue>(payload);
        if (set)
          setValues.push_back(property->value);
        else if (toolAnswers)
          property->value = toolValue;
        return toolResult;
      }
      case kQueryModified:
        if (!set) *PointerOf<int32_t>(payload) = modified;
        return 0;
      default:
        return answers;
    }
  }
  // Leaves out the pre-command messages unless asked for them: a pre-command followed by kOpacity
  // gives just kOpacity.
  std::vector<uint32_t> Codes(bool withPreCommand = false) const {
    std::vector<uint32_t> codes;
    for (const SSent& message : sent)
      if (withPreCommand || message.code != CTN3UIManager::kMessagePreCommand)
        codes.push_back(message.code);
    return codes;
  }

  static constexpr uint32_t kQueryModified = 0xFF00000Eu;
  int32_t currentLayer = 0;
  int32_t modified = 0;
  int32_t layerCount = 4;
  float layerValue = 0.0f;
  std::u16string layerName;
  bool toolAnswers = true;
  float toolValue = 0.0f;
  int toolResult = 0;
  int answers = 0;
  std::vector<SSent> sent;
  std::vector<int32_t> selected;
  std::vector<float> setValues;
  std::vector<std::u16string> names;
  std::vector<std::pair<int32_t, int32_t>> merged;
};

// The string prompt under its id: keeps what it was opened with, and
// answers the custom data of its last opening.
class StringPromptDouble : public CountingPane {
 public:
  static constexpr int kId = 101000;
  StringPromptDouble() : CountingPane(kId) {}
  int Refresh(int, int, int64_t first, int64_t) override {
    const auto* setup = PointerOf<CTN3StringPromptSetup>(first);
    titles.push_back(setup->messageId);
    texts.emplace_back(setup->initialText.View());
    // Emptied first, so FindCustomData sees the last opening's entries alone, while titles and
    // texts grow by one with each opening.
    customData.RemoveAll();
    customData.Copy(setup->customData);
    return 0;
  }
  CWidget* CreateContent() override {
    return CWidget::CreateFromResource(kTestContent, nullptr, nullptr);
  }
  const PromptCustomData* FindCustomData(int32_t key) const override {
    // The leading colons reach the free function; without them the member of the same name would
    // hide it and the call would not compile.
    return ::FindCustomData(customData, key);
  }
  std::vector<int32_t> titles;
  std::vector<std::u16string> texts;
  tCArray<CTN3StringPromptCustomData> customData;
};

// A UI manager over the painting double and the recording double, with
// the string prompt double registered and the program's strings at hand.
class CommandExecutorsTest : public PaneFrameTest {
 protected:
  void SetUp() override {
    PaneFrameTest::SetUp();
    tCCmdTarget::SetBackboneTarget(&painting);
    tCCmdTarget::SetBackdropTarget(&interfaceLog);
    manager.SetScriptControl(&script);
    manager.SetTransitionsOn(0);
  }
  // Undoes the set-up in reverse. The manager belongs to the base fixture and outlives the script
  // member, so its pointer is cleared here first.
  void TearDown() override {
    manager.SetScriptControl(nullptr);
    tCCmdTarget::SetBackdropTarget(nullptr);
    tCCmdTarget::SetBackboneTarget(nullptr);
    PaneFrameTest::TearDown();
  }
  // Writes the entries as a string file in memory, rewinds it and loads it into the app's table. A
  // failed ASSERT leaves only this helper, and the calling test runs on.
  void AddStrings(const std::vector<std::pair<int, const char16_t*>>& entries) {
    tCMemFile file;
    tCStringFileWriter writer(&file);
    for (const auto& [id, text] : entries) ASSERT_EQ(writer.WriteEntry(id, u"", text), 0);
    ASSERT_EQ(file.SetPosition(0), 0);
    ASSERT_EQ(app.GetResources().GetStringTable().Load(&file, 1), 0);
  }
  // Gives the texts of the message boxes asked so far, oldest first. Nothing is cleared between
  // commands, so a test running several compares the growing size.
  std::vector<std::u16string> Boxes() {
    std::vector<std::u16string> texts;
    for (const auto& box : headless.GetMessageBoxes().GetAsked()) texts.push_back(box.text);
    return texts;
  }
  int Run(uint32_t id, const CommandParameter& parameter = CommandParameter()) {
    return manager.ExecuteCommand(id, parameter, nullptr);
  }
  // Null when no pane is found under the id or the one found is of another class, so check it
  // before use.
  StringPromptDouble* Prompt() {
    return dynamic_cast<StringPromptDouble*>(
        manager.FindPane(StringPromptDouble::kId, nullptr, 0, nullptr));
  }

  PaintingDouble painting;
  // A second double for the backdrop target, which keeps messages sent there out of the painting's
  // lists.
  PaintingDouble interfaceLog;
  RecordingScriptDouble script;
  CTN3PaneClassRegistration promptClass{StringPromptDouble::kId, ConstructPane<StringPromptDouble>};
};
