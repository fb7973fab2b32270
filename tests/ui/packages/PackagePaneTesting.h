/*
 * Gives package pane tests a scratch home, the texts the panes show, a scripted file chooser and
 * ready-made package files. SetUp registers the panes and hands the chooser to the manager, and
 * TearDown takes the chooser back before the base fixture closes down. A test typically writes a
 * package with MakePackage, lets a pane open it, replies through Question and Answer, then reads
 * the message boxes through Reports.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "content/packages/PackageFile.h"
#include "framework/base/FileRef.h"
#include "tests/ui/kit/DialogTesting.h"
#include "tests/ui/packages/TestPackage.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/DeferredDeletion.h"
#include "ui/kit/YesNoDialog.h"
#include "ui/kit/YesNoDialogSetup.h"
#include "ui/manager/PaneFactory.h"
#include "ui/manager/FileChooser.h"
#include "ui/packages/PackagePanes.h"

// A chooser that answers with the file it was given, or with its result.
class GivenFileChooser : public CTN3FileChooser {
 public:
  int ChooseFile(SChooseFileRequest& request) override {
    asked.push_back(request.kind);
    // A non-zero result stands for a cancelled or failed choice: it is returned with the request's
    // file left untouched, though the request is still noted in asked.
    if (result) return result;
    *request.file = file;
    return 0;
  }
  tCFRef file;
  int result = 0;
  std::vector<uint32_t> asked;
};

// The package panes as the program ships them, over a scratch home with
// the content folder names, and packages our writer makes there.
class PackagePaneTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The ids are 64-bit because many exceed a signed 32-bit integer: 0xB2D06012 is 3000000530, in
    // the same range as the decimal ids at the end.
    const std::vector<std::pair<int64_t, std::string>> strings = {
        {200, "Tintora 3"},    {233, "Stickers"},    {234, "Presets"},     {288, "Packages"},
        {109021, "Stickers"},  {0xB2D06012, "Untitled"}, {0xB2D06035, "by |an unknown author"},
        {0xB2D06036, "| of | file ticked| files ticked"},
        {0xB2D06037, "Installing "}, {0xB2D06039, "Installed."}, {0xB2D0603C, "Group: "},
        {0xB2D0603D, "File: | as "}, {0xB2D0603E, "Damaged."}, {0xB2D06034, "Install"},
        {0xB2D0604A, "Done"}, {0xB2D0603A, "Save Report"}, {0xB2D05EF1, "Not a package."},
        {0xB2D05EF2, "Not opened."}, {0xB2D06038, "Nothing ticked."},
        {3000000598, "Remove?"}, {3000000599, "Not removed."}, {129318, "Remove"}};
    for (const auto& [id, text] : strings) SetString(id, text);
    RegisterPackagePanes();
    ui().SetTransitionsOn(0);
    ui().SetFileChooser(&chooser);
  }
  void TearDown() override {
    // The manager holds a plain pointer to a member of this fixture, so it is cleared before the
    // fixture goes.
    ui().SetFileChooser(nullptr);
    RunDeferredDeletions();
    DialogTest::TearDown();
  }
  AnswerLog& ui() { return manager; }

  // The yes/no dialog while it asks; null when it is not shown.
  CTN3YesNoDialog* Question() {
    auto* dialog = dynamic_cast<CTN3YesNoDialog*>(
        manager.FindPane(CTN3YesNoDialog::kPaneId, nullptr, 0, nullptr));
    // A dialog can still be found while hidden, so being found does not yet mean it is asking.
    return dialog && dialog->IsShown() ? dialog : nullptr;
  }
  // Presses the dialog's first (yes) or second button.
  void Answer(CTN3YesNoDialog& dialog, bool yes) {
    const int id = yes ? CTN3YesNoDialog::kFirstButtonId : CTN3YesNoDialog::kSecondButtonId;
    dialog.OnMessage(CTN3Pane::kMessageControlClick, dialog.FindButton(id), 0, 1);
    // Runs the deletions the click may have queued; callers should ask Question again and not
    // reuse the dialog reference.
    RunDeferredDeletions();
  }

  static tCString Wide(const std::string& text) {
    return tCString(std::filesystem::path(text).u16string().c_str());
  }
  std::string Stickers(const std::string& below = "") const {
    return scratch.Path("home/.local/share/Brackwel Works/Tintora 3/Stickers/" + below);
  }
  std::string Records() const {
    return scratch.Path("home/.local/share/Brackwel Works/Tintora 3/Packages/");
  }
  std::string MakePackage(const std::string& name, const STestPackage& package = GardenPackage()) {
    const std::string path = scratch.Path("incoming/" + name);
    // WriteTestPackage creates folders for the source files but not for the package itself.
    std::filesystem::create_directories(scratch.Path("incoming"));
    EXPECT_EQ(WriteTestPackage(package, scratch.Path("made/" + name), path), 0);
    return path;
  }
  std::vector<std::u16string> Reports() {
    std::vector<std::u16string> texts;
    for (const auto& asked : headless.GetMessageBoxes().GetAsked()) texts.push_back(asked.text);
    return texts;
  }

  GivenFileChooser chooser;
  CTN3PaneClassRegistration yesNo{CTN3YesNoDialog::kPaneId, ConstructPane<CTN3YesNoDialog>};
};
