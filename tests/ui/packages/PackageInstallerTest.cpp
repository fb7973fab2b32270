// The package installer as the program ships it: opened through the
// interface's one road with a package our writer made, it lists the groups
// and files with their ticks, installs what is ticked with a report, and
// saves the report.
#include "ui/packages/PackageInstaller.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "content/packages/PackageGroup.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"
#include "tests/ui/packages/PackagePaneTesting.h"
#include "ui/kit/Button.h"
#include "ui/kit/PushButton.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::u16string Text(const tCString& text) { return std::u16string(text.View()); }

class PackageInstallerTest : public PackagePaneTest {
 protected:
  CTN3PackageInstaller* Installer() {
    auto* pane = dynamic_cast<CTN3PackageInstaller*>(
        manager.FindPane(CTN3PackageInstaller::kPaneId, nullptr, 0, nullptr));
    return pane && pane->IsShown() ? pane : nullptr;
  }
  CTN3PackageInstaller& Open(const std::string& path) {
    EXPECT_EQ(ui().OpenPackageForInstall(tCFRef(Wide(path))), 0);
    CTN3PackageInstaller* pane = Installer();
    EXPECT_NE(pane, nullptr) << "the installer shows";
    return *pane;
  }
  // The rows as "h" (header) or "f" (file), "+" ticked or "-" not, "v"
  // shown or "x" hidden.
  static std::string Rows(const CTN3PackageInstaller& pane) {
    std::string out;
    for (int i = 0; i < pane.GetRowCount(); ++i) {
      CWidget* row = pane.GetRow(i);
      if (!out.empty()) out += " ";
      out += row->GetUserValue(0) ? "h" : "f";
      out += row->GetUserValue(4) ? "+" : "-";
      out += row->IsVisible() ? "v" : "x";
    }
    return out;
  }
  // Presses the tick box of the row.
  static void Tick(CTN3PackageInstaller& pane, int row) {
    pane.OnControlClicked(pane.GetTickButton(row), 0);
  }
  static int TickMark(CTN3PackageInstaller& pane, int row) {
    auto* mark = dynamic_cast<CImWidget*>(pane.GetRow(row)->FindChildById(CTN3PackageInstaller::kTickMarkId));
    return mark ? mark->GetImageIndex() : -1;
  }
  static CWidget* ReportText(CTN3PackageInstaller& pane, const char16_t* line) {
    CWidget* rows = pane.GetRowContainer();
    for (int i = 0; i < rows->GetChildCount(); ++i) {
      auto* text = dynamic_cast<CTxWidget*>(rows->GetChildAt(i)->FindChildById(CTN3PackageInstaller::kReportTextId));
      if (text && text->GetText().View() == line) return text;
    }
    ADD_FAILURE() << "no report line";
    return rows;
  }
  static int IsActive(CTN3PackageInstaller& pane, int id) {
    CTN2Control* button = pane.FindControl(id);
    return button ? button->IsActive() : -1;
  }
};

TEST_F(PackageInstallerTest, APackageShowsItsPictureTextsAndThreeGroupsOfSevenTickedFiles) {
  CTN3PackageInstaller& pane = Open(MakePackage("Garden.tpk"));
  EXPECT_EQ(pane.GetState(), CTN3PackageInstaller::kStateChoosing);
  ASSERT_EQ(pane.GetPackage()->GetGroupCount(), 3);
  EXPECT_EQ(pane.GetPackage()->GetGroup(0)->GetEntryCount(), 3);
  EXPECT_EQ(Rows(pane), "h+v f+v f+v f+v h+v f+v f+v h+v f+v f+v");
  EXPECT_EQ(Text(pane.GetStatusText()), u"7 of 7 files ticked");
  CWidget* body = pane.GetBody();
  auto* preview = dynamic_cast<CImWidget*>(body->FindChildById(CTN3PackageInstaller::kPreviewId));
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->IsVisible());
  auto* name = dynamic_cast<CTxWidget*>(body->FindChildById(CTN3PackageInstaller::kNameId));
  auto* author = dynamic_cast<CTxWidget*>(body->FindChildById(CTN3PackageInstaller::kAuthorId));
  EXPECT_EQ(Text(name->GetText()), u"Garden Stickers");
  EXPECT_EQ(Text(author->GetText()), u"by Ada Brush");
  EXPECT_EQ(body->FindChildById(CTN3PackageInstaller::kInformationId)->GetFrame().top,
            preview->GetFrame().bottom);
  auto* title = dynamic_cast<CTxWidget*>(pane.GetRow(4)->FindChildById(CTN3PackageInstaller::kHeaderTitleId));
  EXPECT_EQ(Text(title->GetText()), u"Stickers - Petals");
  auto* file = dynamic_cast<CTxWidget*>(pane.GetRow(1)->FindChildById(CTN3PackageInstaller::kItemNameId));
  EXPECT_EQ(Text(file->GetText()), u"oak") << "the name without its extension";
  // The rows follow each other with a pixel between them.
  for (int i = 1; i < pane.GetRowCount(); ++i)
    EXPECT_EQ(pane.GetRow(i)->GetFrame().top, pane.GetRow(i - 1)->GetFrame().bottom + 1) << i;
}

