// The recent-file menu as the program fills it from the backbone's list.

#include <gtest/gtest.h>

#include <string>

#include "app/DWKBackbone.h"
#include "app/DWKMenuSources.h"
#include "framework/app/App.h"
#include "framework/text/TextList.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

constexpr int kClearRecentFiles = static_cast<int>(0xB2DFA04Au);
constexpr int kNoCommand = static_cast<int>(0xB2DFA190u);

class DWKRecentFilesMenuTest : public testing::Test {
 protected:
  void SetUp() override {
    tCCmdTarget::SetBackboneTarget(&backbone);
    // Above the ten files the menu shows, so that the cut to ten seen below comes from the menu
    // and not from the backbone's list.
    int32_t limit = 20;
    backbone.SendToBackbone(CDWKBackbone::kMessageRecentLimit, nullptr, PayloadOf(&limit));
  }
  // The target is a shared pointer to this fixture's member, so it must be cleared before the
  // backbone is destroyed.
  void TearDown() override { tCCmdTarget::SetBackboneTarget(nullptr); }
  void Add(const std::u16string& path) {
    tCString text(path.c_str());
    backbone.SendToBackbone(CDWKBackbone::kMessageRecentAdd, nullptr, PayloadOf(&text));
  }
  // The entries: text and value, "|" between them.
  static std::string Look(CTextList& list) {
    std::string look;
    for (int i = 0; i < list.GetCount(); ++i) {
      if (i) look += "|";
      const int value = list.GetValue(i);
      look += list.GetString(i).ToNarrow() + "=";
      // The two large command ids become words; a file's value stays a number, so "c.ptg=270" is
      // the third file.
      look += value == kClearRecentFiles ? "clear"
              : value == kNoCommand      ? "sep"
                                         : std::to_string(value);
    }
    return look;
  }

  // Declared first, so the platform exists before the app and outlives it.
  platform::headless::HeadlessPlatform headless;
  CApp app;
  CDWKBackbone backbone;
  CDWKMenuSources sources;
};

TEST_F(DWKRecentFilesMenuTest, TheMenuListsAtMostTenFilesByNameThenTheClearCommand) {
  CTextList list;
  EXPECT_EQ(sources.FillRecentFilesMenu(&list), 0);
  EXPECT_EQ(Look(list), "Clear Recent File list=clear");

  // Added oldest first: the newest comes first.
  for (const char16_t* path : {u"/p/c.ptg", u"/p/b & c.ptg", u"/p/tab\tin.ptg"}) Add(path);
  // The result counts the recent files, not the rows: 3 here for five rows, and 0 above for the
  // lone clear command.
  EXPECT_EQ(sources.FillRecentFilesMenu(&list), 3);
  EXPECT_EQ(Look(list),
            "tab\tin.ptg=268|b & c.ptg=269|c.ptg=270|-=sep|Clear Recent File list=clear");

  // Nine more names, d to l, make twelve files in all; the two oldest get no row.
  for (char16_t name = u'd'; name <= u'l'; ++name) Add(u"/p/f" + std::u16string(1, name) + u".ptg");
  EXPECT_EQ(sources.FillRecentFilesMenu(&list), 12);
  ASSERT_EQ(list.GetCount(), 12) << "ten files, the separator and the clear command";
  EXPECT_EQ(list.GetValue(0), 268);
  EXPECT_EQ(list.GetValue(9), 277);
  EXPECT_EQ(list.GetString(0).ToNarrow(), "fl.ptg");
}

}  // namespace
