/*
 * Gives the swatch tests a headless interface to work in and records what the swatch manager sends
 * out. The fixture points the process-wide resources, targets and dialog backends at its own
 * members, then Start builds the interface, the file locations and the swatch manager in that
 * order. Messages to the backdrop and to the backbone land in two separate receivers, which tests
 * compare with what they did through the manager. Teardown goes the other way: managers first,
 * then the process-wide pointers.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/library/FileLocationManager.h"
#include "content/library/SwatchManager.h"
#include "framework/base/AppResources.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/MemFile.h"
#include "framework/base/StringFileWriter.h"
#include "framework/base/StringTable.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/headless/HeadlessFileDialog.h"
#include "platform/headless/ScriptedMessageBoxes.h"
#include "settings/PersistencyManager.h"
#include "tests/platform/ScratchFolder.h"
#include "ui/manager/UIManager.h"

namespace swatch_test {

using Texts = std::vector<std::pair<int, std::u16string>>;

inline constexpr char16_t kSignature[] = u"Test Swatches";
// Also the text the manager finds in its string table through kImmutableTexts, so payloads built
// by hand and the code under test share one marker.
inline constexpr char16_t kMarker[] = u"SetVersion";

// The immutable texts the swatch files and folders are named by.
inline const Texts kImmutableTexts = {
    {200, u"Tintora 3"}, {227, u"Swatches"}, {211, u".tsw"}, {281, kSignature}, {266, kMarker},
};
// These ids exceed the largest int, so the cast wraps them into negative numbers: 3000000533
// becomes -1294966763.
inline const Texts kInterfaceTexts = {
    {static_cast<int>(3000000533u), u"My Swatches"},
    {static_cast<int>(3000000239u), u"Not chosen"},
    {static_cast<int>(3000000248u), u"Not read or written"},
    {static_cast<int>(3000000247u), u"No list"},
};

// Builds the table's file form in memory and loads it from there, so the texts pass through the
// table's own reader. It must return void, because ASSERT_EQ leaves the function with a plain
// return.
inline void LoadTexts(tCStringTable& table, const Texts& texts) {
  tCMemFile file;
  tCStringFileWriter writer(&file);
  for (const auto& [id, text] : texts) ASSERT_EQ(writer.WriteEntry(id, u"", text.c_str()), 0);
  ASSERT_EQ(file.SetPosition(0), 0);
  ASSERT_EQ(table.Load(&file, 1), 0);
}

// What reached the backdrop or the backbone, with the deleted pair copied
// while its payload still pointed at it.
class Receiver : public tCCmdTarget {
 public:
  // The payload is kept as a bare number, good for ids; the deleted pair is filled in only for
  // kMessageSwatchesDeleted.
  struct SMessage {
    uint32_t code;
    int64_t payload;
    CTN3SwatchManager::SDeletedSwatches deleted;
  };
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int) override {
    SMessage message{code, payload, {}};
    if (code == CTN3SwatchManager::kMessageSwatchesDeleted && payload)
      message.deleted = *PointerOf<CTN3SwatchManager::SDeletedSwatches>(payload);
    messages.push_back(message);
    return 0;
  }
  // Lets a test compare the whole sequence at once, so that a surplus message fails as surely as a
  // missing one.
  std::vector<uint32_t> Codes() const {
    std::vector<uint32_t> codes;
    for (const SMessage& message : messages) codes.push_back(message.code);
    return codes;
  }
  std::vector<SMessage> messages;
};

// A started interface with its swatch manager made and initialised, as
// the program makes it; Restart starts both again over the settings file
// the last run saved.
class SwatchManagerTest : public ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    LoadTexts(resources.GetStringTable(), kImmutableTexts);
    SetAppResources(&resources);
    tCCmdTarget::SetBackdropTarget(&backdrop);
    tCCmdTarget::SetBackboneTarget(&backbone);
    platform::SetFileDialogBackend(&dialogs);
    platform::SetMessageBoxBackend(&boxes);
    Start();
  }
  // The swatch manager and the locations go while the interface and the resources are still set.
  // The process-wide pointers are then cleared because the receivers, backends and resources they
  // name are members that end with the test.
  void TearDown() override {
    swatches.reset();
    locations.reset();
    SetUIManager(nullptr);
    tCCmdTarget::SetBackdropTarget(nullptr);
    tCCmdTarget::SetBackboneTarget(nullptr);
    platform::SetFileDialogBackend(nullptr);
    platform::SetMessageBoxBackend(nullptr);
    SetAppResources(nullptr);
  }

  void Start() {
    swatches.reset();
    locations.reset();
    // Cleared before the old interface is replaced, so the process-wide pointer never names a
    // destroyed one.
    SetUIManager(nullptr);
    ui = std::make_unique<CTN3UIManager>();
    SetUIManager(ui.get());
    ui->StartInterface();
    auto texts = std::make_unique<tCStringTable>();
    LoadTexts(*texts, kInterfaceTexts);
    ui->SetStringTable(std::move(texts));
    locations = std::make_unique<CTN3FileLocationManager>();
    ASSERT_EQ(locations->Init(), 0);
    ui->SetFileChooser(locations.get());
    swatches = std::make_unique<CTN3SwatchManager>();
    ASSERT_EQ(swatches->Init(), 0);
    // Forgets whatever starting up sent, so a test sees only the messages it causes.
    backdrop.messages.clear();
    backbone.messages.clear();
  }
  void Restart() {
    // Saving has to come first, since Start replaces the interface that holds the preferences.
    ASSERT_EQ(ui->SavePreferences(CTN3PersistencyManager::kSettingsFileName, 1), 0);
    Start();
  }

  // Adds without notice; the new id.
  int Add(int list, uint32_t colour, const tCString& name = u"%%") {
    int id = -1;
    EXPECT_EQ(swatches->AddSwatch(list, colour, name, 0, &id), 0);
    return id;
  }
  // The list is used without a check, so the number must be one that GetList knows.
  std::vector<uint32_t> Colours(int list) {
    std::vector<uint32_t> colours;
    const CTN3SwatchManager::SwatchList& swatches_ = *swatches->GetList(list);
    for (int i = 0; i < swatches_.GetCount(); ++i) colours.push_back(swatches_[i]->colour);
    return colours;
  }
  std::vector<std::u16string> Names(int list) {
    std::vector<std::u16string> names;
    const CTN3SwatchManager::SwatchList& swatches_ = *swatches->GetList(list);
    for (int i = 0; i < swatches_.GetCount(); ++i)
      names.emplace_back(swatches_[i]->name.View());
    return names;
  }

  // The texts of the boxes shown so far.
  std::vector<std::u16string> Shown() const {
    std::vector<std::u16string> texts;
    for (const auto& asked : boxes.GetAsked()) texts.push_back(asked.text);
    return texts;
  }

  tCAppResources resources;
  platform::headless::HeadlessFileDialog dialogs;
  platform::headless::ScriptedMessageBoxes boxes;
  Receiver backdrop;
  Receiver backbone;
  // Declared after the receivers and the resources and in the order of making, so that destruction
  // in reverse takes the swatch manager first.
  std::unique_ptr<CTN3UIManager> ui;
  std::unique_ptr<CTN3FileLocationManager> locations;
  std::unique_ptr<CTN3SwatchManager> swatches;
};

}  // namespace swatch_test