TEST_F(PackageInstallerTest, APackageWithoutPictureOrTextsLaysItsTextsOutFromTheTop) {
  STestPackage bare = GardenPackage();
  bare.withPreview = false;
  bare.name.clear();
  bare.author.clear();
  bare.description.clear();
  CTN3PackageInstaller& pane = Open(MakePackage("Bare.tpk", bare));
  CWidget* body = pane.GetBody();
  EXPECT_FALSE(body->FindChildById(CTN3PackageInstaller::kPreviewId)->IsVisible());
  EXPECT_FALSE(body->FindChildById(CTN3PackageInstaller::kDescriptionBoxId)->IsVisible());
  EXPECT_EQ(body->FindChildById(CTN3PackageInstaller::kInformationId)->GetFrame().top, 0);
  auto* name = dynamic_cast<CTxWidget*>(body->FindChildById(CTN3PackageInstaller::kNameId));
  auto* author = dynamic_cast<CTxWidget*>(body->FindChildById(CTN3PackageInstaller::kAuthorId));
  EXPECT_EQ(Text(name->GetText()), u"Untitled");
  EXPECT_EQ(Text(author->GetText()), u"by an unknown author");
}

// A group's tick box unticks it with its files; ticking one file again
// ticks the group; with nothing ticked OK is disabled and Enter only tells
// the user so.
TEST_F(PackageInstallerTest, TicksOfGroupsAndFilesAndNothingTicked) {
  CTN3PackageInstaller& pane = Open(MakePackage("Garden.tpk"));
  Tick(pane, 0);
  EXPECT_EQ(Rows(pane), "h-v f-v f-v f-v h+v f+v f+v h+v f+v f+v");
  EXPECT_EQ(TickMark(pane, 1), 0);
  EXPECT_EQ(Text(pane.GetStatusText()), u"4 of 7 files ticked");
  Tick(pane, 2);
  EXPECT_EQ(Rows(pane), "h+v f-v f+v f-v h+v f+v f+v h+v f+v f+v") << "one file ticks its group";
  EXPECT_EQ(TickMark(pane, 0), 1);
  // Unticking every file of a group leaves the group ticked.
  Tick(pane, 5);
  Tick(pane, 6);
  EXPECT_EQ(Rows(pane), "h+v f-v f+v f-v h+v f-v f-v h+v f+v f+v");
  // A ticked header's box unticks the whole group.
  for (const int header : {0, 4, 7}) Tick(pane, header);
  EXPECT_EQ(Rows(pane), "h-v f-v f-v f-v h-v f-v f-v h-v f-v f-v");
  EXPECT_EQ(Text(pane.GetStatusText()), u"0 of 7 files ticked");
  EXPECT_EQ(IsActive(pane, CTN3ControlPane::kOkId), 0);
  EXPECT_EQ(pane.Accept(CTN3ControlPane::kOkId), 0);
  CTN3YesNoDialog* notice = Question();
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->GetCaptionId(), CTN3PackageInstaller::kPaneId);
  EXPECT_EQ(pane.GetState(), CTN3PackageInstaller::kStateChoosing);
  EXPECT_EQ(pane.GetRowCount(), 10);
  EXPECT_FALSE(std::filesystem::exists(Stickers()));
  EXPECT_EQ(pane.ToggleTicks(3, -1, 0), 6) << "no such group";
}

TEST_F(PackageInstallerTest, CollapsingAGroupHidesItsFilesAndClosesTheGap) {
  CTN3PackageInstaller& pane = Open(MakePackage("Garden.tpk"));
  const int fullHeight = pane.GetRowContainer()->GetHeight();
  pane.OnControlClicked(pane.GetRowButton(0), 0);
  EXPECT_EQ(Rows(pane), "h+v f+x f+x f+x h+v f+v f+v h+v f+v f+v");
  EXPECT_EQ(pane.GetRow(0)->GetUserValue(3), 1);
  EXPECT_EQ(pane.GetRow(4)->GetFrame().top, pane.GetRow(0)->GetFrame().bottom + 1);
  const int collapsedHeight = pane.GetRowContainer()->GetHeight();
  EXPECT_EQ(collapsedHeight, fullHeight - 3 * (pane.GetRow(1)->GetHeight() + 1));
  pane.OnControlClicked(pane.GetRowButton(0), 0);
  EXPECT_EQ(Rows(pane), "h+v f+v f+v f+v h+v f+v f+v h+v f+v f+v");
  EXPECT_EQ(pane.GetRowContainer()->GetHeight(), fullHeight);
  // The arrow shows the state.
  auto* arrow = dynamic_cast<CImWidget*>(pane.GetRow(0)->FindChildById(CTN3PackageInstaller::kArrowId));
  EXPECT_EQ(arrow->GetImageIndex(), 1);
}

// What is no package, is missing or is damaged is each reported, and no
// installer shows.
TEST_F(PackageInstallerTest, FilesThatAreNoPackageEachShowTheirReportAndOpenNothing) {
  const std::string package = ReadAll(MakePackage("Garden.tpk"));
  const struct {
    const char* name;
    std::string bytes;
    bool write;
    const char16_t* report;
  } cases[] = {
      {"notes.tpk", "plain words", true, nullptr},
      {"missing.tpk", "", false, nullptr},
      {"cut.tpk", package.substr(0, package.size() / 2), true, u"Damaged."},
  };
  for (const auto& c : cases) {
    const std::string path = c.write ? scratch.WriteFile(std::string("incoming/") + c.name, c.bytes)
                                     : scratch.Path(c.name);
    const size_t before = Reports().size();
    EXPECT_EQ(ui().OpenPackageForInstall(tCFRef(Wide(path))), 0);
    EXPECT_EQ(Installer(), nullptr) << c.name;
    // The interface's own reports go to the program's error box, which
    // this application does not show; the installer's go to a message box.
    if (c.report) {
      ASSERT_EQ(Reports().size(), before + 1) << c.name;
      EXPECT_NE(Reports().back().find(c.report), std::u16string::npos) << c.name;
    }
  }
}

// The report names each group and file as the install writes it, a file
// put under another name with both names, and ends with the finished line;
// OK and Cancel then close and save.
TEST_F(PackageInstallerTest, InstallingReportsEveryGroupAndFileInOrder) {
  scratch.WriteFile(Stickers("Leaves/maple.png").substr(scratch.Path().size()), "theirs");
  CTN3PackageInstaller& pane = Open(MakePackage("Garden.tpk"));
  Tick(pane, 1);  // oak stays out
  Tick(pane, 7);  // and the creatures
  EXPECT_EQ(pane.Accept(CTN3ControlPane::kOkId), 0);
  EXPECT_EQ(pane.GetState(), CTN3PackageInstaller::kStateInstalled);
  std::vector<std::u16string> lines;
  for (const tCString& line : pane.GetReportLines()) lines.push_back(Text(line));
  EXPECT_EQ(lines, (std::vector<std::u16string>{u"Group: Stickers - Leaves",
                                                u"File: maple.png as maple_2.png",
                                                u"File: fern.png", u"Group: Stickers - Petals",
                                                u"File: rose.png", u"File: daisy.png",
                                                u"Installed."}));
  EXPECT_EQ(ReportText(pane, u"File: maple.png as maple_2.png")->GetFrame().left -
                ReportText(pane, u"Group: Stickers - Leaves")->GetFrame().left,
            15);
  EXPECT_EQ(ReportText(pane, u"File: fern.png")->GetFrame().left -
                ReportText(pane, u"Group: Stickers - Leaves")->GetFrame().left,
            10);
  EXPECT_EQ(ReadAll(Stickers("Leaves/maple_2.png")), "maple");
  EXPECT_EQ(ReadAll(Stickers("Leaves/maple.png")), "theirs");
  EXPECT_FALSE(std::filesystem::exists(Stickers("Leaves/oak.png")));
  EXPECT_TRUE(!std::filesystem::exists(Stickers("Creatures")) ||
              std::filesystem::is_empty(Stickers("Creatures")));
  EXPECT_EQ(Text(pane.GetStatusText()), u"Installed.");
  auto* ok = dynamic_cast<CTN3PushButton*>(pane.FindControl(CTN3ControlPane::kOkId));
  EXPECT_EQ(ok->IsActive(), 1);

  // Cancel saves the report, the last line first; a second save replaces it.
  const std::string saved = scratch.Path("report.txt");
  chooser.file = tCFRef(Wide(saved));
  scratch.WriteFile("report.txt", "an older report that is much longer than the new one will be");
  EXPECT_EQ(pane.Accept(0), 0);
  std::u16string expected;
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) expected += *line + u"\r\n";
  const std::string bytes = ReadAll(saved);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2), expected);
  EXPECT_EQ(chooser.asked, std::vector<uint32_t>{CTN3PackageInstaller::kReportKind});
  // A cancelled chooser is silent and keeps the pane.
  chooser.result = 2;
  const size_t reports = Reports().size();
  EXPECT_EQ(pane.Accept(CTN3ControlPane::kCancelId), 0);
  EXPECT_EQ(Reports().size(), reports);
  EXPECT_NE(Installer(), nullptr);
  EXPECT_EQ(pane.Accept(CTN3ControlPane::kOkId), 0);
  EXPECT_EQ(Installer(), nullptr) << "OK closes";
}

// The command takes the file as a tagged reference; a number, as a script
// replay might give, is refused and never read as an address.
TEST_F(PackageInstallerTest, TheInstallCommandTakesOnlyAFileReference) {
  constexpr uint32_t kInstallFromData = 0xB2DFA184u;
  const std::string path = MakePackage("Garden.tpk");
  tCFRef file(Wide(path));
  const size_t before = Reports().size();
  ui().ExecuteCommand(kInstallFromData, CommandParameter::Integer(PayloadOf(&file)), nullptr);
  EXPECT_EQ(Installer(), nullptr);
  ASSERT_EQ(Reports().size(), before + 1);
  EXPECT_EQ(ui().ExecuteCommand(kInstallFromData, CommandParameter::Record(&file), nullptr), 0);
  ASSERT_NE(Installer(), nullptr);
  EXPECT_EQ(Installer()->GetRowCount(), 10);
}

// A package installed before asks first: no changes nothing and closes the
// installer; yes writes over the files recorded.
TEST_F(PackageInstallerTest, ReinstallingAsksFirst) {
  const std::string path = MakePackage("Garden.tpk");
  {
    CTN3PackageInstaller& first = Open(path);
    first.Accept(CTN3ControlPane::kOkId);
    first.Accept(CTN3ControlPane::kOkId);
  }
  scratch.WriteFile(Stickers("Leaves/oak.png").substr(scratch.Path().size()), "painted over");
  CTN3PackageInstaller& declined = Open(path);
  declined.Accept(CTN3ControlPane::kOkId);
  EXPECT_EQ(declined.GetState(), CTN3PackageInstaller::kStateInstalling);
  CTN3YesNoDialog* question = Question();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->GetCaptionId(), CTN3PackageFile::kInstallQuestion);
  Answer(*question, false);
  EXPECT_EQ(Installer(), nullptr);
  EXPECT_EQ(ReadAll(Stickers("Leaves/oak.png")), "painted over");

  CTN3PackageInstaller& again = Open(path);
  again.Accept(CTN3ControlPane::kOkId);
  question = Question();
  ASSERT_NE(question, nullptr);
  Answer(*question, true);
  EXPECT_EQ(again.GetState(), CTN3PackageInstaller::kStateInstalled);
  EXPECT_EQ(ReadAll(Stickers("Leaves/oak.png")), "oak");
  EXPECT_FALSE(std::filesystem::exists(Stickers("Leaves/oak_2.png")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Records()), {}), 1);
}

}  // namespace
